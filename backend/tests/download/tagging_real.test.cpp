// The tags of a finished MP3, written in process and read back with another reader (mutagen, through
// support/read_tags.py), with Debian's real ffmpeg and yt-dlp: every job's file holds the tags it
// was given and nothing else it had, in the ID3v2 version asked, with room to grow, a Latin-1 ID3v1
// record and a front cover that is a baseline JPEG, square when asked, of at most 1200 px a side.
#include "download/tagging.hpp"
#include "support/http_server.hpp"
#include "support/real_tools_harness.hpp"
#include "tools/checksums.hpp"

#include <boost/asio/this_coro.hpp>
#include <boost/json/parse.hpp>

#include <taglib/apetag.h>
#include <taglib/mpegfile.h>

namespace tunelift {
namespace {
namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace json = boost::json;

std::string hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// A frame's name as the tests list them: its id, and a TXXX's description after a colon.
std::string key_of(const json::value& frame)
{
    const std::string id(frame.at("id").as_string());
    return id == "TXXX" ? id + ":" + std::string(frame.at("desc").as_string()) : id;
}

std::multiset<std::string> keys_of(const json::value& tags)
{
    std::multiset<std::string> keys;
    for (const auto& f : tags.at("v2").at("frames").as_array()) keys.insert(key_of(f));
    return keys;
}

// The one frame of that name; a null value when there is none.
json::value frame_of(const json::value& tags, const std::string& key)
{
    for (const auto& f : tags.at("v2").at("frames").as_array()) {
        if (key_of(f) == key) return f;
    }
    return nullptr;
}

json::array texts(std::initializer_list<std::string> values)
{
    json::array out;
    for (const auto& v : values) out.emplace_back(v);
    return out;
}

class TaggingRealTest : public test::RealToolsHarness {
protected:
    void SetUp() override
    {
        RealToolsHarness::SetUp();
        // An m4a as YouTube serves audio, and an MP3 of it.
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a", "aac", (root / "tone.m4a").string()});
        ffmpeg({"-i", (root / "tone.m4a").string(), "-c:a", "libmp3lame", (root / "plain.mp3").string()});
        const std::pair<const char*, const char*> pictures[] = {
            {"cover.png", "300x300"}, {"cover.webp", "300x300"}, {"cover.gif", "300x300"},
            {"wide.jpg", "1280x720"}, {"big.png", "2000x2000"},  {"square.jpg", "640x640"},
        };
        for (const auto& [name, size] : pictures) {
            ffmpeg({"-f", "lavfi", "-i", std::string("testsrc=s=") + size + ":d=1", "-frames:v", "1", (root / name).string()});
        }
        // A private video of the user's (its one frame 160x90), and an HLS playlist naming it, padded
        // past the 500 bytes a cover must have: ffmpeg, left to tell a file's format by its content,
        // takes the playlist for a stream and opens the video.
        ffmpeg(
            {"-f", "lavfi", "-i", "color=c=red:s=160x90:d=1", "-frames:v", "1", "-c:v", "mjpeg", (root / "private.mkv").string()});
        playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n" + std::string(600, '#') +
                   "\n#EXTINF:1.0,\n" + (root / "private.mkv").string() + "\n#EXT-X-ENDLIST\n";
        server = std::make_unique<test::LoopbackHttpServer>([this](const test::SeenRequest& r) { return serve(r); });
    }
    void TearDown() override
    {
        server.reset();
        RealToolsHarness::TearDown();
    }

    test::HttpReply serve(const test::SeenRequest& r)
    {
        if (r.target == "/page.html") {
            const std::string origin = server->origin();
            return {.body = R"(<!doctype html><html><head><title>Page</title>
<script type="application/ld+json">{"@context":"https://schema.org","@type":"VideoObject","name":"Sơn Tùng – Beyoncé",
"description":"A tone","contentUrl":")" +
                            origin + R"(/tone.m4a","thumbnailUrl":")" + origin + thumbnail_path + R"(",
"uploadDate":"2024-05-01","duration":"PT3S"}</script></head><body></body></html>)",
                    .headers = {{"Content-Type", "text/html"}}};
        }
        if (r.target.starts_with("/playlist.")) return {.body = playlist};
        const fs::path file = root / r.target.substr(1);
        if (r.target.find('/', 1) == std::string::npos && fs::is_regular_file(file)) return {.body = test::read_file(file)};
        return {.status = 404};
    }

