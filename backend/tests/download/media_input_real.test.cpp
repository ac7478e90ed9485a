// What ffmpeg may open of a download, with Debian's real yt-dlp and ffmpeg: the media yt-dlp fetched
// is read as audio or video, never followed to the local files it names, and every real format a
// site serves still becomes an MP3 with its tags and cover.
#include "support/http_server.hpp"
#include "support/real_tools_harness.hpp"

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::HttpReply;
using test::SeenRequest;

class MediaInputRealTest : public test::RealToolsHarness {
protected:
    void SetUp() override
    {
        RealToolsHarness::SetUp();
        ffmpeg({"-f", "lavfi", "-i", "testsrc=s=300x300:d=1", "-frames:v", "1", (root / "cover.png").string()});
        server = std::make_unique<test::LoopbackHttpServer>([this](const SeenRequest& r) { return serve(r); });
        // yt-dlp through a wrapper that counts its runs: a step that refused a real file would show
        // as the job's run without embedding.
        write_fake_tool(folders.tools, "yt-dlp",
                        "echo run >> '" + (root / "ytdlp-runs").string() + "'\nexec /usr/bin/yt-dlp \"$@\"");
    }
    void TearDown() override
    {
        server.reset();
        RealToolsHarness::TearDown();
    }

    // "/page/NAME" is a page whose media is "/media/NAME", served from the file NAME; other files
    // of the test folder are served as they are.
    HttpReply serve(const SeenRequest& r)
    {
        const std::string origin = server->origin();
        if (r.target.starts_with("/page/")) {
            return {.body = R"(<!doctype html><html><head><title>Tone</title>
<script type="application/ld+json">{"@context":"https://schema.org","@type":"VideoObject","name":"Loopback Tone",
"description":"A tone","contentUrl":")" +
                            origin + "/media/" + r.target.substr(6) + R"(","thumbnailUrl":")" + origin +
                            R"(/media/cover.png","uploadDate":"2024-05-01","duration":"PT3S"}</script></head><body></body></html>)",
                    .headers = {{"Content-Type", "text/html"}}};
        }
        if (r.target.starts_with("/media/")) {
            const fs::path file = root / r.target.substr(7);
            if (!fs::is_regular_file(file)) return {.status = 404};
            if (media_type.empty()) return {.body = test::read_file(file)};
            return {.body = test::read_file(file), .headers = {{"Content-Type", media_type}}};
        }
        return {.status = 404};
    }

    // The job for the page of `name`; its events.
    std::vector<boost::json::value> download_page(const std::string& name)
    {
        fs::remove(root / "ytdlp-runs");
        return download("media-" + std::to_string(jobs++), server->origin() + "/page/" + name, R"({"info":null})");
    }

    std::vector<fs::path> mp3s_saved() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(out_dir)) {
            if (entry.path().extension() == ".mp3") found.push_back(entry.path());
        }
        return found;
    }

    double duration_of(const fs::path& file) { return std::stod(std::string(probe(file).at("format").at("duration").as_string())); }

    std::unique_ptr<test::LoopbackHttpServer> server;
    std::string media_type;  // the media answers' Content-Type, when not empty
    int jobs = 0;
};

// A hostile site's media address answers with an HLS playlist naming a file of the user's. ffmpeg,
// left to tell the download's format by its content, took it for a stream and read that file: the
// saved MP3 held the user's audio, whether yt-dlp converted the "song" (an m4a) or only copied it
// to add the tags (an MP3 already).
TEST_F(MediaInputRealTest, AMediaAnswerThatIsAPlaylistNamingALocalFileSavesNothing)
{
    // The user's own recordings, seven seconds long: the page's media says three.
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:duration=7", "-c:a", "libvorbis", (root / "private.ogg").string()});
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:duration=7", "-c:a", "libmp3lame", (root / "private.mp3").string()});
    struct Case {
        const char* served;
        const char* type;  // what the answer says it is: yt-dlp downloads it as it comes
        const char* local;
    };
    const Case cases[] = {{"song.m4a", "audio/mp4", "private.ogg"}, {"song.mp3", "audio/mpeg", "private.mp3"}};
    for (const auto& c : cases) {
        std::ofstream(root / c.served) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                          "#EXTINF:3.0,\n"
                                       << (root / c.local).string() << "\n#EXT-X-ENDLIST\n";
        media_type = c.type;
        const auto events = download_page(c.served);
        EXPECT_EQ(events.back().at("stage").as_string(), "error") << c.served;
        for (const auto& mp3 : mp3s_saved()) {
            ADD_FAILURE() << c.served << ": saved " << mp3 << ", " << duration_of(mp3) << " s";
            fs::remove(mp3);
        }
    }
}

