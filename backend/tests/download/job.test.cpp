// Download jobs end to end through the command table, with a scripted fake yt-dlp.
#include "download/job.hpp"
#include "support/http_server.hpp"
#include "support/job_harness.hpp"

#include <boost/json/serialize.hpp>

#include <csignal>
#include <fstream>
#include <set>
#include <thread>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::JobHarness;

// Reduces each event to its stage, followed by a space and the message if there is one, as in
// "downloading @m_downloading" or plain "done". Percent, speed and file are left out, so tests
// that care about them read the event itself.
std::vector<std::string> stages(const std::vector<boost::json::value>& events)
{
    std::vector<std::string> out;
    for (const auto& e : events) {
        const auto& message = e.at("message").as_string();
        out.push_back(std::string(e.at("stage").as_string()) + (message.empty() ? "" : " " + std::string(message)));
    }
    return out;
}

// Matches a whole argument, not a part of one: "--embed" would not find "--embed-metadata".
bool has(const std::vector<std::string>& args, std::string_view a)
{
    return std::ranges::find(args, a) != args.end();
}

using DownloadJobTest = JobHarness;

TEST_F(DownloadJobTest, ProgressLinesThenOneDoneEventWithTheNamedFile)
{
    plan(R"([{"progress":["[PROG]  42.3%|  1.52MiB/s|00:07","other output","[PROG]100.0%|3MiB/s|00:00"],"write":["{stem}.mp3"]}])");
    const auto events = download("job-a", "https://www.youtube.com/watch?v=abc");
    EXPECT_EQ(stages(events), (std::vector<std::string>{"downloading @m_downloading", "converting", "tagging @m_tagging", "done"}));
    EXPECT_EQ(
        this->events.texts_of("job-a").front(),
        R"({"id":"job-a","stage":"downloading","percent":42.3,"speed":"1.52MiB/s","eta":"00:07","message":"@m_downloading","file":null})");
    EXPECT_EQ(events.back().at("file").as_string(), (out_dir / "Band - Song.mp3").string());
    EXPECT_TRUE(fs::exists(out_dir / "Band - Song.mp3"));
    EXPECT_TRUE(fs::is_empty(folders.work));  // the job folder is gone

    const auto args = runs().at(0);
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[args.size() - 2], "--");
    EXPECT_EQ(args.back(), "https://www.youtube.com/watch?v=abc");
    const fs::path output(args[std::ranges::find(args, "-o") - args.begin() + 1]);
    EXPECT_EQ(output.filename(), "Band - Song.%(ext)s");
    EXPECT_EQ(output.parent_path().parent_path(), folders.work);
    EXPECT_TRUE(output.parent_path().filename().string().starts_with("job-job-a-")) << output;
    EXPECT_FALSE(has(args, "--embed-thumbnail"));  // the job writes the tags and cover itself
}

// A job without metadata runs yt-dlp once: the metadata the run writes names the file and the
// artist folder, as a lookup's would have; a run that writes none leaves yt-dlp's title.
TEST_F(DownloadJobTest, AJobWithoutMetadataRunsOnceAndIsNamedFromTheRunsMetadata)
{
    const std::string topic = R"("info":{"title":"Song","uploader":"Band - Topic","album":"LP"})";
    struct Case {
        const char* name;
        std::string run;
        std::string extra;
        fs::path file;  // under the output folder
        const char* done = "done";
    };
    const Case cases[] = {
        {.name = "default template", .run = topic, .extra = "", .file = "Band - Song.mp3"},
        {.name = "title-artist", .run = topic, .extra = R"("name_tpl":"title-artist")", .file = "Song - Band.mp3"},
        {.name = "artist folder", .run = topic, .extra = R"("artist_folder":true)", .file = fs::path("Band") / "Band - Song.mp3"},
        {.name = "a title that needs cleaning", .run = R"("info":{"title":"Who? Me/You"})", .extra = "", .file = "Who Me You.mp3"},
        // Nothing is known to tag the file with.
        {.name = "no metadata written", .run = R"("progress":[])", .extra = "", .file = "Fake title.mp3", .done = "done @w_tags"},
    };
    int n = 0;
    for (const auto& c : cases) {
        plan(R"([{"write":["{stem}.mp3"],)" + c.run + "}]");
        const std::string extra = R"({"info":null)" + (c.extra.empty() ? "" : "," + c.extra) + "}";
        const auto events = download("named" + std::to_string(n++), "https://www.youtube.com/watch?v=abc", extra);
        EXPECT_EQ(stages(events).back(), c.done) << c.name;
        EXPECT_EQ(std::string(events.back().at("file").as_string()), (out_dir / c.file).string()) << c.name;
        EXPECT_TRUE(fs::is_regular_file(out_dir / c.file)) << c.name;
        const auto r = runs();
        ASSERT_EQ(r.size(), 1u) << c.name;
        EXPECT_TRUE(has(r[0], "--write-info-json")) << c.name;
        EXPECT_TRUE(fs::is_empty(folders.work)) << c.name;
        fs::remove_all(out_dir);
    }
}

