// Debian's real yt-dlp and ffmpeg download and tag audio served on 127.0.0.1.
#include "proc/run_tool.hpp"
#include "support/http_server.hpp"
#include "support/real_tools_harness.hpp"
#include "support/recordings_page.hpp"
#include "support/tmpfs.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <atomic>
#include <fstream>
#include <map>
#include <tuple>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::HttpReply;
using test::SeenRequest;

// Matches a whole argument, so a flag written as "--name=value" is not found by its name alone.
bool has_flag(const std::vector<std::string>& args, std::string_view flag)
{
    return std::ranges::find(args, flag) != args.end();
}

// An MP3's bytes without its ID3v2 tag (ten header bytes and the synchsafe size they give) and its
// ID3v1 record: its audio.
std::string audio_of(std::string bytes)
{
    if (bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0) bytes.resize(bytes.size() - 128);
    if (bytes.size() < 10 || !bytes.starts_with("ID3")) return bytes;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(bytes[i]) & 0x7F);
    return bytes.substr(std::min(bytes.size(), 10 + size));
}

class RealDownloadTest : public test::RealToolsHarness {
protected:
    // The base class goes first because root and the tools are used right away, and the server
    // goes last because serve() reads the files made here.
    void SetUp() override
    {
        RealToolsHarness::SetUp();
        // Media made by the real ffmpeg: a tone to download, a wide picture, a square cover.
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a", "libvorbis", (root / "tone.ogg").string()});
        // Already an MP3, for the fake tools to hand over as their finished download; the Ogg file
        // above is what the real yt-dlp has to convert.
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=660:duration=3", "-c:a", "libmp3lame", (root / "found.mp3").string()});
        // 640 by 360, so that a cover that was not cropped shows up as one that is not square.
        ffmpeg({"-f", "lavfi", "-i", "color=c=blue:s=640x360:d=1", "-frames:v", "1", (root / "wide.png").string()});
        ffmpeg({"-f", "lavfi", "-i", "testsrc=s=300x300:d=1", "-frames:v", "1", (root / "cover.png").string()});
        server = std::make_unique<test::LoopbackHttpServer>([this](const SeenRequest& r) { return serve(r); });
    }
    void TearDown() override
    {
        // The server's handler uses this object and the files under root, so it has to stop before
        // the base class tears down.
        server.reset();
        RealToolsHarness::TearDown();
    }

    HttpReply serve(const SeenRequest& r)
    {
        const std::string origin = server->origin();
        // Two pages of one tone: a plain title, and one that yt-dlp and this program clean differently.
        for (const auto& [page, title, json_title] :
             {std::tuple{"/song.html", "Loopback Tone", "Loopback Tone"},
              std::tuple{"/odd.html", "Loopback: &quot;Tone&quot;?", R"(Loopback: \"Tone\"?)"}}) {
            if (r.target != page) continue;
            return {.body = R"(<!doctype html><html><head><title>)" + std::string(title) + R"(</title>
<script type="application/ld+json">{"@context":"https://schema.org","@type":"VideoObject","name":")" +
                            json_title + R"(",
"description":"A tone","contentUrl":")" +
                            origin + R"(/tone.ogg","thumbnailUrl":")" + origin + R"(/wide.png",
"uploadDate":"2024-05-01","duration":"PT3S"}</script></head><body></body></html>)",
                    .headers = {{"Content-Type", "text/html"}}};
        }
        if (r.target == "/track/sp1") {
            ++track_page_reads;
            return {.body = R"(<meta property="og:title" content="Spotify Song">
<meta property="og:description" content="Listen on Spotify. The Artist · The Album · Spotify Song · 2021">
<meta property="og:image" content=")" +
                            origin + cover_path + R"(">
<meta name="music:duration" content="3">)"};
        }
        for (const char* name : {"/tone.ogg", "/wide.png", "/cover.png"}) {
            if (r.target == name) return {.body = test::read_file(root / std::string(name).substr(1))};
        }
        return {.status = 404};
    }

    static std::string tag(const boost::json::value& probed, const char* name)
    {
        const auto* tags = probed.at("format").as_object().if_contains("tags");
        const auto* v = tags ? tags->as_object().if_contains(name) : nullptr;
        return v ? std::string(v->as_string()) : std::string("<none>");
    }
    static const boost::json::object* picture(const boost::json::value& probed)
    {
        for (const auto& s : probed.at("streams").as_array()) {
            if (s.at("codec_type").as_string() == "video") return &s.as_object();
        }
        return nullptr;
    }

    std::unique_ptr<test::LoopbackHttpServer> server;
    std::string cover_path = "/cover.png";
    std::atomic<int> track_page_reads = 0;
};

