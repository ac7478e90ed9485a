#include "proc/run_tool.hpp"
#include "support/sandbox.hpp"

#include <csignal>
#include <fstream>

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

TEST_F(RunToolTest, TimeOutLeavesTheChildRunning)
{
    const auto pid_file = root / "pid";
    write_fake_tool(folders.tools, "yt-dlp", "echo $$ > '" + pid_file.string() + "'; exec /bin/sleep 30");
    const auto ran = test::run_sync([&] { return run_tool(tool_command(folders.tools, "yt-dlp"), 300ms); });
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().text, "yt-dlp: timed out after 300 ms");
    int pid = 0;
    std::ifstream(pid_file) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::process_alive(pid));
    ::kill(pid, SIGKILL);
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