// The lyrics are looked up by the track's names, from the request or from what the run wrote;
// a lookup that fails never fails the download, and only says so when nothing else is said.
TEST_F(DownloadJobTest, LyricsAreLookedUpBesideTheDownloadAndAFailedLookupIsAWarning)
{
    const std::string synced = R"({"duration":200,"syncedLyrics":"[00:01.00] One"})";
    struct Case {
        const char* name;
        std::string extra;
        std::string run;  // the fake run's fields besides its MP3
        test::HttpReply answer;
        const char* final_event;
        const char* asked;  // the lookup's request, or empty for none
    };
    const Case cases[] = {
        {.name = "the request's track",
         .extra = R"("lyrics":true)",
         .answer = {.body = synced},
         .final_event = "done",
         .asked = "/api/get?artist_name=Band&track_name=Song&duration=200"},
        {.name = "a failing lookup",
         .extra = R"("lyrics":true)",
         .answer = {.status = 503},
         .final_event = "done @w_lyrics|@server_error|HTTP 503 Service Unavailable",
         .asked = "/api/get?artist_name=Band&track_name=Song&duration=200"},
        {.name = "no lyrics anywhere",
         .extra = R"("lyrics":true)",
         .answer = {.status = 404},
         .final_event = "done",
         .asked = "/api/get?artist_name=Band&track_name=Song&duration=200"},
        {.name = "the run's metadata",
         .extra = R"("lyrics":true,"info":null)",
         .run = R"(,"info":{"title":"Tune","uploader":"Lena Marsh - Topic"})",
         .answer = {.status = 503},
         .final_event = "done @w_lyrics|@server_error|HTTP 503 Service Unavailable",
         .asked = "/api/get?artist_name=Lena%20Marsh&track_name=Tune"},
        {.name = "lyrics not asked for",
         .extra = R"("lyrics":false)",
         .answer = {.body = synced},
         .final_event = "done",
         .asked = ""},
        {.name = "a failed download",
         .extra = R"("lyrics":true)",
         .run = R"(,"exit":1,"stderr":"ERROR: boom\n")",
         .answer = {.status = 503},
         .final_event = "error @ytdlp_failed|boom",
         .asked = "/api/get?artist_name=Band&track_name=Song&duration=200"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoopbackHttpServer lrclib([&](const test::SeenRequest&) { return c.answer; });
        set_env("TUNELIFT_LRCLIB_ORIGIN", lrclib.origin());
        plan(R"([{"write":["{stem}.mp3"])" + c.run + "}]");
        const auto events = download("lyrics" + std::to_string(n++), "https://www.youtube.com/watch?v=abc", "{" + c.extra + "}");
        EXPECT_EQ(stages(events).back(), c.final_event);
        const auto seen = lrclib.requests();
        if (*c.asked == '\0') {
            EXPECT_TRUE(seen.empty());
        } else {
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen[0].target, c.asked);
        }
        fs::remove_all(out_dir);
    }
}

