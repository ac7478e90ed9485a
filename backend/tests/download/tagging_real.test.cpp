// The tags of a finished MP3, with Debian's real ffmpeg and yt-dlp: a Spotify job's file holds the
// Spotify tags and cover alone, an edited track's file the edited tags, no file keeps its source
// container's leftovers, the ID3v1 record is Latin-1, and only a picture becomes a cover.
#include "download/id3v1.hpp"
#include "download/tagging.hpp"
#include "proc/run_tool.hpp"
#include "support/http_server.hpp"
#include "support/real_tools_harness.hpp"

#include <boost/asio/this_coro.hpp>
#include <boost/json/parse.hpp>

#include <map>

namespace tunelift {
namespace {
namespace asio = boost::asio;
namespace fs = std::filesystem;

constexpr const char* kLeftovers[] = {"major_brand", "minor_version", "compatible_brands", "encoder"};

// The last 128 bytes when they are an ID3v1 record, else empty.
std::string id3v1_of(const fs::path& mp3)
{
    const auto bytes = test::read_file(mp3);
    if (bytes.size() < kId3v1Size || bytes.compare(bytes.size() - kId3v1Size, 3, "TAG") != 0) return {};
    return bytes.substr(bytes.size() - kId3v1Size);
}

// A v1 field's text: its bytes up to the first zero.
std::string field(const std::string& record, std::size_t at, std::size_t width)
{
    const auto text = record.substr(at, width);
    return text.substr(0, text.find('\0'));
}

class TaggingRealTest : public test::RealToolsHarness {
protected:
    void SetUp() override
    {
        RealToolsHarness::SetUp();
        // An m4a as YouTube serves audio: ffmpeg's conversion copies its brand tags into the MP3.
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a", "aac", (root / "tone.m4a").string()});
        for (const char* cover : {"cover.png", "cover.jpg", "cover.webp", "cover.gif"}) {
            ffmpeg({"-f", "lavfi", "-i", "testsrc=s=300x300:d=1", "-frames:v", "1", (root / cover).string()});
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

    static std::map<std::string, std::string> tags_of(const boost::json::value& probed)
    {
        std::map<std::string, std::string> out;
        if (const auto* tags = probed.at("format").as_object().if_contains("tags")) {
            for (const auto& [key, value] : tags->as_object()) out[std::string(key)] = std::string(value.as_string());
        }
        return out;
    }
    static std::vector<std::string> stream_kinds(const boost::json::value& probed)
    {
        std::vector<std::string> kinds;
        for (const auto& s : probed.at("streams").as_array()) kinds.emplace_back(s.at("codec_type").as_string());
        return kinds;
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
        for (const char* name : {"/tone.m4a", "/cover.png", "/cover.jpg", "/cover.webp", "/cover.gif"}) {
            if (r.target == name) return {.body = test::read_file(root / std::string(name).substr(1))};
        }
        if (r.target.starts_with("/playlist.")) return {.body = playlist};
        return {.status = 404};
    }

    // post_process for a Spotify job on a copy of `mp3`, as the job would run it.
    std::pair<PostProcessed, fs::path> post_process_spotify(const fs::path& mp3, const TrackInfo& tags, bool cancelled = false)
    {
        return post_process_copy(mp3, true, false, tags, DownloadReq{}, cancelled);
    }

    // post_process on a copy of `mp3`, as the job would run it.
    std::pair<PostProcessed, fs::path> post_process_copy(const fs::path& mp3, bool spotify, bool embedded,
                                                         const TrackInfo& metadata, const DownloadReq& req, bool cancelled = false)
    {
        const fs::path job_dir = root / ("job" + std::to_string(++jobs));
        fs::create_directories(job_dir);
        const fs::path file = job_dir / "track.mp3";
        fs::copy_file(mp3, file);
        auto result = test::run_sync([&]() -> asio::awaitable<PostProcessed> {
            auto pair = make_cancel_pair(co_await asio::this_coro::executor);
            if (cancelled) pair.sender.fire();
            JobContext job{.id = "t", .tools_dir = folders.tools, .job_dir = job_dir, .events = events, .cancel = pair.signal};
            co_return co_await post_process(job, file, spotify, embedded, metadata, req, TagExtras{});
        });
        return {result, file};
    }

    // The attached picture's codec and size ("mjpeg 300x300"), or empty without one.
    static std::string picture_of(const boost::json::value& probed)
    {
        for (const auto& s : probed.at("streams").as_array()) {
            if (s.at("codec_type").as_string() != "video") continue;
            return std::string(s.at("codec_name").as_string()) + " " + std::to_string(s.at("width").as_int64()) + "x" +
                   std::to_string(s.at("height").as_int64());
        }
        return {};
    }

    std::unique_ptr<test::LoopbackHttpServer> server;
    std::string thumbnail_path = "/cover.png";  // the page's thumbnail
    std::string playlist;
    int jobs = 0;
};

// The file yt-dlp leaves for a Spotify job's YouTube recording carries the video's own tags (here
// as a run with --embed-metadata wrote them) and the m4a's leftovers; the job's file keeps none.
TEST_F(TaggingRealTest, ASpotifyJobsFileHoldsTheSpotifyTagsAndCoverAlone)
{
    const fs::path youtube = root / "youtube.mp3";
    ffmpeg({"-i", (root / "tone.m4a").string(), "-c:a", "libmp3lame", "-write_id3v1", "1", "-metadata", "title=Video title",
            "-metadata", "artist=Some Channel", "-metadata", "date=20240501", "-metadata", "comment=https://youtu.be/x",
            "-metadata", "purl=https://youtu.be/x", "-metadata", "description=Subscribe!", youtube.string()});
    ASSERT_TRUE(tags_of(probe(youtube)).contains("major_brand"));  // the leftovers are there to remove

    struct Case {
        TrackInfo tags;
        std::map<std::string, std::string> id3v2;
        const char* v1_title;
        const char* v1_artist;
    };
    const std::string cover = server->origin() + "/cover.png";
    const std::string long_title = "A Title Longer Than Thirty Bytes Of Latin-1";
    const Case cases[] = {
        {{.title = "Halo", .artist = "Beyoncé", .album = "I Am", .year = "2008", .thumbnail = cover},
         {{"title", "Halo"}, {"artist", "Beyoncé"}, {"album", "I Am"}, {"date", "2008"}},
         "Halo",
         "Beyonc\xE9"},
        {{.title = "Lạc Trôi", .artist = "Sơn Tùng M-TP", .album = "", .year = "", .thumbnail = cover},
         {{"title", "Lạc Trôi"}, {"artist", "Sơn Tùng M-TP"}},
         "Lac Tr\xF4i",
         "Son T\xF9ng M-TP"},
        {{.title = long_title, .artist = "米津玄師", .album = "STRAY SHEEP", .year = "2020", .thumbnail = cover},
         {{"title", long_title}, {"artist", "米津玄師"}, {"album", "STRAY SHEEP"}, {"date", "2020"}},
         "A Title Longer Than Thirty Byt",
         "mi jin xuan shi"},
    };
    for (const auto& c : cases) {
        const auto [processed, file] = post_process_spotify(youtube, c.tags);
        ASSERT_TRUE(std::holds_alternative<std::string>(processed));
        EXPECT_EQ(std::get<std::string>(processed), "") << c.tags.title;
        const auto probed = probe(file);
        EXPECT_EQ(tags_of(probed), c.id3v2) << c.tags.title;  // nothing else: no comment, purl, description, brands, encoder
        EXPECT_EQ(stream_kinds(probed), (std::vector<std::string>{"audio", "video"})) << c.tags.title;
        const auto record = id3v1_of(file);
        ASSERT_FALSE(record.empty()) << c.tags.title;
        EXPECT_EQ(field(record, 3, 30), c.v1_title);
        EXPECT_EQ(field(record, 33, 30), c.v1_artist);
        // The video's own record (raw UTF-8, from -write_id3v1) is not left before it.
        const auto bytes = test::read_file(file);
        EXPECT_NE(bytes.compare(bytes.size() - 2 * kId3v1Size, 3, "TAG"), 0) << c.tags.title;
    }

    // A cancellation given before the cover arrives ends it as cancelled.
    EXPECT_TRUE(std::holds_alternative<Cancelled>(post_process_spotify(youtube, cases[0].tags, true).first));
}

// A plain link through Debian's yt-dlp with this program's arguments: the tags --embed-metadata
// writes are there, the m4a's leftovers and ffmpeg's "encoder" are not, the ID3v1 record is the
// job's own in Latin-1, and no ffmpeg runs after yt-dlp.
TEST_F(TaggingRealTest, APlainLinksMp3KeepsTheEmbeddedTagsWithoutLeftovers)
{
    const fs::path log = root / "runs.log";
    write_fake_tool(folders.tools, "yt-dlp", "/usr/bin/yt-dlp \"$@\"; rc=$?\necho yt-dlp-done >> '" + log.string() + "'\nexit $rc");
    write_fake_tool(folders.tools, "ffmpeg", "echo ffmpeg >> '" + log.string() + "'\nexec /usr/bin/ffmpeg \"$@\"");
    fs::create_symlink("/usr/bin/ffprobe", folders.tools / "ffprobe");

    const auto events = download("plain", server->origin() + "/page.html", R"({"info":null})");
    ASSERT_EQ(events.back().at("stage").as_string(), "done") << events.back().at("message").as_string();
    EXPECT_EQ(events.back().at("message").as_string(), "");
    const fs::path file(std::string(events.back().at("file").as_string()));

    const auto probed = probe(file);
    const auto tags = tags_of(probed);
    EXPECT_EQ(tags.at("title"), "Sơn Tùng – Beyoncé");
    EXPECT_EQ(tags.at("date"), "2024");
    EXPECT_EQ(tags.at("purl"), server->origin() + "/page.html");
    for (const char* key : kLeftovers) EXPECT_FALSE(tags.contains(key)) << key;
    EXPECT_EQ(stream_kinds(probed), (std::vector<std::string>{"audio", "video"}));  // the thumbnail as cover

    const auto record = id3v1_of(file);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(field(record, 3, 30), "Son T\xF9ng - Beyonc\xE9");

    const auto runs = test::read_file(log);
    ASSERT_NE(runs.find("ffmpeg\n"), std::string::npos);  // yt-dlp ran the wrapper
    EXPECT_EQ(runs.substr(runs.find("yt-dlp-done")), "yt-dlp-done\n");
}

// A cover picture the job fetches itself, for a Spotify job and for a download that ran without
// embedding, is one only when it is a JPEG, PNG or WebP picture, and ffmpeg reads it as that: an
// address that answers with the HLS playlist gives no cover, not a frame of the private video.
TEST_F(TaggingRealTest, OnlyAPictureBecomesTheCoverTheJobFetches)
{
    const fs::path plain = root / "plain.mp3";
    ffmpeg({"-i", (root / "tone.m4a").string(), "-c:a", "libmp3lame", plain.string()});
    struct Case {
        const char* path;
        bool spotify;
        const char* picture;  // the file's picture; empty: none
        const char* warning;
    };
    const Case cases[] = {
        {"/playlist.jpg", true, "", "@w_cover_download"}, {"/playlist.png", false, "", "@w_cover_download"},
        {"/cover.jpg", true, "mjpeg 300x300", ""},        {"/cover.png", true, "png 300x300", ""},
        {"/cover.webp", true, "mjpeg 300x300", ""},  // as a JPEG: an MP3 cannot hold a WebP
        {"/cover.png", false, "mjpeg 300x300", ""},       {"/cover.webp", false, "mjpeg 300x300", ""},
    };
    for (const auto& c : cases) {
        const TrackInfo tags{.title = "Song", .artist = "Band", .thumbnail = server->origin() + c.path};
        const DownloadReq req{.crop_thumb = true};
        const auto [processed, file] = post_process_copy(plain, c.spotify, false, tags, req);
        const std::string name = std::string(c.path) + (c.spotify ? " (Spotify)" : "");
        ASSERT_TRUE(std::holds_alternative<std::string>(processed)) << name;
        EXPECT_EQ(std::get<std::string>(processed), c.warning) << name;
        EXPECT_EQ(picture_of(probe(file)), c.picture) << name;
    }
}

// yt-dlp converts and embeds the thumbnail it downloads with ffmpeg too. A thumbnail that is the HLS
// playlist, whether yt-dlp converts it (a ".gif") or embeds it as it came (a ".jpg"), is not the
// cover of the file: that run fails, and the run without embedding leaves the cover to the job,
// which refuses it. A JPEG thumbnail is embedded as it came, a GIF one converted.
TEST_F(TaggingRealTest, AThumbnailThatIsNoPictureIsNotTheCover)
{
    fs::remove(folders.tools / "yt-dlp");  // Debian's, from the PATH
    const std::pair<const char*, const char*> cases[] = {
        {"/playlist.jpg", ""},
        {"/playlist.gif", ""},
        {"/cover.jpg", "mjpeg 300x300"},
        {"/cover.gif", "mjpeg 300x300"},
    };
    int n = 0;
    for (const auto& [path, picture] : cases) {
        thumbnail_path = path;
        const auto events = download("thumb" + std::to_string(n++), server->origin() + "/page.html", R"({"info":null})");
        ASSERT_EQ(events.back().at("stage").as_string(), "done") << path << " " << events.back().at("message").as_string();
        EXPECT_EQ(std::string(events.back().at("message").as_string()), *picture ? "" : "@w_cover_download") << path;
        const fs::path file(std::string(events.back().at("file").as_string()));
        EXPECT_EQ(picture_of(probe(file)), picture) << path;
        fs::remove(file);
    }
}

// An edited track's tags are the request's, every one of them: a field the user emptied is gone
// from the ID3v2 tag and empty in the ID3v1 record, not left as yt-dlp embedded it (the site's
// host as the artist, its upload date).
TEST_F(TaggingRealTest, AnEditedTracksEmptiedFieldsAreEmptyInTheFile)
{
    const fs::path embedded = root / "embedded.mp3";
    ffmpeg({"-i", (root / "tone.m4a").string(), "-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata", "title=Page", "-metadata",
            "artist=127.0.0.1:8080", "-metadata", "album=Site album", "-metadata", "date=20240501", "-metadata",
            "purl=http://127.0.0.1:8080/page.html", embedded.string()});
    const TrackInfo page{.title = "Page", .artist = "127.0.0.1:8080", .album = "Site album", .year = "2024"};
    struct Case {
        TrackInfo edited;
        std::map<std::string, std::string> id3v2;
        const char* v1_artist;
        const char* v1_album;
        const char* v1_year;
    };
    const Case cases[] = {
        {{.title = "New", .artist = "", .album = "", .year = ""}, {{"title", "New"}}, "", "", ""},
        {{.title = "New", .artist = "Me", .album = "", .year = "1999"},
         {{"title", "New"}, {"artist", "Me"}, {"date", "1999"}},
         "Me",
         "",
         "1999"},
    };
    for (const auto& c : cases) {
        const DownloadReq req{.info = c.edited, .edited = true};
        const auto [processed, file] = post_process_copy(embedded, false, true, page, req);
        ASSERT_TRUE(std::holds_alternative<std::string>(processed));
        EXPECT_EQ(std::get<std::string>(processed), "") << c.edited.artist;
        auto tags = tags_of(probe(file));
        EXPECT_EQ(tags["purl"], "http://127.0.0.1:8080/page.html");  // what the user did not edit stays
        tags.erase("purl");
        EXPECT_EQ(tags, c.id3v2) << c.edited.artist;
        const auto record = id3v1_of(file);
        ASSERT_FALSE(record.empty()) << c.edited.artist;
        EXPECT_EQ(field(record, 3, 30), "New");
        EXPECT_EQ(field(record, 33, 30), c.v1_artist);
        EXPECT_EQ(field(record, 63, 30), c.v1_album);
        EXPECT_EQ(field(record, 93, 4), c.v1_year);
    }
}

}  // namespace
}  // namespace tunelift