// A job without metadata runs Debian's yt-dlp once (through a wrapper that counts its runs); the
// metadata that run writes names the file by this program's rules.
TEST_F(RealDownloadTest, APageWithAToneBecomesAnMp3WithTagsAndASquareCover)
{
    const fs::path counted = root / "ytdlp-runs";
    write_fake_tool(folders.tools, "yt-dlp", "echo run >> '" + counted.string() + "'\nexec /usr/bin/yt-dlp \"$@\"");
    const std::tuple<const char*, const char*, const char*> pages[] = {
        {"/song.html", "Loopback Tone.mp3", "Loopback Tone"},
        {"/odd.html", "Loopback Tone.mp3", R"(Loopback: "Tone"?)"},
    };
    int n = 0;
    for (const auto& [page, name, title] : pages) {
        fs::remove(counted);
        const auto events = download("real1-" + std::to_string(n++), server->origin() + page, R"({"info":null})");
        ASSERT_EQ(events.back().at("stage").as_string(), "done") << page << " " << events.back().at("message").as_string();
        const fs::path file(std::string(events.back().at("file").as_string()));
        EXPECT_EQ(file.filename(), name) << page;
        EXPECT_EQ(test::read_file(counted), "run\n") << page;
        const auto probed = probe(file);
        EXPECT_EQ(probed.at("format").at("format_name").as_string(), "mp3");
        EXPECT_EQ(tag(probed, "title"), title) << page;
        // The "done" event names the track from the run's metadata, not from the file; no other event has one.
        const auto* track = events.back().as_object().if_contains("track");
        ASSERT_NE(track, nullptr) << page;
        EXPECT_EQ(track->at("title").as_string(), title) << page;
        EXPECT_EQ(track->at("thumbnail").as_string(), server->origin() + "/wide.png") << page;
        for (std::size_t i = 0; i + 1 < events.size(); ++i) EXPECT_FALSE(events[i].as_object().contains("track")) << page;
        const auto* cover = picture(probed);
        ASSERT_NE(cover, nullptr) << page;
        EXPECT_EQ(cover->at("codec_name").as_string(), "mjpeg");
        EXPECT_EQ(cover->at("width").as_int64(), cover->at("height").as_int64());  // cropped square
        fs::remove(file);
    }
}

TEST_F(RealDownloadTest, AnEditedTrackGetsItsNewTagsAndItsCover)
{
    fs::remove(folders.tools / "yt-dlp");
    const std::string cover = server->origin() + "/cover.png";
    const auto events = download("real2", server->origin() + "/song.html",
                                 R"({"edited":true,"info":{"source":"other","url":"u","title":"New","artist":"Me","album":"",)"
                                 R"("year":"","thumbnail":")" +
                                     cover + R"(","duration":3}})");
    ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
    EXPECT_EQ(events.back().at("message").as_string(), "");
    EXPECT_EQ(events[events.size() - 2].at("stage").as_string(), "tagging");
    const auto probed = probe(std::string(events.back().at("file").as_string()));
    EXPECT_EQ(tag(probed, "title"), "New");
    EXPECT_EQ(tag(probed, "artist"), "Me");
    // The request's track, as edited, is the one the "done" event reports.
    EXPECT_EQ(boost::json::serialize(events.back().at("track")), R"({"title":"New","artist":"Me","thumbnail":")" + cover + "\"}");
    EXPECT_NE(picture(probed), nullptr);
}

