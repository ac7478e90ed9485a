// Slow: waits for the bound on reaping a killed yt-dlp.
#include "download/job.hpp"
#include "support/job_harness.hpp"

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace tunelift {
namespace {
using test::JobHarness;

using StuckRunTest = JobHarness;

// A cancelled job whose yt-dlp does not end when killed still ends, and says which process it left.
TEST_F(StuckRunTest, ACancelledJobEndsThoughItsKilledYtdlpDoesNot)
{
    const auto pid_file = root / "pid";
    write_ytdlp_that_leaves_its_group(pid_file);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(call("start_download", request("jstuck", "https://example.com/a")));
    int pid = 0;
    for (int i = 0; i < 250 && !(std::ifstream(pid_file) >> pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(pid, 0) << "yt-dlp never started";
    EXPECT_EQ(*call("cancel_download", R"({"id":"jstuck"})"), "null");
    const bool ended = events.wait_final("jstuck", std::chrono::seconds(30));
    const auto log = testing::internal::GetCapturedStderr();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(ended) << "the job waits for its killed yt-dlp without end";
    EXPECT_EQ(events.of("jstuck").back().at("stage").as_string(), "cancelled");
    EXPECT_NE(log.find("tunelift: yt-dlp (pid " + std::to_string(pid) + ") still runs 5000 ms after it was killed"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace tunelift