TEST_F(DownloadJobTest, ARefusedRunClimbsTheClientLadderThenFails)
{
    plan(R"([{"stderr":"ERROR: [youtube] abc: HTTP Error 403: Forbidden\n","exit":1}])");
    const auto events = download("j403", "https://www.youtube.com/watch?v=abc");
    EXPECT_EQ(stages(events),
              (std::vector<std::string>{"downloading @m_retry", "downloading @m_retry", "downloading @m_retry",
                                        "downloading @m_retry", "error @http_403|[youtube] abc: HTTP Error 403: Forbidden"}));
    const auto r = runs();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FALSE(has(r[0], "--extractor-args"));
    EXPECT_TRUE(has(r[1], "youtube:player_client=android_vr"));
    EXPECT_TRUE(has(r[4], "youtube:player_client=mweb") && has(r[4], "--force-ipv4"));
}

// yt-dlp writes no tags: the job writes them itself after the one run, from the request's record or
// the run's metadata, and says so when it knows nothing to write.
TEST_F(DownloadJobTest, TheJobTagsTheFileAfterItsOneRun)
{
    struct Case {
        const char* extra;
        const char* run;  // what the run writes besides the MP3
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {R"({})", "", {"tagging @m_tagging", "done"}},
        {R"({"info":null})", R"(,"info":{"title":"Song"})", {"tagging @m_tagging", "done"}},  // the run's metadata
        {R"({"info":null})", "", {"done @w_tags"}},  // the run wrote no metadata: nothing is known to write
    };
    int n = 0;
    for (const auto& [extra, run, expected] : cases) {
        plan(R"([{"write":["{stem}.mp3"])" + std::string(run) + "}]");
        const auto events = download("jtag" + std::to_string(n++), "https://www.youtube.com/watch?v=abc", extra);
        EXPECT_EQ(stages(events), expected) << extra << run;
        const auto r = runs();
        ASSERT_EQ(r.size(), 1u) << extra;
        EXPECT_FALSE(has(r[0], "--embed-metadata") || has(r[0], "--embed-thumbnail"));
    }
}

struct EndCase {
    const char* name;
    const char* plan;
    const char* url;
    const char* extra;
    // How many times yt-dlp is expected to start, which tells a failure that is retried from one
    // that ends the job at once.
    std::size_t runs;
    const char* final_event;  // stage and message
};

const EndCase kEnds[] = {
    {"a sign-in demand does not climb the ladder",
     R"([{"stderr":"ERROR: [youtube] abc: Sign in to confirm you're not a bot","exit":1}])", "https://www.youtube.com/watch?v=abc",
     "", 1, "error @yt_signin|[youtube] abc: Sign in to confirm you're not a bot"},
    {"a failed exit's MP3 does not count", R"([{"write":["{stem}.mp3"],"stderr":"ERROR: something","exit":2}])",
     "https://example.com/a", "", 1, "error @ytdlp_failed|something"},
    {"a run stopped after --max-downloads succeeded", R"([{"write":["{stem}.mp3"],"exit":101}])", "https://example.com/a", "", 1,
     "done"},
    {"stopped at a playlist's first entry, nothing downloaded", R"([{"exit":101}])", "https://example.com/a", "", 1,
     "error @several_recordings"},
    {"only a left-over webm", R"([{"write":["{stem}.webm"]}])", "https://example.com/a", "", 1, "error @mp3_failed"},
    {"silent for another link", R"([{}])", "https://example.com/a", "", 1, "error @ytdlp_no_output"},
    {"a Spotify track whose searches both fail: their failure, no download", R"([{}])", "https://open.spotify.com/track/x",
     R"({"info":{"source":"spotify","url":"u","title":"B","artist":"A","album":"","year":"","thumbnail":"","duration":200}})", 2,
     "error @ytdlp_failed|[fake] no metadata here"},
};