TEST_F(RealDownloadTest, ASpotifyJobIsTaggedWithTheSpotifyMetadataAndCover)
{
    set_env("TUNELIFT_SPOTIFY_ORIGIN", server->origin());
    // The fake YouTube lists the song's own upload, which "downloads" as this audio.
    write_fake_tool(folders.tools, "yt-dlp", "exec /usr/bin/python3 '" TUNELIFT_FAKES_DIR "/fake_youtube.py' \"$@\"");
    set_env("FAKE_YOUTUBE_MP3", (root / "found.mp3").string());
    set_env("FAKE_YOUTUBE_CASE", (root / "case.json").string());
    std::ofstream(root / "case.json") << R"({"name":"song","track":{},"right":[],
        "music":[{"id":"songUpload1","title":"Spotify Song"}],
        "search":[{"id":"songUpload1","title":"Spotify Song","duration":3,"channel":"The Artist - Topic"}],
        "videos":{"songUpload1":{"title":"Spotify Song","duration":3,"channel":"The Artist - Topic","artist":"The Artist",
                                 "description":"Provided to YouTube","comment":"a video's comment"}}})";
    const auto events = download("sp", "https://open.spotify.com/track/sp1", R"({"info":null})");
    ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
    EXPECT_EQ(events.back().at("message").as_string(), "");
    std::vector<std::string> order;
    for (const auto& e : events)
        order.push_back(std::string(e.at("stage").as_string()) + " " + std::string(e.at("message").as_string()));
    EXPECT_EQ(order, (std::vector<std::string>{"downloading @m_spotify_read", "downloading @m_searching",
                                               "downloading @m_downloading", "converting ", "tagging @m_tagging", "done "}));
    const auto probed = probe(std::string(events.back().at("file").as_string()));
    EXPECT_EQ(tag(probed, "title"), "Spotify Song");
    EXPECT_EQ(tag(probed, "artist"), "The Artist");
    EXPECT_EQ(tag(probed, "album"), "The Album");
    const auto* cover = picture(probed);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->at("disposition").at("attached_pic").as_int64(), 1);
    EXPECT_EQ(cover->at("tags").at("comment").as_string(), "Cover (front)");

    // A cover that cannot be fetched: tagged without it, and said so.
    cover_path = "/missing.png";
    const auto without = download("sp2", "https://open.spotify.com/track/sp1", R"({"info":null})");
    EXPECT_EQ(without.back().at("message").as_string(), "@w_cover_download");
    EXPECT_EQ(picture(probe(std::string(without.back().at("file").as_string()))), nullptr);
}

