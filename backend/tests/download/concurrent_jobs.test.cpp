// Twenty jobs at once through the fake yt-dlp, half of them cancelled at random moments.
#include "support/job_harness.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <fstream>
#include <random>
#include <thread>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

// Processes whose environment names this test's plan: the fake yt-dlp runs and their children.
int processes_of(const std::string& plan_path)
{
    // A process may end between the listing and the read. Its environ then gives no text, which
    // simply does not match.
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // Only all-digit names are processes, which also keeps std::stoi below from throwing. The
        // test's own process is left out of the count.
        if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(::getpid())) continue;
        std::ifstream env(entry.path() / "environ");
        std::string content((std::istreambuf_iterator<char>(env)), {});
        if (content.find("FAKE_YTDLP_PLAN=" + plan_path) != std::string::npos && test::process_alive(std::stoi(name))) ++count;
    }
    return count;
}

using ConcurrentJobsTest = test::JobHarness;

TEST_F(ConcurrentJobsTest, EveryJobEndsOnceAndNothingIsLeftBehind)
{
    plan(R"([{"progress":["[PROG] 10.0%|1KiB/s|00:05","[PROG] 60.0%|1KiB/s|00:02"],"sleep":0.4,"write":["{stem}.mp3"]}])");
    constexpr int kJobs = 20;
    std::mt19937 random(std::random_device{}());
    std::vector<std::string> ids;
    for (int i = 0; i < kJobs; ++i) {
        ids.push_back("c" + std::to_string(i) + "-job");
        // Distinct titles, so that twenty files do not all ask for one name.
        ASSERT_TRUE(call("start_download", request(ids.back(), "https://www.youtube.com/watch?v=" + std::to_string(i),
                                                   R"({"info":{"source":"youtube","url":"u","title":"T)" + std::to_string(i) +
                                                       R"(","artist":"A","album":"","year":"","thumbnail":"","duration":1}})")));
    }
    for (int i = 0; i < kJobs; i += 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        ASSERT_TRUE(call("cancel_download", R"({"id":")" + ids[i] + R"("})"));
    }
    for (const auto& id : ids) {
        ASSERT_TRUE(events.wait_final(id));
        const auto mine = events.of(id);
        int finals = 0;
        for (const auto& e : mine) {
            const auto& stage = e.at("stage").as_string();
            finals += stage == "done" || stage == "error" || stage == "cancelled";
        }
        EXPECT_EQ(finals, 1) << id;
        const auto& last = mine.back().at("stage").as_string();
        EXPECT_TRUE(last == "done" || last == "cancelled") << id << " ended " << last;
    }
    const auto registered = boost::asio::co_spawn(app->executor(), app->jobs().size(), boost::asio::use_future).get();
    EXPECT_EQ(registered, 0u);
    EXPECT_TRUE(fs::is_empty(folders.work));
    EXPECT_EQ(processes_of((root / "plan.json").string()), 0);
}

}  // namespace
}  // namespace tunelift