TEST_F(DownloadJobTest, HowRunsEnd)
{
    int n = 0;
    for (const auto& c : kEnds) {
        plan(c.plan);
        const auto id = "end-" + std::to_string(n++);
        const auto events = download(id, c.url, c.extra);
        // Only the last event is compared, since the stages before it differ from row to row.
        EXPECT_EQ(stages(events).back(), c.final_event) << c.name;
        EXPECT_EQ(runs().size(), c.runs) << c.name;
    }
}

// A checker that cannot start (here it names an interpreter that is not there; with many jobs at
// once, the descriptors run out) says nothing of the MP3: the file is kept, and the warning says
// the check could not start.
TEST_F(DownloadJobTest, AnMp3WhoseCheckerCannotStartIsKeptWithAWarning)
{
    std::ofstream(folders.tools / "ffprobe") << "#!/nonexistent/interpreter\n";
    fs::permissions(folders.tools / "ffprobe", fs::perms::owner_all);
    plan(R"([{"write":["{stem}.mp3"]}])");
    const auto events = download("junchecked", "https://www.youtube.com/watch?v=abc");
    EXPECT_EQ(stages(events),
              (std::vector<std::string>{"tagging @m_tagging", "done @w_unchecked|ffprobe: No such file or directory"}));
    EXPECT_TRUE(fs::is_regular_file(out_dir / "Band - Song.mp3"));
    EXPECT_EQ(runs().size(), 1u);
}

// yt-dlp is told where the tools folder's ffmpeg is: that folder cannot go on its PATH when the
// folder's path holds a ':', and then every download said ffmpeg was missing.
TEST_F(DownloadJobTest, TheToolsFoldersFfmpegIsNamedToYtdlp)
{
    plan(R"([{"write":["{stem}.mp3"]}])");
    download("jff1", "https://www.youtube.com/watch?v=abc");
    // The option is left out altogether here, not passed with an empty value.
    EXPECT_FALSE(has(runs().back(), "--ffmpeg-location"));  // none in the tools folder: yt-dlp's PATH

    write_fake_tool(folders.tools, "ffmpeg", "exit 0");
    download("jff2", "https://www.youtube.com/watch?v=abc");
    // A named copy is needed because the iterator below points into it.
    const auto args = runs().back();
    const auto at = std::ranges::find(args, "--ffmpeg-location");
    // Stops the test before the next line would read past the end of the arguments.
    ASSERT_NE(at, args.end());
    // The value is the folder, not the path of the program inside it.
    EXPECT_EQ(*std::next(at), folders.tools.string());
}

// A job is one recording: a run that left two MP3s took the link for several, and neither is kept.
TEST_F(DownloadJobTest, ARunThatLeftTwoMp3sIsSeveralRecordingsNotTheNewest)
{
    plan(R"([{"write":["older.mp3","newer.mp3"]}])");
    const auto events = download("jtwo", "https://example.com/a", R"({"info":null})");
    EXPECT_EQ(stages(events).back(), "error @several_recordings");
    EXPECT_EQ(runs().size(), 1u);
    EXPECT_TRUE(fs::is_empty(out_dir));
}