// A list's tracks: an album's with its album artist, n/N and the album's cover, its page never read;
// a Spotify playlist's with the album, year and cover its own page gives and no number; a playlist
// entry of a link of its own (Debian's yt-dlp) with n/N, and the year and picture its run's metadata
// gives where the listing gave none. With list_folder each goes to its list's folder.
TEST_F(RealDownloadTest, AListsTracksCarryTheirAlbumArtistNumberAndCover)
{
    set_env("TUNELIFT_SPOTIFY_ORIGIN", server->origin());
    write_fake_tool(folders.tools, "yt-dlp", "exec /usr/bin/python3 '" TUNELIFT_FAKES_DIR "/fake_youtube.py' \"$@\"");
    set_env("FAKE_YOUTUBE_MP3", (root / "found.mp3").string());
    set_env("FAKE_YOUTUBE_CASE", (root / "case.json").string());
    std::ofstream(root / "case.json") << R"({"name":"song","track":{},"right":[],
        "music":[{"id":"songUpload1","title":"Spotify Song"}],
        "search":[{"id":"songUpload1","title":"Spotify Song","duration":3,"channel":"The Artist - Topic"}],
        "videos":{"songUpload1":{"title":"Spotify Song","duration":3,"channel":"The Artist - Topic","artist":"The Artist"}}})";
    const auto info = [](const std::string& source, const std::string& album, const std::string& year, const std::string& cover) {
        return R"("info":{"source":")" + source + R"(","url":"u","title":"Spotify Song","artist":"The Artist","album":")" + album +
               R"(","year":")" + year + R"(","thumbnail":")" + cover + R"(","duration":3})";
    };
    struct Case {
        const char* name;
        std::string url;
        std::string extra;
        fs::path file;
        std::map<std::string, std::string> tags;  // "<none>" where there must be none
        int page_reads;
    };
    const std::string cover = server->origin() + "/cover.png";
    const Case cases[] = {
        {.name = "album track",
         .url = "https://open.spotify.com/track/sp1",
         .extra = "{" + info("spotify", "Blue", "2019", cover) +
                  R"(,"list":{"kind":"album","name":"Blue","artist":"The Band","position":2,"count":4},"list_folder":true})",
         .file = out_dir / "The Band" / "Blue" / "The Artist - Spotify Song.mp3",
         .tags = {{"album", "Blue"}, {"album_artist", "The Band"}, {"track", "2/4"}, {"date", "2019"}},
         .page_reads = 0},
        {.name = "Spotify playlist track",
         .url = "https://open.spotify.com/track/sp1",
         .extra = "{" + info("spotify", "", "", "") +
                  R"(,"list":{"kind":"playlist","name":"Mix","artist":"","position":3,"count":5},"list_folder":true})",
         .file = out_dir / "Mix" / "The Artist - Spotify Song.mp3",
         .tags = {{"album", "The Album"}, {"album_artist", "<none>"}, {"track", "<none>"}, {"date", "2021"}},
         .page_reads = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        track_page_reads = 0;
        const auto events = download(c.name, c.url, c.extra);
        ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
        EXPECT_EQ(events.back().at("message").as_string(), "");
        EXPECT_EQ(fs::path(std::string(events.back().at("file").as_string())), c.file);
        const auto probed = probe(c.file);
        for (const auto& [key, value] : c.tags) EXPECT_EQ(tag(probed, key.c_str()), value) << key;
        EXPECT_NE(picture(probed), nullptr);
        EXPECT_EQ(track_page_reads, c.page_reads);
    }

    // A playlist's entry with a link of its own: its number, its own title, the run's year and picture.
    fs::remove(folders.tools / "yt-dlp");  // Debian's, on the PATH
    const auto events = download("entry", server->origin() + "/song.html",
                                 "{" + info("other", "", "", "") +
                                     R"(,"list":{"kind":"playlist","name":"Mix","artist":"","position":1,"count":5}})");
    ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
    EXPECT_EQ(events[events.size() - 2].at("stage").as_string(), "tagging");
    const auto probed = probe(std::string(events.back().at("file").as_string()));
    EXPECT_EQ(tag(probed, "track"), "1/5");
    EXPECT_EQ(tag(probed, "title"), "Spotify Song");
    EXPECT_EQ(tag(probed, "date"), "2024");
    EXPECT_NE(picture(probed), nullptr);
}

// yt-dlp's MP3 has no tags or picture: the job writes both, from the request's metadata or, without
// it, from the metadata the run wrote.
TEST_F(RealDownloadTest, TheJobWritesTheTagsAndCoverFromTheRequestOrTheRun)
{
    const std::string thumbnail = server->origin() + "/wide.png";
    const std::pair<std::string, std::string> cases[] = {
        // the request's info, the run's metadata
        {R"({"source":"youtube","url":"u","title":"Plain","artist":"Singer","album":"LP","year":"2020","thumbnail":")" + thumbnail +
             R"(","duration":3})",
         ""},
        {"null", R"(,"info":{"title":"Plain","artist":"Singer","album":"LP","release_year":2020,"thumbnail":")" + thumbnail +
                     R"(","duration":3.4})"},
    };
    int n = 0;
    for (const auto& [info, run] : cases) {
        plan(R"([{"copy":")" + (root / "found.mp3").string() + "\"" + run + "}]");
        const auto events =
            download("noembed" + std::to_string(n++), "https://www.youtube.com/watch?v=abc", R"({"info":)" + info + "}");
        ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
        EXPECT_EQ(events.back().at("message").as_string(), "");
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2].at("stage").as_string(), "tagging");
        ASSERT_EQ(runs().size(), 1u);
        EXPECT_FALSE(has_flag(runs()[0], "--embed-metadata"));
        const fs::path file(std::string(events.back().at("file").as_string()));
        EXPECT_EQ(file, out_dir / "Singer - Plain.mp3") << info;
        const auto probed = probe(file);
        EXPECT_EQ(tag(probed, "title"), "Plain");
        EXPECT_EQ(tag(probed, "artist"), "Singer");
        EXPECT_EQ(tag(probed, "album"), "LP");
        EXPECT_EQ(tag(probed, "date"), "2020");
        const auto* cover = picture(probed);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->at("codec_name").as_string(), "mjpeg");
        EXPECT_EQ(cover->at("width").as_int64(), cover->at("height").as_int64());  // the wide thumbnail, cropped square
        fs::remove(file);
    }
}

