#include "proc/run_tool.hpp"
#include "support/sandbox.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Sandbox;

using RunToolTest = Sandbox;

TEST_F(RunToolTest, DecodesInvalidUtf8WithReplacementCharacters)
{
    write_fake_tool(folders.tools, "yt-dlp", R"(printf 'caf\351\n'; printf 'bad \200 err' >&2)");
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "yt-dlp")); });
    ASSERT_TRUE(ran) << ran.error().text;
    EXPECT_EQ(ran->out, "caf\xEF\xBF\xBD\n");
    EXPECT_EQ(ran->err, "bad \xEF\xBF\xBD err");
    EXPECT_TRUE(ran->status.success());
}

TEST_F(RunToolTest, CollectsMegabytesOnBothStreamsAtOnce)
{
    // 4 MiB to each stream, interleaved: reading one stream only would fill the other's pipe and
    // leave the tool blocked forever. Of standard error only the tail is kept.
    write_fake_tool(folders.tools, "ffmpeg",
                    "i=0; while [ $i -lt 64 ]; do /usr/bin/head -c 65536 /dev/zero; "
                    "/usr/bin/head -c 65536 /dev/zero >&2; i=$((i+1)); done; exit 3");
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "ffmpeg"), 60s); });
    ASSERT_TRUE(ran) << ran.error().text;
    EXPECT_EQ(ran->out.size(), 4u << 20);
    EXPECT_EQ(ran->err.size(), kErrorTail);
    EXPECT_EQ(ran->status.code, 3);
    EXPECT_FALSE(ran->status.success());
}

// A tool that prints without end is stopped past the cap instead of filling the memory; arguments
// longer than the system takes are named as that, not as a tool that is missing.
TEST_F(RunToolTest, EndlessOutputAndOverlongArgumentsFailAsWhatTheyAre)
{
    write_fake_tool(folders.tools, "yt-dlp", "exec /usr/bin/yes");
    const auto flood =
        test::run_sync([&] { return run_tool(tool_command(folders.tools, "yt-dlp"), 60s, OnTimeOut::kill, 1 << 20); });
    ASSERT_FALSE(flood);
    EXPECT_EQ(flood.error().text, "@tool_output_too_large|yt-dlp");

    auto cmd = tool_command(folders.tools, "yt-dlp");
    cmd.arg(std::string(200'000, 'x'));  // past the 128 KiB one argument may have
    const auto long_args = test::run_sync([&] { return run_tool(cmd, 60s); });
    ASSERT_FALSE(long_args);
    EXPECT_EQ(long_args.error().text, "@args_too_long|yt-dlp");
}

// A tool the system had no descriptor to spare for is there all the same: the failure says the
// start was refused, not that the tool is missing.
TEST_F(RunToolTest, AStartRefusedForWantOfDescriptorsIsToldAsThat)
{
    write_fake_tool(folders.tools, "yt-dlp", "exit 0");
    boost::asio::io_context io;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowest_free = ::dup(0);  // every lower number is taken
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const auto started = spawn_tool(io.get_executor(), tool_command(folders.tools, "yt-dlp"));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().text, "@tool_start|yt-dlp: " + std::string(std::strerror(EMFILE)));
}

TEST_F(RunToolTest, ReportsASignalAsASignalNotAnExitCode)
{
    write_fake_tool(folders.tools, "deno", "kill -9 $$");
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "deno")); });
    ASSERT_TRUE(ran) << ran.error().text;
    EXPECT_EQ(ran->status.signal, SIGKILL);
    EXPECT_EQ(ran->status.code, std::nullopt);
    EXPECT_EQ(ran->status.describe(), "killed by signal 9");
}

