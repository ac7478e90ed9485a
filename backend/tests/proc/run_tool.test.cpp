#include "proc/run_tool.hpp"
#include "support/sandbox.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <csignal>
#include <fstream>
#include <thread>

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
    // leave the tool blocked forever.
    write_fake_tool(folders.tools, "ffmpeg",
                    "i=0; while [ $i -lt 64 ]; do /usr/bin/head -c 65536 /dev/zero; "
                    "/usr/bin/head -c 65536 /dev/zero >&2; i=$((i+1)); done; exit 3");
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "ffmpeg"), 60s); });
    ASSERT_TRUE(ran) << ran.error().text;
    EXPECT_EQ(ran->out.size(), 4u << 20);
    EXPECT_EQ(ran->err.size(), 4u << 20);
    EXPECT_EQ(ran->status.code, 3);
    EXPECT_FALSE(ran->status.success());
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

// A probe's time-out only reports the hung tool; a job's kills it, as a cancelled run always does.
TEST_F(RunToolTest, WhatATimeOutOrACancellationLeavesOfTheTool)
{
    struct Case {
        const char* name;
        OnTimeOut on_time_out;
        bool cancelled;  // the caller gives up first (its own 100 ms race), before the 300 ms limit
        bool alive_after;
    };
    const Case cases[] = {
        {"time-out of a probe", OnTimeOut::leave_running, false, true},
        {"time-out of a job's run", OnTimeOut::kill, false, false},
        {"caller cancelled", OnTimeOut::leave_running, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pid_file = root / "pid";
        fs::remove(pid_file);
        write_fake_tool(folders.tools, "yt-dlp", "echo $$ > '" + pid_file.string() + "'; exec /bin/sleep 30");
        const auto timed_out = test::run_sync([&]() -> boost::asio::awaitable<bool> {
            using namespace boost::asio::experimental::awaitable_operators;
            auto run = run_tool(tool_command(folders.tools, "yt-dlp"), 300ms, c.on_time_out);
            if (!c.cancelled) {
                const auto ran = co_await std::move(run);
                co_return !ran && ran.error().text == "yt-dlp: timed out after 300 ms";
            }
            boost::asio::steady_timer t(co_await boost::asio::this_coro::executor, 100ms);
            co_return (co_await (std::move(run) || t.async_wait(boost::asio::use_awaitable))).index() == 1;
        });
        EXPECT_TRUE(timed_out);
        int pid = 0;
        std::ifstream(pid_file) >> pid;
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 50 && test::process_alive(pid) != c.alive_after; ++i) std::this_thread::sleep_for(20ms);
        EXPECT_EQ(test::process_alive(pid), c.alive_after);
        ::kill(pid, SIGKILL);
    }
}

TEST_F(RunToolTest, GrandchildHoldingThePipesDoesNotStallTheRun)
{
    // The tool exits at once but leaves a background process with its stdout and stderr.
    const auto pid_file = root / "grandchild";
    write_fake_tool(folders.tools, "yt-dlp",
                    "echo before; /bin/sleep 30 & echo $! > '" + pid_file.string() + "'; exit 0");
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "yt-dlp"), 20s); });
    ASSERT_TRUE(ran) << ran.error().text;  // not a time-out
    EXPECT_EQ(ran->out, "before\n");
    int pid = 0;
    std::ifstream(pid_file) >> pid;
    if (pid > 0) ::kill(pid, SIGKILL);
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