// A page holding three recordings is a playlist to yt-dlp even with --no-playlist: the job stops at
// its first entry and says so, whether the page was looked up (its title as the metadata, which
// once made the three downloads overwrite each other) or not (once three downloads and the last
// kept). Nothing is downloaded or saved.
TEST_F(RealDownloadTest, APageOfSeveralRecordingsIsRefusedNotCutToOne)
{
    const test::RecordingsPage page(root / "media");
    fs::remove(folders.tools / "yt-dlp");  // Debian's, on the PATH
    const char* infos[] = {
        R"({"info":null})",
        R"({"info":{"source":"other","url":"u","title":"Album","artist":"","album":"","year":"","thumbnail":"","duration":0}})"};
    int n = 0;
    for (const char* info : infos) {
        SCOPED_TRACE(info);
        const auto events = download("several" + std::to_string(n++), page.link(), info);
        EXPECT_EQ(events.back().at("stage").as_string(), "error");
        EXPECT_EQ(events.back().at("message").as_string(), "@several_recordings");
        EXPECT_TRUE(fs::is_empty(out_dir));
    }
}

// yt-dlp leaves a half-converted file under the final name when its ffmpeg fails, and yt-dlp's
// later runs take a file under that name as done. Only a run that succeeded and left an MP3 that
// ffprobe (or, without it, ffmpeg) reads as audio with a duration counts.
TEST_F(RealDownloadTest, OnlyAReadableMp3FromASuccessfulRunIsDone)
{
    {
        std::ifstream in(root / "found.mp3", std::ios::binary);
        std::string half(2000, '\0');
        in.read(half.data(), static_cast<std::streamsize>(half.size()));
        std::ofstream(root / "half.mp3", std::ios::binary) << half;
    }
    const std::string good = (root / "found.mp3").string(), half = (root / "half.mp3").string();
    const std::string conversion_failed =
        R"("stderr":"ERROR: Postprocessing: audio conversion failed: Conversion failed!\n","exit":1)";
    struct Case {
        const char* name;
        std::string plan;
        bool ffprobe;  // else ffmpeg alone reads the file
        std::size_t runs;
        const char* final_event;
    };
    const Case cases[] = {
        {"a good MP3", R"([{"copy":")" + good + R"("}])", true, 1, "done"},
        {"a good MP3, read by ffmpeg alone", R"([{"copy":")" + good + R"("}])", false, 1, "done"},
        {"stopped after --max-downloads", R"([{"copy":")" + good + R"(","exit":101}])", true, 1, "done"},
        {"garbage from a run that exited normally", R"([{"write":["{stem}.mp3"]}])", true, 1, "error @mp3_failed"},
        {"garbage, read by ffmpeg alone", R"([{"write":["{stem}.mp3"]}])", false, 1, "error @mp3_failed"},
        // A failed run's file is not taken.
        {"a failed conversion's half file", R"([{"copy":")" + half + R"(",)" + conversion_failed + "}]", true, 1,
         "error @ytdlp_failed|Postprocessing: audio conversion failed: Conversion failed!"},
        {"a failed run's whole file", R"([{"copy":")" + good + R"(",)" + conversion_failed + "}]", true, 1,
         "error @ytdlp_failed|Postprocessing: audio conversion failed: Conversion failed!"},
    };
    int n = 0;
    for (const auto& c : cases) {
        if (c.ffprobe) {
            set_path({bin_on_path, "/usr/bin", "/bin"});
        } else {
            set_path({bin_on_path});
            fs::create_directories(folders.tools);
            std::error_code ec;
            fs::create_symlink("/usr/bin/ffmpeg", folders.tools / "ffmpeg", ec);
        }
        plan(c.plan);
        const auto events = download("mp3check" + std::to_string(n++), "https://example.com/a");
        const auto& last = events.back();
        const std::string message(last.at("message").as_string());
        EXPECT_EQ(std::string(last.at("stage").as_string()) + (message.empty() ? "" : " " + message), c.final_event) << c.name;
        EXPECT_EQ(runs().size(), c.runs) << c.name;
        if (last.at("stage").as_string() == "done") {
            // The audio as the run left it, in the job's tags.
            const auto got = test::read_file(std::string(last.at("file").as_string()));
            EXPECT_TRUE(audio_of(got) == audio_of(test::read_file(good)) && got.ends_with("\xFF")) << c.name;
        }
    }
}