// Under "skip", a request that names its track finds its file before anything runs: the job ends
// "done" with that file at once, with no page read, search or download, wherever the folder rule
// puts it. Under "rename" the same request downloads.
TEST_F(DownloadJobTest, UnderSkipATrackAlreadySavedIsNotFetchedAgain)
{
    plan(R"([{"write":["{stem}.mp3"]}])");
    struct Case {
        const char* url;
        std::string extra;
        fs::path file;
    };
    const std::string spotify_info =
        R"("info":{"source":"spotify","url":"u","title":"Song","artist":"Band","album":"Blue","year":"","thumbnail":"","duration":200})";
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=abc", R"({"dup":"skip"})", out_dir / "Band - Song.mp3"},
        {"https://www.youtube.com/watch?v=abc", R"({"dup":"skip","artist_folder":true})", out_dir / "Band" / "Band - Song.mp3"},
        {"https://open.spotify.com/track/x",
         "{" + spotify_info +
             R"(,"dup":"skip","artist_folder":true,"list_folder":true,"list":{"kind":"album","name":"Blue","artist":"The Band","position":1,"count":2}})",
         out_dir / "The Band" / "Blue" / "Band - Song.mp3"},
        {"https://open.spotify.com/track/x",
         "{" + spotify_info +
             R"(,"dup":"skip","name_tpl":"title","list_folder":true,"list":{"kind":"playlist","name":"Mix","artist":"","position":1,"count":2}})",
         out_dir / "Mix" / "Song.mp3"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        fs::create_directories(c.file.parent_path());
        std::ofstream(c.file) << "old";
        const auto events = download("skip" + std::to_string(n++), c.url, c.extra);
        EXPECT_EQ(stages(events), (std::vector<std::string>{"done @w_skipped"}));
        EXPECT_EQ(events.back().at("file").as_string(), c.file.string());
        EXPECT_EQ(test::read_file(c.file), "old");
        EXPECT_TRUE(runs().empty());
        EXPECT_FALSE(fs::exists(folders.work));  // no job folder either
    }
    const auto renamed = download("again", "https://www.youtube.com/watch?v=abc", R"({"dup":"rename"})");
    EXPECT_EQ(renamed.back().at("file").as_string(), (out_dir / "Band - Song (1).mp3").string());
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(DownloadJobTest, AMissingYtdlpFailsAtOnce)
{
    fs::remove(folders.tools / "yt-dlp");
    const auto events = download("jmiss", "https://www.youtube.com/watch?v=abc");
    // One event in total: a program that cannot be started is not retried with other clients, and
    // the system's reason goes into the message.
    EXPECT_EQ(stages(events), (std::vector<std::string>{"error @ytdlp_run|yt-dlp: No such file or directory"}));
}

TEST_F(DownloadJobTest, AnOutputFolderThatCannotBeMadeEndsInOneError)
{
    // A regular file stands where a parent folder is needed, so creating "sub" below it must fail.
    std::ofstream(root / "file") << "x";
    out_dir = root / "file" / "sub";
    const auto events = download("jout", "https://www.youtube.com/watch?v=abc");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::string(events[0].at("message").as_string()).starts_with("@mkdir_out|"));
    // Reading it as an integer also checks its kind: a 0 stored as a floating-point number would
    // throw here.
    EXPECT_EQ(events[0].at("percent").as_int64(), 0);
    EXPECT_TRUE(events[0].at("file").is_null());
}

TEST_F(DownloadJobTest, AnOutputFolderThatCannotBeWrittenEndsInOneErrorBeforeAnyRun)
{
    fs::create_directories(out_dir);
    // Where the folder stays writable the refusal cannot be provoked, so the test is skipped
    // instead of failing.
    if (!test::set_writable(out_dir, false)) GTEST_SKIP() << "a folder cannot be made read-only here";
    // Gives the write permission back on every way out, including an early return from a failed
    // ASSERT. As a local it is destroyed before the fixture is torn down, so the sandbox can still
    // be emptied.
    struct Restore {
        fs::path dir;
        ~Restore() { EXPECT_TRUE(test::set_writable(dir, true)) << "the sandbox keeps a read-only folder"; }
    } restore{out_dir};
    const auto events = download("jro", "https://www.youtube.com/watch?v=abc");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::string(events[0].at("message").as_string()).starts_with("@out_dir_unwritable|")) << events[0].at("message");
    // The folder is tried before yt-dlp is started, so nothing is downloaded only to have no place
    // to go.
    EXPECT_TRUE(runs().empty());
}

