// tunelift tools, against a release host on 127.0.0.1.
#include "support/cli_runner.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"

#include <boost/asio/this_coro.hpp>
#include <openssl/sha.h>

#include <csignal>
#include <future>
#include <mutex>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

class CliToolsTest : public test::Sandbox {
protected:
    static ToolOutput run(std::vector<std::string> args) { return test::run_tunelift(std::move(args)); }
};

TEST_F(CliToolsTest, InstallsAToolAndShowsTheStatus)
{
    const std::string program = "#!/bin/sh\necho 2099.12.31\n";
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(program.data()), program.size(), d);
    std::string hex;
    for (unsigned char c : d) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 0xF];
    test::LoopbackHttpServer releases([&](const test::SeenRequest& r) {
        if (r.target.ends_with("/yt-dlp_linux")) return test::HttpReply{.body = program};
        if (r.target.ends_with("/SHA2-256SUMS")) return test::HttpReply{.body = hex + "  yt-dlp_linux\n"};
        return test::HttpReply{.status = 404};
    });
    set_env("TUNELIFT_RELEASES_ORIGIN", releases.origin());

    const auto installed = run({"tools", "install", "yt-dlp"});
    EXPECT_EQ(installed.status.code, 0) << installed.err;
    EXPECT_EQ(installed.out, "yt-dlp installed\n");
    EXPECT_EQ(run({"tools"}).out, "yt-dlp   installed, version 2099.12.31\nffmpeg   not installed\ndeno     not installed\n");

    const auto refused = run({"tools", "install", "ffmpeg"});
    EXPECT_EQ(refused.status.code, 1);
    EXPECT_EQ(refused.err, "Couldn't download ffmpeg: HTTP 404 Not Found\n");
    EXPECT_EQ(run({"tools", "install", "vlc"}).status.code, 2);
}

// Ctrl+C in the middle of an install's download (a server dripping bytes): the run ends at once
// with 130, and nothing of the download is left in the tools folder.
TEST_F(CliToolsTest, CtrlCStopsAnInstallMidDownload)
{
    std::promise<void> asked;
    std::once_flag once;
    test::LoopbackHttpServer releases([&](const test::SeenRequest&) {
        std::call_once(once, [&] { asked.set_value(); });
        return test::HttpReply{.body = std::string(4096, 'x'), .drip_ms = 100};
    });
    set_env("TUNELIFT_RELEASES_ORIGIN", releases.origin());
    const auto cmd = test::tunelift_command({"tools", "install", "yt-dlp"});
    const auto ended = test::run_sync([&]() -> boost::asio::awaitable<std::optional<ExitStatus>> {
        auto child = spawn_tool(co_await boost::asio::this_coro::executor, cmd);
        EXPECT_TRUE(child);
        if (!child) co_return std::nullopt;
        child->set_kill_on_drop(true);
        EXPECT_EQ(asked.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
        ::kill(child->pid(), SIGINT);
        co_return co_await child->wait();
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 130);
    EXPECT_TRUE(!fs::exists(folders.tools) || fs::is_empty(folders.tools));
}

}  // namespace
}  // namespace tunelift