// A work folder that may be a file system of its own: the mount namespace is had before the
// fixture's runtime and server start their threads.
class RealDownloadOnAFullDiskTest : public RealDownloadTest {
protected:
    void SetUp() override
    {
        own_namespace = test::own_mount_namespace();
        RealDownloadTest::SetUp();
    }
    bool own_namespace = false;
};

// A full disk under the work folder is no fault of the link: the job says the disk is full and
// names the folder, after one run. Debian's yt-dlp says "[Errno 28] No space left on device" when
// its metadata file or its download runs out of room. Its conversion that runs out of room ends
// with exit code 0 (Debian's ffmpeg does) and an MP3 cut short, and says nothing. Another ffmpeg
// makes yt-dlp say only its last words, "Conversion failed!", and leave the part it wrote: the fake
// yt-dlp does that, its part taking the last 2 MiB left.
TEST_F(RealDownloadOnAFullDiskTest, AFullWorkFolderIsToldAsAFullDiskNamingIt)
{
    if (!own_namespace) GTEST_SKIP() << "no mount namespace of our own (the tests run as root)";
    const auto mounted = test::Tmpfs::mount(folders.work, {.size = "4m"});
    ASSERT_TRUE(mounted) << "cannot mount a tmpfs";
    constexpr std::uintmax_t kPart = 2 * 1024 * 1024;
    const fs::path part = root / "part.mp3";
    std::ofstream(part, std::ios::binary) << std::string(kPart, 'p');
    const std::string real = "exec /usr/bin/yt-dlp \"$@\"";
    const std::string fake = "exec /usr/bin/python3 '" TUNELIFT_FAKES_DIR "/fake_ytdlp.py' \"$@\"";
    plan(R"([{"copy":")" + part.string() +
         R"(","stderr":"ERROR: Postprocessing: audio conversion failed: Conversion failed!\n","exit":1}])");
    struct Case {
        const char* what;
        std::string ytdlp;
        const char* extra;     // the request's fields
        std::uintmax_t leave;  // the room left when the run starts
    };
    const Case cases[] = {
        {.what = "Debian's yt-dlp writing the page's metadata", .ytdlp = real, .extra = R"({"info":null})", .leave = 0},
        {.what = "Debian's yt-dlp downloading the audio", .ytdlp = real, .extra = "", .leave = 0},
        {.what = "the fake yt-dlp converting", .ytdlp = fake, .extra = "", .leave = kPart},
        // Room for the download but not its MP3 at 320 kb/s (about 120 KiB): yt-dlp says nothing.
        {.what = "Debian's yt-dlp converting", .ytdlp = real, .extra = R"({"quality":"320"})", .leave = 64 * 1024},
    };
    const fs::path counted = root / "ytdlp-runs";
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(counted);
        mounted->fill(c.leave);
        write_fake_tool(folders.tools, "yt-dlp", "echo run >> '" + counted.string() + "'\n" + c.ytdlp);
        const auto events = download("full" + std::to_string(n++), server->origin() + "/song.html", c.extra);
        EXPECT_EQ(events.back().at("stage").as_string(), "error");
        EXPECT_EQ(events.back().at("message").as_string(), "@disk_full|" + folders.work.string());
        EXPECT_EQ(test::read_file(counted), "run\n");
    }
}

}  // namespace
}  // namespace tunelift