// Every container a site commonly serves, made by the real ffmpeg, passes every step of one run:
// the fix-ups, the conversion (or none, for an MP3), the tags and the cover.
TEST_F(MediaInputRealTest, EveryRealFormatBecomesAnMp3InOneRun)
{
    const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:duration=3"};
    const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=s=160x90:d=3:r=25"};
    struct Case {
        const char* name;
        std::vector<std::string> codecs;  // after the tone's input
        bool video = false;               // a picture input comes first
    };
    const Case cases[] = {
        {"tone.m4a", {"-c:a", "aac"}},
        {"tone.mp4", {"-c:v", "libx264", "-c:a", "aac"}, true},
        {"tone.3gp", {"-c:a", "aac", "-ar", "16000"}},
        {"tone.webm", {"-c:a", "libopus"}},
        {"tone.mkv", {"-c:v", "mpeg4", "-c:a", "libvorbis"}, true},
        {"tone.mp3", {"-c:a", "libmp3lame"}},
        {"tone.ogg", {"-c:a", "libvorbis"}},
        {"tone.opus", {"-c:a", "libopus"}},
        {"tone.wav", {"-c:a", "pcm_s16le"}},
        {"tone.flac", {"-c:a", "flac"}},
        {"tone.aac", {"-c:a", "aac"}},
        {"tone.flv", {"-c:v", "flv", "-c:a", "aac"}, true},
        {"tone.ts", {"-c:a", "aac"}},
        {"tone.wma", {"-c:a", "wmav2"}},
        {"tone.avi", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}, true},
        {"tone.mpg", {"-c:v", "mpeg1video", "-c:a", "mp2"}, true},
        // An HLS stream: yt-dlp's own downloader writes its MPEG-TS segment into an .mp4, then fixes it.
        {"tone.m3u8",
         {"-c:a", "aac", "-f", "hls", "-hls_time", "10", "-hls_list_size", "0", "-hls_segment_filename",
          (root / "tone%d.ts").string()}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.video ? picture : std::vector<std::string>{};
        args.insert(args.end(), tone.begin(), tone.end());
        args.insert(args.end(), c.codecs.begin(), c.codecs.end());
        args.push_back((root / c.name).string());
        ffmpeg(args);
        const auto events = download_page(c.name);
        ASSERT_EQ(events.back().at("stage").as_string(), "done") << c.name << " " << events.back().at("message").as_string();
        EXPECT_EQ(events.back().at("message").as_string(), "") << c.name;
        EXPECT_EQ(test::read_file(root / "ytdlp-runs"), "run\n") << c.name;
        const fs::path file(std::string(events.back().at("file").as_string()));
        const auto probed = probe(file);
        EXPECT_EQ(probed.at("format").at("format_name").as_string(), "mp3") << c.name;
        EXPECT_NEAR(duration_of(file), 3.0, 0.3) << c.name;
        const auto* tags = probed.at("format").as_object().if_contains("tags");
        EXPECT_TRUE(tags && tags->as_object().contains("title")) << c.name;
        std::size_t pictures = 0;
        for (const auto& s : probed.at("streams").as_array()) pictures += s.at("codec_type").as_string() == "video";
        EXPECT_EQ(pictures, 1u) << c.name;
        fs::remove(file);
    }
}

}  // namespace
}  // namespace tunelift