// Neither a time-out nor a cancelled run leaves anything of the tool running: not the tool, not
// what it started in its process group.
TEST_F(RunToolTest, ATimeOutOrACancellationEndsTheToolsProcessGroup)
{
    struct Case {
        const char* name;
        bool cancelled;  // the caller gives up (once the tool has started its grandchild) before the limit
        std::chrono::milliseconds limit;
    };
    const Case cases[] = {{"time-out", false, 3000ms}, {"caller cancelled", true, 30000ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pid_file = root / "pid";
        fs::remove(pid_file);
        write_fake_tool(folders.tools, "yt-dlp", "/bin/sleep 30 & echo $$ $! > '" + pid_file.string() + "'; exec /bin/sleep 30");
        const auto timed_out = test::run_sync([&]() -> boost::asio::awaitable<bool> {
            using namespace boost::asio::experimental::awaitable_operators;
            auto run = run_tool(tool_command(folders.tools, "yt-dlp"), c.limit);
            if (!c.cancelled) {
                const auto ran = co_await std::move(run);
                co_return !ran && ran.error().text == "yt-dlp: timed out after 3000 ms";
            }
            auto started = [&]() -> boost::asio::awaitable<void> {
                boost::asio::steady_timer t(co_await boost::asio::this_coro::executor);
                for (int i = 0; i < 500 && !fs::exists(pid_file); ++i) {
                    t.expires_after(20ms);
                    co_await t.async_wait(boost::asio::use_awaitable);
                }
            };
            co_return (co_await (std::move(run) || started())).index() == 1;
        });
        EXPECT_TRUE(timed_out);
        int pid = 0, grandchild = 0;
        std::ifstream(pid_file) >> pid >> grandchild;
        ASSERT_GT(grandchild, 0);
        for (int i = 0; i < 100 && (test::process_alive(pid) || test::process_alive(grandchild)); ++i)
            std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(test::process_alive(pid));
        EXPECT_FALSE(test::process_alive(grandchild));
        ::kill(pid, SIGKILL);
        ::kill(grandchild, SIGKILL);
    }
}

// A killed tool that does not end is waited for only so long, then logged and left.
TEST_F(RunToolTest, AKilledToolThatDoesNotEndIsWaitedForOnlySoLong)
{
    const auto pid_file = root / "pid";
    write_ytdlp_that_leaves_its_group(pid_file);
    testing::internal::CaptureStderr();
    const auto [reaped, pid] = test::run_sync([&]() -> boost::asio::awaitable<std::pair<bool, int>> {
        auto child = spawn_tool(co_await boost::asio::this_coro::executor, tool_command(folders.tools, "yt-dlp"));
        EXPECT_TRUE(child) << child.error().text;
        // Once the tool has written its pid, it has left its group.
        for (int i = 0; i < 250 && !fs::exists(pid_file); ++i) {
            boost::asio::steady_timer t(co_await boost::asio::this_coro::executor, 20ms);
            co_await t.async_wait(boost::asio::use_awaitable);
        }
        const auto status = co_await kill_and_reap(*child, "yt-dlp", 300ms);
        co_return std::pair{status.has_value(), static_cast<int>(child->pid())};
    });
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(reaped);
    EXPECT_TRUE(test::process_alive(pid));
    EXPECT_EQ(log, "tunelift: yt-dlp (pid " + std::to_string(pid) +
                       ") still runs 300 ms after it was killed; it is left to end on its own\n");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(RunToolTest, AKilledToolIsReaped)
{
    write_fake_tool(folders.tools, "yt-dlp", "exec /bin/sleep 30");
    const auto status = test::run_sync([&]() -> boost::asio::awaitable<std::optional<ExitStatus>> {
        auto child = spawn_tool(co_await boost::asio::this_coro::executor, tool_command(folders.tools, "yt-dlp"));
        EXPECT_TRUE(child) << child.error().text;
        co_return co_await kill_and_reap(*child, "yt-dlp");
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, SIGKILL);
}

// A tool that writes without end: only the tail of standard error is kept, from its first whole line.
TEST_F(RunToolTest, KeepsOnlyTheTailOfStandardError)
{
    write_fake_tool(folders.tools, "yt-dlp",
                    "/usr/bin/head -c 100000000 /dev/zero | /usr/bin/tr '\\0' x >&2; "
                    "/usr/bin/head -c 10000000 /dev/zero | /usr/bin/tr '\\0' y >&2; printf '\\nlast words\\n' >&2");
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "yt-dlp"), 60s); });
    ASSERT_TRUE(ran) << ran.error().text;
    EXPECT_EQ(ran->err, "last words\n");
}

// The tool ends, on its own or by a signal (a crash), and leaves a process running in its group
// (yt-dlp's converter): that goes too, and does not stall the run by holding the pipes.
TEST_F(RunToolTest, WhatAToolLeavesInItsGroupEndsWithIt)
{
    const auto pid_file = root / "grandchild";
    for (const std::string end : {"exit 0", "kill -SEGV $$", "kill -KILL $$"}) {
        SCOPED_TRACE(end);
        fs::remove(pid_file);
        write_fake_tool(folders.tools, "yt-dlp", "echo before; /bin/sleep 30 & echo $! > '" + pid_file.string() + "'; " + end);
        const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "yt-dlp"), 20s); });
        ASSERT_TRUE(ran) << ran.error().text;  // not a time-out
        EXPECT_EQ(ran->out, "before\n");
        int pid = 0;
        std::ifstream(pid_file) >> pid;
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(test::process_gone_soon(pid));
        ::kill(pid, SIGKILL);
    }
}

TEST_F(RunToolTest, ChildStartsWithEmptyInputAndItsOwnProcessGroup)
{
    write_fake_tool(folders.tools, "yt-dlp", "/bin/cat; /usr/bin/cut -d' ' -f5 /proc/$$/stat; echo $$");
    set_path({bin_on_path, "/usr/bin", "/bin"});
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "yt-dlp"), 20s); });
    ASSERT_TRUE(ran) << ran.error().text;
    // cat ends at once on /dev/null; the group id printed equals the tool's own pid.
    const auto lf = ran->out.find('\n');
    ASSERT_NE(lf, std::string::npos);
    EXPECT_EQ(ran->out.substr(0, lf), ran->out.substr(lf + 1, ran->out.size() - lf - 2));
}

}  // namespace
}  // namespace tunelift