// A finished download is never thrown away: an output folder deleted during the download is made
// again; one that cannot be made any more sends the file to the default save folder, or to a folder
// of the application's own that nothing clears (not the work folder, whatever folder the jobs use
// in it), and the failure says where it is.
TEST_F(DownloadJobTest, AFileThatCannotBeSavedWhereAskedIsKeptAndItsPlaceNamed)
{
    const fs::path downloads = root / "home" / "Downloads";
    const fs::path kept = folders.local_data / "rescued";
    struct Case {
        const char* name;
        const char* vandal;      // what happens to the output folder during the download
        bool downloads_blocked;  // the default save folder cannot be made either
        const char* stage;
        fs::path file;      // where the MP3 ends
        fs::path jobs_dir;  // the command line's own folder in the work folder; empty: the window's
    };
    const Case cases[] = {
        {"removed", "remove", false, "done", out_dir / "Band - Song.mp3", {}},
        {"replaced by a file", "block", false, "error", downloads / "Band - Song.mp3", {}},
        {"replaced by a file, no default folder", "block", true, "error", kept / "Band - Song.mp3", {}},
        {"the same from the command line", "block", true, "error", kept / "Band - Song.mp3", folders.work / "cli-77"},
    };
    int n = 0;
    for (const auto& c : cases) {
        fs::remove_all(out_dir);
        fs::remove_all(downloads);
        fs::remove_all(kept);
        fs::create_directories(downloads.parent_path());
        if (c.downloads_blocked) std::ofstream(downloads) << "in the way";
        app.reset();
        app = std::make_unique<App>(AppConfig{.folders = folders, .events = events, .jobs_dir = c.jobs_dir});
        plan(R"([{"write":["{stem}.mp3"],")" + std::string(c.vandal) + R"(":[")" + out_dir.string() + R"("]}])");
        const auto events = download("jsave" + std::to_string(n++), "https://www.youtube.com/watch?v=abc");
        const auto& last = events.back();
        EXPECT_EQ(last.at("stage").as_string(), c.stage) << c.name;
        if (std::string_view(c.stage) == "done") EXPECT_EQ(std::string(last.at("file").as_string()), c.file.string()) << c.name;
        else EXPECT_EQ(std::string(last.at("message").as_string()), "@saved_elsewhere|" + c.file.string()) << c.name;
        EXPECT_TRUE(fs::is_regular_file(c.file)) << c.name;
        EXPECT_TRUE(fs::is_empty(c.jobs_dir.empty() ? folders.work : c.jobs_dir)) << c.name;
    }
}

TEST_F(DownloadJobTest, ARelativeOrTildeOutputFolderEndsInOneErrorBeforeAnyRun)
{
    int n = 0;
    for (const std::string dir : {"~/Music", "~", "Music", "./out"}) {
        const auto events =
            download("jrel" + std::to_string(++n), "https://www.youtube.com/watch?v=abc", R"({"out_dir":")" + dir + R"("})");
        EXPECT_EQ(stages(events), (std::vector<std::string>{"error @out_dir_relative|" + dir})) << dir;
    }
    EXPECT_TRUE(runs().empty());
    EXPECT_FALSE(fs::exists("~") || fs::exists("Music") || fs::exists("out"));
}

TEST_F(DownloadJobTest, CancellingKillsTheWholeProcessGroupAndEndsOnce)
{
    plan(R"([{"hang":true}])");
    // Uses call, which returns once the job has started; the test has to go on while the run
    // hangs.
    ASSERT_TRUE(call("start_download", request("jcancel", "https://www.youtube.com/watch?v=abc")));
    const auto [tool, grandchild] = wait_for_hanging_run();
    // Zero means the run never came up, and then there would be no process to check.
    ASSERT_NE(tool, 0);
    EXPECT_EQ(*call("cancel_download", R"({"id":"jcancel"})"), "null");
    ASSERT_TRUE(events.wait_final("jcancel"));
    // A cancelled job ends in this single event, with no error added for the killed tool.
    EXPECT_EQ(stages(events.of("jcancel")), (std::vector<std::string>{"cancelled"}));
    EXPECT_TRUE(test::process_gone_soon(tool));
    // Killing yt-dlp alone would leave the process it had started running; only ending the whole
    // group reaches both.
    EXPECT_TRUE(test::process_gone_soon(grandchild));
    EXPECT_TRUE(fs::is_empty(folders.work));
    // Cancelling again, or an id never seen, changes nothing.
    EXPECT_EQ(*call("cancel_download", R"({"id":"jcancel"})"), "null");
    EXPECT_EQ(*call("cancel_download", R"({"id":"never"})"), "null");
}

