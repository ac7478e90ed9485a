// Uses Debian's real yt-dlp, reading a page served on 127.0.0.1 with its generic extractor.
#include "lookup/fetch_info.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"

namespace tunelift {
namespace {

using RealYtdlpTest = test::Sandbox;

TEST_F(RealYtdlpTest, FetchInfoReadsAPageWithAnAudioElement)
{
    set_path({"/usr/bin", "/bin"});
    test::LoopbackHttpServer server([](const test::SeenRequest& r) {
        if (r.target == "/tone.mp3") return test::HttpReply{.body = std::string(4096, '\0'), .headers = {{"Content-Type", "audio/mpeg"}}};
        return test::HttpReply{.body = R"(<!doctype html><html><head><title>Loopback Tone</title></head>
            <body><audio src="/tone.mp3" controls></audio></body></html>)",
                               .headers = {{"Content-Type", "text/html"}}};
    });
    const std::string link = server.origin() + "/song.html";
    const auto r = test::run_sync([&] { return fetch_info(folders.tools, link); });
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->source, "other");
    EXPECT_EQ(r->url, link);
    EXPECT_TRUE(r->title.starts_with("Loopback Tone")) << r->title;
}

}  // namespace
}  // namespace tunelift
