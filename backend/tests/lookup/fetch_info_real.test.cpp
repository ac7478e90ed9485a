// Uses Debian's real yt-dlp, reading a page served on 127.0.0.1 with its generic extractor.
#include "lookup/fetch_info.hpp"
#include "proc/run_tool.hpp"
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
        cmd.args = {"-J", "--no-playlist", "--no-warnings", link};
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