    // The file's tags as mutagen reads them (support/read_tags.py).
    json::value read_tags(const fs::path& mp3)
    {
        ToolCommand cmd{.name = "python3",
                        .program = "/usr/bin/python3",
                        .args = {TUNELIFT_SOURCE_DIR "/backend/tests/support/read_tags.py", mp3.string()}};
        const auto ran = test::run_sync([&] { return run_tool(cmd); });
        EXPECT_TRUE(ran && ran->status.success()) << (ran ? ran->err : ran.error().text);
        return json::parse(ran && ran->status.success() ? ran->out : R"({"v2":null})");
    }

    // post_process on a copy of `mp3`, as the job would run it.
    std::pair<PostProcessed, fs::path> post_process_copy(const fs::path& mp3, bool spotify, const TrackInfo& metadata,
                                                         const DownloadReq& req, TagExtras extras = {}, bool cancelled = false)
    {
        const fs::path job_dir = root / ("job" + std::to_string(++jobs));
        fs::create_directories(job_dir);
        const fs::path file = job_dir / "track.mp3";
        fs::copy_file(mp3, file);
        auto result = test::run_sync([&]() -> asio::awaitable<PostProcessed> {
            auto pair = make_cancel_pair(co_await asio::this_coro::executor);
            if (cancelled) pair.sender.fire();
            JobContext job{.id = "t", .tools_dir = folders.tools, .job_dir = job_dir, .events = events, .cancel = pair.signal};
            co_return co_await post_process(job, file, spotify, metadata, req, extras);
        });
        return {result, file};
    }

    // A finished post_process's warning; the test fails on a cancellation.
    static std::string warning_of(const PostProcessed& processed)
    {
        EXPECT_TRUE(std::holds_alternative<std::string>(processed));
        return std::holds_alternative<std::string>(processed) ? std::get<std::string>(processed) : "cancelled";
    }

