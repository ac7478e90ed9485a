#include "wire/download_req.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace tunelift {
namespace {

// The terminal writes its requests with to_json: the app must read back the very record, every
// choice and the track included, with the keys in the order the interface sends them.
TEST(DownloadReqJson, WritesEveryKeyAndReadsThemBack)
{
    const DownloadReq req{.id = "cli-1",
                          .url = "https://youtu.be/x",
                          .out_dir = "/m",
                          .quality = Quality::kbps192,
                          .crop_thumb = true,
                          .info = TrackInfo{.source = "youtube", .url = "https://youtu.be/x", .title = "T", .duration = 61},
                          .edited = true,
                          .name_tpl = NameTemplate::title_artist,
                          .artist_folder = true,
                          .dup = DuplicatePolicy::skip,
                          .speed_limit = "1M",
                          .cookies_browser = "firefox",
                          .proxy = "socks5://h",
                          .list = ListPlace{.kind = ListKind::album, .name = "N", .artist = "A", .position = 2, .count = 9},
                          .list_folder = true,
                          .id3v24 = true,
                          .lyrics = true};
    EXPECT_EQ(*download_req_from_json(to_json(req)), req);
    const auto text = boost::json::serialize(to_json(DownloadReq{.id = "j", .url = "u"}));
    EXPECT_EQ(text, R"({"id":"j","url":"u","out_dir":"","quality":"best","crop_thumb":false,"info":null,"edited":false,)"
                    R"("name_tpl":"artist-title","artist_folder":false,"dup":"rename","speed_limit":"","cookies_browser":"",)"
                    R"("proxy":"","list":null,"list_folder":false,"id3v24":false,"lyrics":false})");
}

}  // namespace
}  // namespace tunelift