// A stuck ffmpeg must not hold a job: cancelling during tagging (the cover's conversion) ends the
// job, and its ffmpeg.
TEST_F(DownloadJobTest, CancellingDuringTaggingEndsTheJobAndItsFfmpeg)
{
    const auto pid_file = root / "ffmpeg.pid";
    // A fake ffmpeg: it reads any file as a 3-second MP3, and hangs when asked to convert a cover.
    write_fake_tool(folders.tools, "ffmpeg",
                    "case \"$*\" in *cover.front.jpg*) echo $$ > '" + pid_file.string() +
                        "'; exec /bin/sleep 600;; esac\n"
                        "printf 'Input #0, mp3, from x:\\n  Duration: 00:00:03.00, start: 0\\n' >&2\nexit 1");
    // A PNG, as far as its first bytes tell.
    test::LoopbackHttpServer pictures(
        [](const test::SeenRequest&) { return test::HttpReply{.body = "\x89PNG\r\n\x1A\n" + std::string(600, '\0')}; });
    plan(R"([{"write":["{stem}.mp3"]}])");
    const std::string info = R"({"edited":true,"info":{"source":"youtube","url":"","title":"Song","artist":"Band","album":"",)"
                             R"("year":"","thumbnail":")" +
                             pictures.origin() + R"(/c.png","duration":1}})";
    ASSERT_TRUE(call("start_download", request("jtag", "https://www.youtube.com/watch?v=abc", info)));
    int ffmpeg = 0;
    for (int i = 0; i < 200 && !(std::ifstream(pid_file) >> ffmpeg); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(ffmpeg, 0) << "tagging never started";
    EXPECT_EQ(*call("cancel_download", R"({"id":"jtag"})"), "null");
    ASSERT_TRUE(events.wait_final("jtag", std::chrono::seconds(20)));
    EXPECT_EQ(stages(events.of("jtag")), (std::vector<std::string>{"tagging @m_tagging", "cancelled"}));
    for (int i = 0; i < 100 && test::process_alive(ffmpeg); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(test::process_alive(ffmpeg)) << "the cancelled job's ffmpeg still runs";
    EXPECT_TRUE(fs::is_empty(folders.work));
}

TEST_F(DownloadJobTest, ClosingTheApplicationStopsTheToolsOfRunningJobs)
{
    plan(R"([{"hang":true}])");
    ASSERT_TRUE(call("start_download", request("jexit", "https://www.youtube.com/watch?v=abc")));
    const auto [tool, grandchild] = wait_for_hanging_run();
    ASSERT_NE(tool, 0);
    app.reset();  // what closing the window does
    // Allows about two seconds, 100 times 20 ms, for both processes to go. A hanging run does not
    // end by itself, so their absence shows that closing stopped them.
    for (int i = 0; i < 100 && (test::process_alive(tool) || test::process_alive(grandchild)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(test::process_alive(tool));
    EXPECT_FALSE(test::process_alive(grandchild));
}

TEST_F(DownloadJobTest, RequestsAreDecodedStrictly)
{
    const std::pair<std::string, std::string> refused[] = {
        {R"({"crop_thumb":null})", "invalid args `req` for command `start_download`: `crop_thumb`: expected a boolean, found null"},
        {R"({"info":{"source":"x"}})", "invalid args `req` for command `start_download`: `info`: missing required key `url`"},
        {R"({"dup":3})", "invalid args `req` for command `start_download`: `dup`: expected a string, found an integer"},
    };
    for (const auto& [extra, failure] : refused)
        EXPECT_EQ(call("start_download", request("x", "https://a", extra)).error().text, failure);

    EXPECT_EQ(call("start_download", R"({"req":{"id":"x","url":"u","out_dir":"","quality":"best"}})").error().text,
              "invalid args `req` for command `start_download`: missing required key `crop_thumb`");
    EXPECT_EQ(call("start_download", R"({"req":{"id":"x","id":"y","url":"u","out_dir":"","quality":"best","crop_thumb":false}})")
                  .error()
                  .text,
              "invalid args `req` for command `start_download`: duplicate key `id`");
    EXPECT_EQ(call("start_download", "{}").error().text, "command start_download missing required key req");

    // Only the first five keys are required.
    plan(R"([{"write":["{stem}.mp3"]}])");
    ASSERT_TRUE(call("start_download", R"({"req":{"id":"min","url":"https://example.com/a","out_dir":")" + out_dir.string() +
                                           R"(","quality":"320","crop_thumb":false}})"));
    ASSERT_TRUE(events.wait_final("min"));
    EXPECT_EQ(stages(events.of("min")).back(), "done @w_tags");  // the fake's run wrote no metadata to tag it with
}

// Ids that share their first eight characters, as a batch numbers its jobs, still get a folder each:
// neither job takes the other's file nor removes it with its own folder.
TEST_F(DownloadJobTest, JobsWhoseIdsShareTheirStartKeepTheirOwnFiles)
{
    // The half-second sleep keeps the three runs going side by side; jobs that ran one after
    // another could not disturb each other's folders.
    plan(R"([{"sleep":0.5,"write":["{stem}.mp3"]}])");
    const std::string titles[] = {"One", "Two", "Three"};
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        // The ids run from "batch-00000" to "batch-00002", and their first eight characters are
        // all "batch-00".
        ASSERT_TRUE(call("start_download", request("batch-0000" + std::to_string(i), "https://example.com/" + titles[i],
                                                   R"({"info":{"source":"other","url":"u","title":")" + titles[i] +
                                                       R"(","artist":"Band","album":"","year":"","thumbnail":"","duration":1}})")));
    }
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        const auto id = "batch-0000" + std::to_string(i);
        ASSERT_TRUE(events.wait_final(id));
        const auto last = events.of(id).back();
        EXPECT_EQ(last.at("stage").as_string(), "done") << id << " " << last.at("message").as_string();
        // EXPECT does not stop the test, and a failed job's file may be null, on which as_string
        // would throw.
        if (last.at("stage").as_string() == "done") {
            EXPECT_EQ(std::string(last.at("file").as_string()), (out_dir / ("Band - " + titles[i] + ".mp3")).string()) << id;
        }
    }
    // Exactly three files, so none was lost, overwritten or saved twice.
    EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 3);
    EXPECT_TRUE(fs::is_empty(folders.work));
}

