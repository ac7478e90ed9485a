// Slow: waits for the probe's ten-second limit.
#include "support/sandbox.hpp"
#include "tools/tool_status.hpp"

#include <boost/json/serialize.hpp>
#include <csignal>
#include <fstream>
#include <thread>

namespace tunelift {
namespace {
using test::Sandbox;

using CheckToolsHangTest = Sandbox;

// The hung tool, and what it started, do not outlive its probe.
TEST_F(CheckToolsHangTest, AHungToolIsNullWhileTheOthersAnswer)
{
    const auto pid_file = root / "pid";
    write_fake_tool(folders.tools, "yt-dlp", "/bin/sleep 60 & echo $$ $! > '" + pid_file.string() + "'; exec /bin/sleep 60");
    write_fake_tool(folders.tools, "ffmpeg", "echo 'ffmpeg version 6.0'");
    const auto started = std::chrono::steady_clock::now();
    const auto status = test::run_sync([&] { return check_tools(folders.tools); });
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(boost::json::serialize(to_json(status)), R"({"ytdlp":null,"ffmpeg":"6.0","deno":null})");
    // The limit applies to all three probes together, not one after another.
    EXPECT_LT(took, std::chrono::seconds(25));
    int pid = 0, grandchild = 0;
    std::ifstream(pid_file) >> pid >> grandchild;
    ASSERT_GT(grandchild, 0);
    for (int i = 0; i < 100 && (test::process_alive(pid) || test::process_alive(grandchild)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(test::process_alive(pid)) << "the hung tool outlived its probe";
    EXPECT_FALSE(test::process_alive(grandchild)) << "what the hung tool started outlived its probe";
    ::kill(pid, SIGKILL);
    ::kill(grandchild, SIGKILL);
}

}  // namespace
}  // namespace tunelift
