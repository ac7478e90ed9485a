// tunelift tools, against a release host on 127.0.0.1.
#include "support/cli_runner.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"

#include <boost/asio/this_coro.hpp>
#include <openssl/sha.h>

#include <csignal>
#include <future>
#include <memory>
#include <mutex>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

class CliToolsTest : public test::Sandbox {
protected:
    static ToolOutput run(std::vector<std::string> args) { return test::run_tunelift(std::move(args)); }

    // A release host that drips every answer (4 KiB, 100 ms a byte), named by
    // TUNELIFT_RELEASES_ORIGIN; `asked` is ready once the first request came.
    std::unique_ptr<test::LoopbackHttpServer> dripping_releases()
    {
        auto server = std::make_unique<test::LoopbackHttpServer>([this](const test::SeenRequest&) {
            std::call_once(asked_once_, [this] { asked_.set_value(); });
            return test::HttpReply{.body = std::string(4096, 'x'), .drip_ms = 100};
        });
        set_env("TUNELIFT_RELEASES_ORIGIN", server->origin());
        return server;
    }
    bool asked_within(std::chrono::seconds limit) { return asked_.get_future().wait_for(limit) == std::future_status::ready; }

private:
    std::promise<void> asked_;
    std::once_flag asked_once_;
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
    EXPECT_EQ(refused.err, "Couldn't download ffmpeg: Nothing was found at this address; it may have been moved or removed. "
                           "Check the link.\n");
    EXPECT_EQ(run({"tools", "install", "vlc"}).status.code, 2);
}

// Ctrl+C in the middle of an install's download (a server dripping bytes): the run ends at once
// with 130, and nothing of the download is left in the tools folder.
TEST_F(CliToolsTest, CtrlCStopsAnInstallMidDownload)
{
    const auto releases = dripping_releases();
    const auto cmd = test::tunelift_command({"tools", "install", "yt-dlp"});
    const auto ended = test::run_sync([&]() -> boost::asio::awaitable<std::optional<ExitStatus>> {
        auto child = spawn_tool(co_await boost::asio::this_coro::executor, cmd);
        EXPECT_TRUE(child);
        if (!child) co_return std::nullopt;
        child->set_kill_on_drop(true);
        EXPECT_TRUE(asked_within(std::chrono::seconds(20)));
        ::kill(child->pid(), SIGINT);
        co_return co_await child->wait();
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 130);
    EXPECT_TRUE(!fs::exists(folders.tools) || fs::is_empty(folders.tools));
}

// check-update with what a release host may answer: a tag, none at all (a failed check, not "up to
// date"), and a tag carrying terminal escape sequences, which never reach the terminal.
TEST_F(CliToolsTest, CheckUpdateFailsWithoutATagAndPrintsNoEscapeSequences)
{
    write_fake_tool(folders.tools, "yt-dlp", "echo 2025.06.30");
    std::string answer;
    test::LoopbackHttpServer api([&](const test::SeenRequest&) { return test::HttpReply{.body = answer}; });
    set_env("TUNELIFT_API_ORIGIN", api.origin());

    answer = R"({"tag_name":"2025.10.22"})";
    const auto outdated = run({"tools", "check-update"});
    EXPECT_EQ(outdated.status.code, 0);
    EXPECT_EQ(outdated.out, "yt-dlp 2025.06.30 is outdated: 2025.10.22 is out (tunelift tools install yt-dlp)\n");

    answer = R"({"name":"no tag"})";
    const auto untagged = run({"tools", "check-update"});
    EXPECT_EQ(untagged.status.code, 1);
    EXPECT_EQ(untagged.out, "");
    EXPECT_EQ(untagged.err, "Couldn't check for a newer yt-dlp: the latest release has no version tag.\n");

    answer = R"({"tag_name":"2099.1.1\u001b]0;pwned\u0007\u001b[2J"})";
    const auto escaped = run({"tools", "check-update"});
    EXPECT_EQ(escaped.out, "yt-dlp 2025.06.30 is outdated: 2099.1.1]0;pwned[2J is out (tunelift tools install yt-dlp)\n");
}

// Two installs of one tool from two processes (two terminals, or a terminal and the window): the
// second is refused at once while the first downloads, instead of writing into the same file.
TEST_F(CliToolsTest, ASecondProcessInstallingTheSameToolIsRefused)
{
    const auto releases = dripping_releases();
    const auto cmd = test::tunelift_command({"tools", "install", "yt-dlp"});
    const auto second = test::run_sync([&]() -> boost::asio::awaitable<ToolOutput> {
        auto first = spawn_tool(co_await boost::asio::this_coro::executor, cmd);
        EXPECT_TRUE(first);
        if (!first) co_return ToolOutput{};
        first->set_kill_on_drop(true);
        EXPECT_TRUE(asked_within(std::chrono::seconds(20)));
        auto refused = run({"tools", "install", "yt-dlp"});
        ::kill(first->pid(), SIGINT);
        co_await first->wait();
        co_return refused;
    });
    EXPECT_EQ(second.status.code, 1);
    EXPECT_EQ(second.err, "yt-dlp is already being installed.\n");
    EXPECT_TRUE(!fs::exists(folders.tools) || fs::is_empty(folders.tools));
}

}  // namespace
}  // namespace tunelift