using JobFolderTest = test::Sandbox;

TEST_F(JobFolderTest, IsANewFolderInTheWorkFolderNamedAfterTheSafeCharactersOfTheFirstEight)
{
    const std::pair<std::string, std::string> cases[] = {
        {"1a2b3c4d-5e6f-7a8b", "job-1a2b3c4d-"},
        {"../../..", "job-________-"},
        {"ab", "job-ab-"},
        {"\xC3\xA9t\xC3\xA9/x", "job-_t__x-"},
        {"", "job--"},
        {std::string("a\0/b\0..", 8), "job-a__b____-"},
        {std::string(10 * 1024 * 1024, '/'), "job-________-"},
        {"\xFF\xFE..", "job-____-"},
    };
    for (const auto& [id, prefix] : cases) {
        EXPECT_EQ(job_folder_prefix(id), prefix);
        std::set<fs::path> made;
        for (int i = 0; i < 2; ++i) {
            const auto folder = make_job_folder(root / "tmp", id);
            ASSERT_TRUE(folder) << folder.error().text;
            EXPECT_EQ(folder->parent_path(), root / "tmp");
            EXPECT_TRUE(folder->filename().string().starts_with(prefix)) << *folder;
            EXPECT_EQ(folder->filename().string().size(), prefix.size() + 6);
            EXPECT_TRUE(fs::is_directory(*folder));
            made.insert(*folder);
        }
        EXPECT_EQ(made.size(), 2u) << "one id, two jobs: two folders";
    }
}

}  // namespace
}  // namespace tunelift
