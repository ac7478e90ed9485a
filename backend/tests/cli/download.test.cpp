// The front end's downloads, run as a script or a user would, with the fake yt-dlp (and, where
// named, Debian's real yt-dlp and ffmpeg).
#include "app/startup.hpp"
#include "platform/folders.hpp"
#include "proc/line_reader.hpp"
#include "support/cli_runner.hpp"
#include "support/http_server.hpp"
#include "support/job_harness.hpp"
#include "support/real_tools_harness.hpp"
#include "support/recordings_page.hpp"

#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <cmath>

#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

namespace tunelift {
namespace {
namespace asio = boost::asio;
namespace fs = std::filesystem;

class CliDownloadTest : public test::JobHarness {
protected:
    static ToolCommand tunelift(std::vector<std::string> args) { return test::tunelift_command(std::move(args)); }
    static ToolOutput run(std::vector<std::string> args, const fs::path& working_folder = {})
    {
        return test::run_tunelift(std::move(args), working_folder);
    }
    bool no_cli_folders() const
    {
        std::error_code ec;
        for (fs::directory_iterator it(folders.work, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().filename().string().starts_with("cli-")) return false;
        }
        return true;
    }
};

TEST_F(CliDownloadTest, InvokeFollowsAStartedDownloadToItsFinalEvent)
{
    plan(R"([{"progress":["[PROG] 50.0%|1KiB/s|00:01"],"write":["{stem}.mp3"]}])");
    const auto out = run({"invoke", "start_download", request("inv", "https://www.youtube.com/watch?v=a")});
    EXPECT_EQ(out.status.code, 0);
    EXPECT_TRUE(out.out.ends_with("{\"result\":null}\n")) << out.out;
    EXPECT_NE(out.out.find(R"("stage":"downloading","percent":50)"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find(R"("stage":"done")"), std::string::npos) << out.out;
    EXPECT_TRUE(fs::exists(out_dir / "Band - Song.mp3"));
    EXPECT_TRUE(no_cli_folders());
}

TEST_F(CliDownloadTest, CtrlCCancelsTheJobAndLeavesNoProcess)
{
    plan(R"([{"hang":true}])");
    const auto cmd = tunelift({"invoke", "start_download", request("int", "https://www.youtube.com/watch?v=a")});
    const auto [output, status] = test::run_sync([&]() -> asio::awaitable<std::pair<std::string, ExitStatus>> {
        auto child = spawn_tool(co_await asio::this_coro::executor, cmd);
        EXPECT_TRUE(child);
        wait_for_hanging_run();
        ::kill(child->pid(), SIGINT);
        std::string all;
        LineReader reader(child->stdout_pipe());
        while (auto line = co_await reader.next_line()) all += *line + "\n";
        co_return std::pair(all, co_await child->wait());
    });
    EXPECT_NE(output.find(R"("stage":"cancelled")"), std::string::npos) << output;
    EXPECT_TRUE(output.ends_with("{\"result\":null}\n")) << output;
    EXPECT_EQ(status.code, 130);  // a script's `&&` must not take the cancelled download for a success
    const auto [tool, grandchild] = wait_for_hanging_run();
    EXPECT_TRUE(test::process_gone_soon(tool));
    EXPECT_TRUE(test::process_gone_soon(grandchild));
    EXPECT_TRUE(no_cli_folders());
}

TEST_F(CliDownloadTest, GetReportsEachJobInEnglishAndFailsWhenOneDid)
{
    // One yt-dlp run per job: the first saves its file, the second is refused.
    plan(R"([{"write":["{stem}.mp3"]},{"stderr":"ERROR: [youtube] b: Sign in to confirm you're not a bot","exit":1}])");
    const auto out = run(
        {"get", "https://example.com/first", "https://www.youtube.com/watch?v=b", "--out", out_dir.string(), "--parallel", "1"});
    EXPECT_EQ(out.status.code, 1);
    EXPECT_NE(out.out.find("https://example.com/first: saved " + out_dir.string() + "/"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("https://www.youtube.com/watch?v=b: failed: YouTube asks you to sign in or verify."), std::string::npos)
        << out.out;
    EXPECT_EQ(out.out.find("Sign in to confirm you're not a bot"), std::string::npos) << out.out;
    EXPECT_EQ(run({"get"}).status.code, 2);
}

// --out as a user types it in a terminal: a folder relative to the one the command runs in.
TEST_F(CliDownloadTest, GetTakesTheSaveFolderFromTheWorkingFolder)
{
    struct Case {
        const char* typed;
        const char* saved_in;  // under the working folder
    };
    constexpr Case kCases[] = {
        {.typed = ".", .saved_in = ""},
        {.typed = "music", .saved_in = "music"},
        {.typed = "./music/../albums/", .saved_in = "albums"},
    };
    const auto here = root / "here";
    fs::create_directories(here);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        plan(R"([{"write":["{stem}.mp3"]}])");
        const auto out = run({"get", "https://www.youtube.com/watch?v=a", "--out", c.typed}, here);
        const auto folder = std::string_view(c.saved_in).empty() ? here : here / c.saved_in;
        EXPECT_EQ(out.status.code, 0) << out.out;
        // The fake's run writes no metadata, so a warning that the tags could not be written may follow.
        EXPECT_NE(out.out.find("https://www.youtube.com/watch?v=a: saved " + (folder / "Fake title.mp3").string()),
                  std::string::npos)
            << out.out;
        EXPECT_TRUE(fs::is_regular_file(folder / "Fake title.mp3"));
        fs::remove(folder / "Fake title.mp3");
    }

    // A folder that cannot be made says why, and nothing about settings a terminal does not have.
    std::ofstream(here / "notes.txt") << "x";
    plan(R"([{"write":["{stem}.mp3"]}])");
    const auto out = run({"get", "https://example.com/a", "--out", "notes.txt/music"}, here);
    EXPECT_EQ(out.status.code, 1);
    EXPECT_NE(out.out.find("https://example.com/a: failed: Couldn't create the save folder: Not a directory\n"), std::string::npos)
        << out.out;
    EXPECT_TRUE(runs().empty());
}

// The options become the request's choices, decoded by the request's own tables: a quality reaches
// yt-dlp as asked, and a choice none of the table's texts is a bad option, before any job starts.
TEST_F(CliDownloadTest, GetSendsTheChosenQualityAndRefusesAnUnknownChoice)
{
    plan(R"([{"write":["{stem}.mp3"]}])");
    const auto out = run({"get", "https://www.youtube.com/watch?v=a", "--out", out_dir.string(), "--quality", "192", "--dup",
                          "skip", "--template", "title"});
    EXPECT_EQ(out.status.code, 0) << out.out;
    const auto ran = runs();
    ASSERT_EQ(ran.size(), 1u);
    const auto& args = ran[0];
    const auto quality = std::ranges::find(args, "--audio-quality");
    ASSERT_NE(quality, args.end());
    EXPECT_EQ(*std::next(quality), "192K");
    EXPECT_TRUE(fs::is_regular_file(out_dir / "Fake title.mp3"));

    for (const auto* bad : {"--quality", "--dup", "--template"}) {
        EXPECT_EQ(run({"get", "https://www.youtube.com/watch?v=b", bad, "Best"}).status.code, 2) << bad;
    }
    EXPECT_EQ(runs().size(), 1u);
}

// get asks for the lyrics unless told not to; a lookup that fails is said beside the saved file.
TEST_F(CliDownloadTest, GetFetchesLyricsUnlessToldNotTo)
{
    test::LoopbackHttpServer lrclib([](const test::SeenRequest&) { return test::HttpReply{.status = 503}; });
    set_env("TUNELIFT_LRCLIB_ORIGIN", lrclib.origin());
    plan(R"([{"write":["{stem}.mp3"],"info":{"title":"Song","uploader":"Band"}},)"
         R"({"write":["{stem}.mp3"],"info":{"title":"Song","uploader":"Band"}}])");
    const auto asked = run({"get", "https://www.youtube.com/watch?v=a", "--out", out_dir.string()});
    EXPECT_EQ(asked.status.code, 0) << asked.out;
    EXPECT_NE(asked.out.find("the lyrics couldn't be fetched"), std::string::npos) << asked.out;
    ASSERT_EQ(lrclib.requests().size(), 1u);
    EXPECT_EQ(lrclib.requests()[0].target, "/api/get?artist_name=Band&track_name=Song");

    const auto not_asked = run({"get", "https://www.youtube.com/watch?v=b", "--out", out_dir.string(), "--no-lyrics"});
    EXPECT_EQ(not_asked.status.code, 0) << not_asked.out;
    EXPECT_EQ(not_asked.out.find("lyrics"), std::string::npos) << not_asked.out;
    EXPECT_EQ(lrclib.requests().size(), 1u);
}

// --verbose: under a failed job's sentence, yt-dlp's own line.
TEST_F(CliDownloadTest, GetVerboseAddsTheToolsOwnWordsUnderAFailure)
{
    plan(
        R"([{"stderr":"WARNING: slow\nERROR: [generic] None: Unable to download webpage: HTTP Error 404: Not Found\n","exit":1}])");
    const auto out = run({"get", "https://example.com/gone", "--out", out_dir.string(), "--verbose"});
    EXPECT_EQ(out.status.code, 1);
    EXPECT_NE(out.out.find("https://example.com/gone: failed: Nothing was found at this address; it may have been moved or "
                           "removed. Check the link.\n  [generic] None: Unable to download webpage: HTTP Error 404: Not Found\n"),
              std::string::npos)
        << out.out;
}

// In a log, the lines of a job under way are left out, not every line that holds a '%': a link's
// escaped space and a folder named with a per cent sign are text like any other.
TEST_F(CliDownloadTest, GetLogsLinesThatHoldAPerCentSign)
{
    const auto folder = out_dir / "100% hits";
    fs::create_directories(folder);
    plan(
        R"([{"progress":["[PROG] 50.0%|1KiB/s|00:01"],"write":["{stem}.mp3"]},{"stderr":"ERROR: [generic] x: Sign in to confirm you're not a bot","exit":1}])");
    const auto out =
        run({"get", "https://example.com/a%20song", "https://example.com/b%20side", "--out", folder.string(), "--parallel", "1"});
    EXPECT_NE(out.out.find("https://example.com/a%20song: saved " + folder.string() + "/"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("https://example.com/b%20side: failed: "), std::string::npos) << out.out;
    EXPECT_EQ(out.out.find("50.0%"), std::string::npos) << out.out;
}

// Ctrl+C, SIGTERM and the terminal closing (SIGHUP) end a run whose lookup hangs: the search for
// words before a download, or a fetch_info; the hung yt-dlp and what it started go too. While the
// run lasts, a window starting on the same folders leaves its work folder alone.
TEST_F(CliDownloadTest, EachEndingSignalStopsAHangingLookupAndItsTool)
{
    struct Case {
        std::vector<std::string> args;
        int signal;
    };
    const Case cases[] = {
        {{"get", "some words", "--out", out_dir.string()}, SIGINT},
        {{"get", "some words", "--out", out_dir.string()}, SIGTERM},
        {{"get", "some words", "--out", out_dir.string()}, SIGHUP},
        {{"invoke", "fetch_info", R"({"url":"https://www.youtube.com/watch?v=a"})"}, SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " with signal " + std::to_string(c.signal));
        plan(R"([{"hang":true}])");
        fs::remove(root / "plan.json.pids");
        const auto ended = test::run_sync([&]() -> asio::awaitable<std::optional<ExitStatus>> {
            auto child = spawn_tool(co_await asio::this_coro::executor, tunelift(c.args));
            EXPECT_TRUE(child);
            if (!child) co_return std::nullopt;
            child->set_kill_on_drop(true);
            EXPECT_NE(wait_for_hanging_run().first, 0);
            EXPECT_FALSE(WorkFolderHold(folders).alone());
            ::kill(child->pid(), c.signal);
            LineReader reader(child->stdout_pipe());
            while (co_await reader.next_line()) {}
            co_return co_await child->wait();
        });
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->code, 130);
        const auto [tool, grandchild] = wait_for_hanging_run();
        EXPECT_TRUE(test::process_gone_soon(tool));
        EXPECT_TRUE(test::process_gone_soon(grandchild));
        EXPECT_TRUE(no_cli_folders());
    }
}

// A run killed outright (SIGKILL) cannot remove its jobs' folder: the next run does, and leaves the
// folder of a run still going alone, as a window's start-up step does.
TEST_F(CliDownloadTest, ALeftOverRunFolderGoesAtTheNextRunButALiveOneStays)
{
    const auto request_args = [&](const std::string& id) {
        return std::vector<std::string>{"invoke", "start_download", request(id, "https://www.youtube.com/watch?v=a")};
    };
    // Runs a hanging download; `while_hanging` gets the run's folder while its job runs.
    const auto hang = [&](const std::string& id, int signal, const std::function<void(const fs::path&)>& while_hanging) {
        plan(R"([{"hang":true}])");
        fs::remove(root / "plan.json.pids");
        test::run_sync([&]() -> asio::awaitable<bool> {
            auto child = spawn_tool(co_await asio::this_coro::executor, tunelift(request_args(id)));
            EXPECT_TRUE(child);
            if (!child) co_return false;
            child->set_kill_on_drop(true);
            const auto [tool, grandchild] = wait_for_hanging_run();
            EXPECT_NE(tool, 0);
            while_hanging(folders.work / ("cli-" + std::to_string(child->pid())));
            ::kill(child->pid(), signal);
            LineReader reader(child->stdout_pipe());
            while (co_await reader.next_line()) {}
            co_await child->wait();
            if (signal == SIGKILL && tool > 0 && grandchild > 0) {  // nothing was left to end the job's yt-dlp
                ::kill(-tool, SIGKILL);
                ::kill(grandchild, SIGKILL);
            }
            co_return true;
        });
    };

    fs::path killed;
    hang("killed", SIGKILL, [&](const fs::path& folder) { killed = folder; });
    EXPECT_TRUE(fs::is_directory(killed)) << killed;
    fs::create_directories(folders.work / "cli-999999999" / "job-x");  // one from a run without a lock file
    hang("live", SIGINT, [&](const fs::path& live) {
        const auto job_folder_stays = [&] {
            std::error_code ec;
            for (fs::directory_iterator it(live, ec), end; !ec && it != end; it.increment(ec)) {
                if (it->path().filename().string().starts_with("job-")) return true;
            }
            return false;
        };
        EXPECT_TRUE(job_folder_stays());
        EXPECT_FALSE(fs::exists(killed));
        EXPECT_FALSE(fs::exists(folders.work / "cli-999999999"));
        EXPECT_EQ(run({"invoke", "default_output_dir", "{}"}).status.code, 0);
        EXPECT_TRUE(job_folder_stays()) << "another run's start";
        run_startup_step(folders);
        EXPECT_TRUE(job_folder_stays()) << "a window's start-up step";
    });
    EXPECT_TRUE(no_cli_folders());
}

// A signal that arrives while the run waits for a starting window's hold on the work folder, before
// anything can run: remembered, so that the download never starts and the run ends with 130.
TEST_F(CliDownloadTest, ASignalBeforeTheRunCanStartIsNotLost)
{
    plan(R"([{"write":["{stem}.mp3"]}])");
    auto window = std::make_optional<WorkFolderHold>(folders);  // a window in its start-up step
    ASSERT_TRUE(window->alone());
    const auto cmd = tunelift({"invoke", "start_download", request("early", "https://www.youtube.com/watch?v=a")});
    const auto [output, status] = test::run_sync([&]() -> asio::awaitable<std::pair<std::string, ExitStatus>> {
        auto child = spawn_tool(co_await asio::this_coro::executor, cmd);
        EXPECT_TRUE(child);
        // It waits for the hold once it has the lock file open.
        const auto lock = fs::path(folders.work.string() + ".lock");
        const auto waits = [&] {
            std::error_code ec;
            for (fs::directory_iterator it("/proc/" + std::to_string(child->pid()) + "/fd", ec), end; !ec && it != end;
                 it.increment(ec)) {
                if (fs::read_symlink(it->path(), ec) == lock) return true;
            }
            return false;
        };
        for (int i = 0; i < 500 && !waits(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(waits());
        ::kill(child->pid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window.reset();
        std::string all;
        LineReader reader(child->stdout_pipe());
        while (auto line = co_await reader.next_line()) all += *line + "\n";
        co_return std::pair(all, co_await child->wait());
    });
    EXPECT_EQ(output, "{\"error\":\"cancelled\"}\n");
    EXPECT_EQ(status.code, 130);
    EXPECT_FALSE(fs::exists(out_dir / "Band - Song.mp3"));
    EXPECT_TRUE(no_cli_folders());
}

// A Downloads folder named in another encoding than UTF-8 (Latin-1 here): the MP3 lands in it as
// named on disk, and the final event still arrives, with the name shown lossily.
TEST_F(CliDownloadTest, ADownloadsFolderThatIsNotUtf8StillGetsItsFileAndTheRunItsEnd)
{
    const std::string latin1 = "T\xe9"
                               "l\xe9"
                               "chargements";
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/" << latin1 << "\"\n";
    plan(R"([{"write":["{stem}.mp3"]}])");
    auto req = request("latin", "https://www.youtube.com/watch?v=a", R"({"out_dir":""})");
    const auto out = run({"invoke", "start_download", req});
    EXPECT_EQ(out.status.code, 0) << out.err;
    EXPECT_TRUE(out.out.ends_with("{\"result\":null}\n")) << out.out;
    const std::string shown = "/T\xEF\xBF\xBD"
                              "l\xEF\xBF\xBD"
                              "chargements/Band - Song.mp3\"";  // U+FFFD for each Latin-1 byte
    EXPECT_NE(out.out.find(shown), std::string::npos) << out.out;
    EXPECT_TRUE(fs::exists(root / "home" / latin1 / "Band - Song.mp3"));
}

class CliRealDownloadTest : public test::RealToolsHarness {
protected:
    void SetUp() override
    {
        RealToolsHarness::SetUp();
        fs::remove(folders.tools / "yt-dlp");  // Debian's, on the PATH
    }
};

// A page holding three recordings, with Debian's yt-dlp and ffmpeg: `get` lists them and saves
// each on its own, where it once downloaded all three and kept only the last.
TEST_F(CliRealDownloadTest, GetSavesEveryRecordingOfAPageThatHoldsSeveral)
{
    const test::RecordingsPage page(root / "media");
    const auto out = test::run_tunelift({"get", page.link(), "--out", out_dir.string(), "--verbose"});
    EXPECT_EQ(out.status.code, 0) << out.out << out.err;
    EXPECT_NE(out.out.find(page.link() + ": 3 recordings, each downloaded on its own below\n"), std::string::npos) << out.out;
    // Each file is one of the recordings, told apart by its length; the page is a playlist, whose
    // playlist file lists the three.
    std::ifstream m3u8(out_dir / "Album.m3u8");
    int listed = 0;
    for (std::string line; std::getline(m3u8, line);) listed += line.ends_with(".mp3") && fs::exists(out_dir / line);
    EXPECT_EQ(listed, 3);
    fs::remove(out_dir / "Album.m3u8");
    std::vector<long> seconds;
    for (const auto& file : fs::directory_iterator(out_dir)) {
        EXPECT_EQ(file.path().extension(), ".mp3") << file.path();
        seconds.push_back(std::lround(std::stod(std::string(probe(file.path()).at("format").at("duration").as_string()))));
    }
    std::ranges::sort(seconds);
    EXPECT_EQ(seconds, (std::vector<long>{std::begin(test::RecordingsPage::kSeconds), std::end(test::RecordingsPage::kSeconds)}));
}

}  // namespace
}  // namespace tunelift
