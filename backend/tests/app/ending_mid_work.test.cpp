// The application ending, or a command-line run cancelling everything, in the middle of a tool run
// or a transfer: every command answers, nothing runs on, and nothing reaches what was destroyed
// (run under AddressSanitizer, a late callback into the destroyed runtime or event sink is a failure).
#include "proc/run_tool.hpp"
#include "support/http_server.hpp"
#include "support/job_harness.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <condition_variable>
#include <future>
#include <thread>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::HttpReply;
using test::SeenRequest;

// A server that answers every request with a slow drip of bytes, and tells when one has arrived.
class DrippingServer {
public:
    DrippingServer()
        : server_([this](const SeenRequest&) {
              {
                  std::lock_guard lock(mutex_);
                  ++arrived_;
              }
              arrival_.notify_all();
              return HttpReply{.body = std::string(4096, 'x'), .drip_ms = 100};
          })
    {
    }
    [[nodiscard]] std::string origin() const { return server_.origin(); }
    bool wait_for_request()
    {
        std::unique_lock lock(mutex_);
        return arrival_.wait_for(lock, std::chrono::seconds(20), [&] { return arrived_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrival_;
    int arrived_ = 0;
    test::LoopbackHttpServer server_;  // last: its handler uses the members above
};

class EndingMidWorkTest : public test::JobHarness {
protected:
    // Starts one kind of work that will be in the middle of a transfer or a tool run once
    // `started()` is true; its reply, if one ever comes, goes to the returned future.
    std::future<Result<std::string>> start(const std::string& work, DrippingServer& server)
    {
        std::string name, args;
        if (work == "install") {
            set_env("TUNELIFT_RELEASES_ORIGIN", server.origin());
            name = "install_ytdlp";
            args = "{}";
        } else if (work == "spotify lookup") {
            set_env("TUNELIFT_SPOTIFY_ORIGIN", server.origin());
            name = "fetch_info";
            args = R"({"url":"https://open.spotify.com/track/t1"})";
        } else if (work == "lookup") {
            plan(R"([{"hang":true}])");
            name = "fetch_info";
            args = R"({"url":"https://www.youtube.com/watch?v=a"})";
        } else if (work == "cover") {
            give_real_ffmpeg();
            // The run's MP3 is tagged afterwards, with the thumbnail as cover.
            plan(R"([{"copy":")" + (root / "tone.mp3").string() + R"("}])");
            name = "start_download";
            args = request("cov", "https://www.youtube.com/watch?v=a",
                           R"({"info":{"source":"youtube","url":"","title":"Song","artist":"Band","album":"",)"
                           R"("year":"","thumbnail":")" +
                               server.origin() + R"(/cover.jpg","duration":1}})");
        }
        auto done = std::make_shared<std::promise<Result<std::string>>>();
        auto reply = done->get_future();
        app->call(name, args, [done](Result<std::string> r) { done->set_value(std::move(r)); });
        return reply;
    }

    bool started(const std::string& work, DrippingServer& server)
    {
        if (work == "lookup") return wait_for_hanging_run().first != 0;
        return server.wait_for_request();
    }

    void expect_hanging_run_gone()
    {
        const auto [tool, grandchild] = wait_for_hanging_run();
        EXPECT_TRUE(test::process_gone_soon(tool));
        EXPECT_TRUE(test::process_gone_soon(grandchild));
    }

    // The tools folder gets Debian's ffmpeg and ffprobe, and the fake a real MP3 to hand over.
    void give_real_ffmpeg()
    {
        for (const char* tool : {"ffmpeg", "ffprobe"}) fs::create_symlink(fs::path("/usr/bin") / tool, folders.tools / tool);
        const auto made = test::run_sync([&] {
            auto cmd = tool_command(folders.tools, "ffmpeg");
            cmd.args = {"-v",    "error",      "-f",
                        "lavfi", "-i",         "sine=frequency=440:duration=1",
                        "-c:a",  "libmp3lame", (root / "tone.mp3").string()};
            return run_tool(cmd);
        });
        ASSERT_TRUE(made && made->status.success());
    }
};

// Closing the window destroys the App under whatever runs: the transfer and its callbacks must be
// gone before the runtime and the event sink are, and no event may come later.
TEST_F(EndingMidWorkTest, ClosingTheApplicationInTheMiddleOfATransfer)
{
    for (const std::string work : {"install", "spotify lookup", "cover"}) {
        SCOPED_TRACE(work);
        DrippingServer server;
        app = std::make_unique<App>(AppConfig{.folders = folders, .events = events});
        auto reply = start(work, server);
        ASSERT_TRUE(started(work, server)) << (events.all().empty() ? "" : events.all().back().second);
        app.reset();
        const auto seen = events.all().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(events.all().size(), seen);
    }
}

// What a command-line run does on Ctrl+C: every command in flight answers "cancelled" at once,
// its tool is gone, and later commands are refused.
TEST_F(EndingMidWorkTest, CancellingEverythingInTheMiddleOfALookupOrAnInstall)
{
    for (const std::string work : {"lookup", "spotify lookup", "install"}) {
        SCOPED_TRACE(work);
        DrippingServer server;
        app = std::make_unique<App>(AppConfig{.folders = folders, .events = events});
        auto reply = start(work, server);
        ASSERT_TRUE(started(work, server));
        app->cancel_all();
        ASSERT_EQ(reply.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const auto r = reply.get();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, "cancelled");
        if (work == "lookup") expect_hanging_run_gone();
        const auto later = call("check_ytdlp_update", "{}");
        ASSERT_FALSE(later);
        EXPECT_EQ(later.error().text, "cancelled");
    }
}

// A job that must look its link up first can be cancelled while the lookup runs, and the lookup's
// yt-dlp goes with it.
TEST_F(EndingMidWorkTest, CancellingAJobThroughItsCommandStopsItsHangingRun)
{
    plan(R"([{"hang":true}])");
    ASSERT_TRUE(call("start_download", request("look", "https://www.youtube.com/watch?v=a", R"({"info":null})")));
    ASSERT_NE(wait_for_hanging_run().first, 0);
    ASSERT_TRUE(call("cancel_download", R"({"id":"look"})"));
    ASSERT_TRUE(events.wait_final("look", std::chrono::seconds(10)));
    EXPECT_EQ(events.of("look").back().at("stage"), "cancelled");
    expect_hanging_run_gone();
}

}  // namespace
}  // namespace tunelift
