// Uses Debian's real yt-dlp, reading a page served on 127.0.0.1 with its generic extractor.
#include "lookup/fetch_info.hpp"
#include "lookup/playlist.hpp"
#include "proc/run_tool.hpp"
#include "support/http_server.hpp"
#include "support/recordings_page.hpp"
#include "support/sandbox.hpp"

namespace tunelift {
namespace {

using RealYtdlpTest = test::Sandbox;

TEST_F(RealYtdlpTest, FetchInfoReadsAPageWithAnAudioElement)
{
    set_path({"/usr/bin", "/bin"});
    test::LoopbackHttpServer server([](const test::SeenRequest& r) {
        if (r.target == "/tone.mp3")
            return test::HttpReply{.body = std::string(4096, '\0'), .headers = {{"Content-Type", "audio/mpeg"}}};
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

// A page holding three recordings is a playlist to yt-dlp, even with --no-playlist: fetch_info says
// so instead of taking the page for one track, and fetch_playlist lists each recording with a link
// of its own, whatever the page is named, that fetch_info reads as that one recording.
TEST_F(RealYtdlpTest, APageOfSeveralRecordingsIsListedNotTakenForOne)
{
    set_path({"/usr/bin", "/bin"});
    const test::RecordingsPage page(root / "media");
    const auto info = test::run_sync([&] { return fetch_info(folders.tools, page.link()); });
    ASSERT_FALSE(info) << info->title;
    EXPECT_EQ(info.error().text, "@several_recordings");

    for (const auto& link : {page.link(), page.link_with_space()}) {
        SCOPED_TRACE(link);
        const auto listed = test::run_sync([&] { return fetch_playlist(folders.tools, link); });
        ASSERT_TRUE(listed) << listed.error().text;
        EXPECT_EQ(listed->title, "Album");
        std::vector<std::string> links;
        for (const auto& e : listed->entries) {
            links.push_back(e.url);
            EXPECT_FALSE(e.title.empty());
        }
        EXPECT_EQ(links, page.recording_links());
    }
    const auto one = test::run_sync([&] { return fetch_info(folders.tools, page.recording_links()[1]); });
    ASSERT_TRUE(one) << one.error().text;
    EXPECT_EQ(one->url, page.recording_links()[1]);
}

// What real yt-dlp says when a lookup fails comes back as a plain code, with yt-dlp's own error
// line (without "ERROR: ") as its detail: a page answering 404, and a port nothing listens on.
TEST_F(RealYtdlpTest, FetchInfoFailuresAreCodesWithYtdlpsLineAsDetail)
{
    set_path({"/usr/bin", "/bin"});
    std::string refused;
    {
        test::LoopbackHttpServer gone([](const test::SeenRequest&) { return test::HttpReply{}; });
        refused = gone.origin() + "/song.html";
    }
    test::LoopbackHttpServer server([](const test::SeenRequest&) { return test::HttpReply{.status = 404, .body = "gone"}; });
    const std::pair<std::string, std::string> cases[] = {{server.origin() + "/song.html", "@page_not_found"},
                                                         {refused, "@net_offline"}};
    for (const auto& [link, code] : cases) {
        SCOPED_TRACE(link);
        const auto r = test::run_sync([&] { return fetch_info(folders.tools, link); });
        ASSERT_FALSE(r);
        const auto& message = r.error().text;
        ASSERT_TRUE(message.starts_with(code + "|")) << message;

        // The same run by hand: its last ERROR line is the detail.
        auto cmd = tool_command(folders.tools, "yt-dlp");
        cmd.args = {"-J", "--no-playlist", "--flat-playlist", "--no-warnings", link};
        const auto ran = test::run_sync([&] { return run_tool(cmd); });
        ASSERT_TRUE(ran) << ran.error().text;
        const auto at = ran->err.rfind("ERROR: ");
        ASSERT_NE(at, std::string::npos) << ran->err;
        const auto line = ran->err.substr(at + 7, ran->err.find('\n', at) - at - 7);
        EXPECT_EQ(message.substr(code.size() + 1), line);
    }
}

}  // namespace
}  // namespace tunelift