    std::unique_ptr<test::LoopbackHttpServer> server;
    std::string thumbnail_path = "/cover.png";  // the page's thumbnail
    std::string playlist;
    int jobs = 0;
};

// The file yt-dlp leaves for a Spotify job's YouTube recording may carry the video's own tags (here
// ID3v2 and ID3v1 as ffmpeg writes them, and an APE tag); the job's file keeps none of them, only the
// Spotify tags and cover, each text in Latin-1 where it fits, else UTF-16 (2.3) or UTF-8 (2.4).
TEST_F(TaggingRealTest, ASpotifyJobsFileHoldsItsOwnTagsAloneInTheVersionAsked)
{
    const fs::path youtube = root / "youtube.mp3";
    ffmpeg({"-i", (root / "tone.m4a").string(), "-c:a", "libmp3lame", "-write_id3v1", "1", "-metadata", "title=Video title",
            "-metadata", "artist=Some Channel", "-metadata", "date=20240501", "-metadata", "comment=https://youtu.be/x",
            "-metadata", "purl=https://youtu.be/x", "-metadata", "description=Subscribe!", youtube.string()});
    {
        TagLib::MPEG::File file(youtube.c_str());
        file.APETag(true)->setTitle("From APE");
        ASSERT_TRUE(file.save(TagLib::MPEG::File::APE, TagLib::File::StripNone));
    }
    ASSERT_TRUE(read_tags(youtube).at("ape").as_bool());

    struct Case {
        TrackInfo track;
        bool v24;
        int encoding;  // of the title and artist: 0 Latin-1, 1 UTF-16, 3 UTF-8
        std::string v1_title, v1_artist;
    };
    const std::string cover = server->origin() + "/cover.png";
    const std::string url = "https://open.spotify.com/track/abc";
    const std::string long_title = "A Title Longer Than Thirty Bytes Of Latin-1";
    const Case cases[] = {
        {{.url = url, .title = "Halo", .artist = "Beyoncé", .album = "I Am", .year = "2008", .thumbnail = cover},
         false,
         0,
         "Halo",
         "Beyonc\xE9"},
        {{.url = url, .title = "Lạc Trôi", .artist = "Sơn Tùng M-TP", .album = "", .year = "", .thumbnail = cover},
         false,
         1,
         "Lac Tr\xF4i",
         "Son T\xF9ng M-TP"},
        {{.url = url, .title = "Lạc Trôi", .artist = "Sơn Tùng M-TP", .album = "", .year = "", .thumbnail = cover},
         true,
         3,
         "Lac Tr\xF4i",
         "Son T\xF9ng M-TP"},
        {{.url = url, .title = "感電", .artist = "米津玄師", .album = "STRAY SHEEP", .year = "2020", .thumbnail = cover},
         false,
         1,
         "gan dian",
         "mi jin xuan shi"},
        {{.url = url, .title = long_title, .artist = "米津玄師", .album = "STRAY SHEEP", .year = "2020", .thumbnail = cover},
         true,
         3,
         "A Title Longer Than Thirty Byt",
         "mi jin xuan shi"},
    };
    for (const auto& c : cases) {
        const std::string name = c.track.title + (c.v24 ? " (2.4)" : " (2.3)");
        const auto [processed, file] = post_process_copy(youtube, true, c.track, DownloadReq{.url = url, .id3v24 = c.v24});
        EXPECT_EQ(warning_of(processed), "") << name;
        const auto tags = read_tags(file);
        ASSERT_TRUE(tags.at("v2").is_object()) << name;
        EXPECT_EQ(tags.at("v2").at("version").as_int64(), c.v24 ? 4 : 3) << name;
        EXPECT_GE(tags.at("v2").at("padding").as_int64(), 1024) << name;

        // Nothing else: no description, synopsis, purl, encoder, the video's comment or its APE tag.
        std::multiset<std::string> expected{"TIT2", "TPE1", "APIC", "COMM"};
        if (!c.track.album.empty()) expected.insert("TALB");
        if (!c.track.year.empty()) expected.insert(c.v24 ? "TDRC" : "TYER");
        EXPECT_EQ(keys_of(tags), expected) << name;
        EXPECT_FALSE(tags.at("ape").as_bool()) << name;
        EXPECT_EQ(frame_of(tags, "TIT2").at("text"), texts({c.track.title})) << name;
        EXPECT_EQ(frame_of(tags, "TIT2").at("encoding").as_int64(), c.encoding) << name;
        EXPECT_EQ(frame_of(tags, "TPE1").at("text"), texts({c.track.artist})) << name;
        EXPECT_EQ(frame_of(tags, "TPE1").at("encoding").as_int64(), c.encoding) << name;
        if (!c.track.year.empty()) {
            EXPECT_EQ(frame_of(tags, c.v24 ? "TDRC" : "TYER").at("text"), texts({c.track.year})) << name;
        }

        const auto comm = frame_of(tags, "COMM");
        EXPECT_EQ(comm.at("lang"), "eng") << name;
        EXPECT_EQ(comm.at("desc"), "") << name;
        EXPECT_EQ(comm.at("text"), texts({url})) << name;
        const auto apic = frame_of(tags, "APIC");
        EXPECT_EQ(apic.at("type").as_int64(), 3) << name;  // front cover
        EXPECT_EQ(apic.at("mime"), "image/jpeg") << name;
        EXPECT_EQ(apic.at("desc"), "") << name;
        EXPECT_EQ(apic.at("picture"), (json::object{{"width", 300}, {"height", 300}, {"marker", "SOF0"}})) << name;

        // One ID3v1 record, the job's own in Latin-1; the video's raw UTF-8 one is gone.
        EXPECT_EQ(tags.at("v1_records").as_int64(), 1) << name;
        const auto& v1 = tags.at("v1");
        EXPECT_EQ(v1.at("title"), json::value(hex(c.v1_title))) << name;
        EXPECT_EQ(v1.at("artist"), json::value(hex(c.v1_artist))) << name;
        EXPECT_EQ(v1.at("year"), json::value(hex(c.track.year))) << name;
        EXPECT_EQ(v1.at("genre").as_int64(), 255) << name;
    }

    // A cancellation given before the cover arrives ends it as cancelled.
    const auto cancelled = post_process_copy(youtube, true, cases[0].track, DownloadReq{}, {}, true).first;
    EXPECT_TRUE(std::holds_alternative<Cancelled>(cancelled));
}

// An album's track of two credited artists, with synced lyrics and its loudness: the list of
// artists one by one beside the credit, the album artist and n/N, both lyrics frames and ReplayGain's
// two texts. A credit without a list ("Tyler, The Creator") is never split into one.
TEST_F(TaggingRealTest, AnAlbumTrackCarriesItsArtistsNumberLyricsAndLoudness)
{
    const TagExtras extras{.lyrics = Lyrics{.text = "[00:01.00]Một\n[00:02.50]二", .synced = {{1000, "Một"}, {2500, "二"}}},
                           .loudness = Loudness{.gain_db = -3.2, .peak = 0.988553}};
    const DownloadReq album{
        .list = ListPlace{.kind = ListKind::album, .name = "Album", .artist = "Album Artist", .position = 3, .count = 12}};
    for (const bool v24 : {false, true}) {
        auto req = album;
        req.id3v24 = v24;
        const TrackInfo track{
            .url = "https://youtu.be/x", .title = "Song", .artist = "Ann, Bob", .album = "Album", .artists = {"Ann", "Bob"}};
        const auto [processed, file] = post_process_copy(root / "plain.mp3", false, track, req, extras);
        EXPECT_EQ(warning_of(processed), "");
        const auto tags = read_tags(file);
        EXPECT_EQ(keys_of(tags), (std::multiset<std::string>{"TIT2", "TPE1", "TXXX:ARTISTS", "TALB", "TPE2", "TRCK", "COMM", "USLT",
                                                             "SYLT", "TXXX:REPLAYGAIN_TRACK_GAIN", "TXXX:REPLAYGAIN_TRACK_PEAK"}))
            << v24;
        EXPECT_EQ(frame_of(tags, "TPE1").at("text"), texts({"Ann, Bob"}));
        EXPECT_EQ(frame_of(tags, "TXXX:ARTISTS").at("text"), texts({"Ann", "Bob"}));
        EXPECT_EQ(frame_of(tags, "TPE2").at("text"), texts({"Album Artist"}));
        EXPECT_EQ(frame_of(tags, "TRCK").at("text"), texts({"3/12"}));
        EXPECT_EQ(frame_of(tags, "USLT").at("lang"), "eng");
        EXPECT_EQ(frame_of(tags, "USLT").at("text"), texts({extras.lyrics->text}));
        const auto sylt = frame_of(tags, "SYLT");
        EXPECT_EQ(sylt.at("lang"), "eng");
        EXPECT_EQ(sylt.at("format").as_int64(), 2);  // milliseconds
        EXPECT_EQ(sylt.at("text"), json::parse(R"([["Một",1000],["二",2500]])"));
        EXPECT_EQ(frame_of(tags, "TXXX:REPLAYGAIN_TRACK_GAIN").at("text"), texts({"-3.20 dB"}));
        EXPECT_EQ(frame_of(tags, "TXXX:REPLAYGAIN_TRACK_PEAK").at("text"), texts({"0.988553"}));
    }

    const TrackInfo one{.title = "Song", .artist = "Tyler, The Creator"};
    const auto [processed, file] = post_process_copy(root / "plain.mp3", false, one, DownloadReq{.url = "https://youtu.be/y"});
    EXPECT_EQ(warning_of(processed), "");
    EXPECT_EQ(keys_of(read_tags(file)), (std::multiset<std::string>{"TIT2", "TPE1", "COMM"}));
}

// The cover is the picture made a baseline JPEG of at most 1200 px a side, cropped to a centred
// square when asked whatever its format; a square baseline JPEG small enough goes in as it came. An
// address that answers with the HLS playlist gives no cover, not a frame of the private video.
TEST_F(TaggingRealTest, TheCoverIsABaselineJpegSquareWhenAskedAndNoLargerThan1200)
{
    struct Case {
        const char* path;
        bool crop;
        bool spotify;
        int width, height;  // 0: no cover
        const char* warning;
    };
    const Case cases[] = {
        {"/wide.jpg", true, false, 720, 720, ""},
        {"/wide.jpg", false, false, 1200, 675, ""},
        {"/big.png", false, false, 1200, 1200, ""},
        {"/cover.webp", true, true, 300, 300, ""},
        {"/cover.gif", false, false, 0, 0, "@w_cover_download"},
        {"/square.jpg", true, true, 640, 640, ""},
        {"/playlist.jpg", false, true, 0, 0, "@w_cover_download"},
        {"/playlist.png", true, false, 0, 0, "@w_cover_download"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.path) + (c.crop ? " cropped" : "");
        const TrackInfo track{.title = "Song", .artist = "Band", .thumbnail = server->origin() + c.path};
        const auto [processed, file] = post_process_copy(root / "plain.mp3", c.spotify, track, DownloadReq{.crop_thumb = c.crop});
        EXPECT_EQ(warning_of(processed), c.warning) << name;
        const auto apic = frame_of(read_tags(file), "APIC");
        if (c.width == 0) {
            EXPECT_TRUE(apic.is_null()) << name;
            continue;
        }
        ASSERT_TRUE(apic.is_object()) << name;
        EXPECT_EQ(apic.at("picture"), (json::object{{"width", c.width}, {"height", c.height}, {"marker", "SOF0"}})) << name;
    }
    // The square JPEG went in byte for byte.
    const TrackInfo track{.title = "Song", .thumbnail = server->origin() + "/square.jpg"};
    const auto [processed, file] = post_process_copy(root / "plain.mp3", true, track, DownloadReq{});
    EXPECT_EQ(frame_of(read_tags(file), "APIC").at("sha256"), json::value(*sha256_file(root / "square.jpg")));
}

// An edited track's tags are the request's, every one of them: a field the user emptied has no
// frame and is empty in the ID3v1 record, whatever the file had.
TEST_F(TaggingRealTest, AnEditedTracksEmptiedFieldsAreEmptyInTheFile)
{
    const fs::path tagged = root / "tagged.mp3";
    ffmpeg({"-i", (root / "tone.m4a").string(), "-c:a", "libmp3lame", "-write_id3v1", "1", "-metadata", "title=Page", "-metadata",
            "artist=127.0.0.1:8080", "-metadata", "album=Site album", "-metadata", "date=20240501", tagged.string()});
    const TrackInfo page{.url = "http://127.0.0.1:8080/page.html",
                         .title = "Page",
                         .artist = "127.0.0.1:8080",
                         .album = "Site album",
                         .year = "2024"};
    struct Case {
        TrackInfo edited;
        std::multiset<std::string> frames;
        const char* v1_artist;
        const char* v1_year;
    };
    const Case cases[] = {
        {{.url = page.url, .title = "New"}, {"TIT2", "COMM"}, "", ""},
        {{.url = page.url, .title = "New", .artist = "Me", .year = "1999"}, {"TIT2", "TPE1", "TYER", "COMM"}, "Me", "1999"},
    };
    for (const auto& c : cases) {
        const DownloadReq req{.info = c.edited, .edited = true};
        const auto [processed, file] = post_process_copy(tagged, false, page, req);
        EXPECT_EQ(warning_of(processed), "") << c.edited.artist;
        const auto tags = read_tags(file);
        EXPECT_EQ(keys_of(tags), c.frames) << c.edited.artist;
        EXPECT_EQ(frame_of(tags, "TIT2").at("text"), texts({"New"}));
        EXPECT_EQ(tags.at("v1").at("title"), json::value(hex("New")));
        EXPECT_EQ(tags.at("v1").at("artist"), json::value(hex(c.v1_artist)));
        EXPECT_EQ(tags.at("v1").at("album"), "");
        EXPECT_EQ(tags.at("v1").at("year"), json::value(hex(c.v1_year)));
    }
}

// A plain link through Debian's yt-dlp with this program's arguments (the square crop asked): the
// tags come from the run's metadata, the page's address is the comment, the thumbnail the cover, a
// JPEG one cropped too, and the loudness the MP3 check measured; nothing of yt-dlp's own embedding
// (no description, synopsis or purl, the cover's description). A thumbnail that is the HLS playlist
// is no cover.
TEST_F(TaggingRealTest, APlainLinksMp3IsTaggedFromTheRunsMetadata)
{
    fs::remove(folders.tools / "yt-dlp");  // Debian's, from the PATH
    fs::create_symlink("/usr/bin/ffprobe", folders.tools / "ffprobe");
    const std::pair<const char*, int> cases[] = {{"/wide.jpg", 720}, {"/cover.png", 300}, {"/playlist.jpg", 0}};
    int n = 0;
    for (const auto& [path, side] : cases) {
        const bool cover = side > 0;
        thumbnail_path = path;
        const auto events = download("plain" + std::to_string(n++), server->origin() + "/page.html", R"({"info":null})");
        ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
        EXPECT_EQ(events.back().at("message").as_string(), cover ? "" : "@w_cover_download") << path;
        const fs::path file(std::string(events.back().at("file").as_string()));
        const auto tags = read_tags(file);
        EXPECT_GE(tags.at("v2").at("padding").as_int64(), 1024) << path;
        std::multiset<std::string> expected{"TIT2", "TYER", "COMM", "TXXX:REPLAYGAIN_TRACK_GAIN", "TXXX:REPLAYGAIN_TRACK_PEAK"};
        if (cover) expected.insert("APIC");
        EXPECT_EQ(keys_of(tags), expected) << path;
        if (cover) {
            const auto apic = frame_of(tags, "APIC");
            EXPECT_EQ(apic.at("desc"), "") << path;
            EXPECT_EQ(apic.at("picture"), (json::object{{"width", side}, {"height", side}, {"marker", "SOF0"}})) << path;
        }
        EXPECT_EQ(frame_of(tags, "TIT2").at("text"), texts({"Sơn Tùng – Beyoncé"}));
        EXPECT_EQ(frame_of(tags, "TYER").at("text"), texts({"2024"}));
        EXPECT_EQ(frame_of(tags, "COMM").at("text"), texts({server->origin() + "/page.html"}));
        EXPECT_EQ(tags.at("v1").at("title"), json::value(hex("Son T\xF9ng - Beyonc\xE9")));
        fs::remove(file);
    }
}

// A job that asks for lyrics: what LRCLIB answered is in the file, the LRC text and its timed lines.
TEST_F(TaggingRealTest, AJobsLyricsAreInItsFile)
{
    test::LoopbackHttpServer lrclib([](const test::SeenRequest&) {
        return test::HttpReply{.body = R"({"duration":200,"syncedLyrics":"[00:01.00] One\n[00:02.50] Two"})"};
    });
    set_env("TUNELIFT_LRCLIB_ORIGIN", lrclib.origin());
    fs::remove(folders.tools / "yt-dlp");  // Debian's, from the PATH
    const auto events = download("lyrics", server->origin() + "/page.html", R"({"lyrics":true})");
    ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
    EXPECT_EQ(events.back().at("message").as_string(), "");
    const auto tags = read_tags(fs::path(std::string(events.back().at("file").as_string())));
    EXPECT_EQ(frame_of(tags, "USLT").at("text"), texts({"[00:01.00] One\n[00:02.50] Two"}));
    EXPECT_EQ(frame_of(tags, "SYLT").at("text"), json::parse(R"([["One",1000],["Two",2500]])"));
    ASSERT_EQ(lrclib.requests().size(), 1u);
    EXPECT_EQ(lrclib.requests()[0].target, "/api/get?artist_name=Band&track_name=Song&duration=200");
}

}  // namespace
}  // namespace tunelift
