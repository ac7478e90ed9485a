// `get` on an album or playlist link, run as a user would, with the scripted YouTube fake as yt-dlp
// (fake_youtube.py: one run serving several tracks) and Debian's ffmpeg for the tags.
#include "cli/list_tracks.hpp"
#include "support/cli_runner.hpp"
#include "support/real_tools_harness.hpp"
#include "support/spotify_pages.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
namespace json = boost::json;

TEST(ListPositions, RangesAndCommasAreReadAndAnythingElseRefused)
{
    const auto spans = cli::parse_positions("1-5,8,10-10");
    ASSERT_TRUE(spans);
    std::vector<std::uint32_t> picked;
    for (std::uint32_t p = 0; p <= 12; ++p) {
        if (cli::picks(*spans, p)) picked.push_back(p);
    }
    EXPECT_EQ(picked, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 8, 10}));
    for (const char* bad : {"", "0", "1,", ",2", "5-3", "1-", "-3", "a", "1 ,2", "+1", "1--2", "4294967296", "1-2-3"}) {
        EXPECT_FALSE(cli::parse_positions(bad)) << bad;
    }
}

TEST(ListTally, TellsEachEndingThatHappened)
{
    EXPECT_EQ(cli::tally_line({.saved = 9, .not_found = 1}), "9 saved, 1 not found on YouTube");
    EXPECT_EQ(cli::tally_line({.saved = 4, .already = 4, .failed = 1, .cancelled = 2}),
              "4 saved (4 already there), 1 failed, 2 cancelled");
    EXPECT_EQ(cli::tally_line({}), "0 saved");
}

class CliListTest : public test::RealToolsHarness {
protected:
    void SetUp() override
    {
        RealToolsHarness::SetUp();
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=660:duration=2", "-c:a", "libmp3lame", (root / "found.mp3").string()});
        write_fake_tool(folders.tools, "yt-dlp", "exec /usr/bin/python3 '" TUNELIFT_FAKES_DIR "/fake_youtube.py' \"$@\"");
        set_env("FAKE_YOUTUBE_MP3", (root / "found.mp3").string());
        set_env("FAKE_YOUTUBE_CASE", (root / "cases.json").string());
    }
    void cases(const std::string& json_text)
    {
        std::ofstream(root / "cases.json") << json_text;
        fs::remove(root / "cases.json.log");
    }
    // The fake's starts so far, each its arguments.
    std::vector<std::vector<std::string>> starts() const
    {
        std::vector<std::vector<std::string>> out;
        std::ifstream in(root / "cases.json.log");
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> args;
            const auto parsed = json::parse(line);
            for (const auto& a : parsed.as_array()) args.emplace_back(a.as_string());
            out.push_back(std::move(args));
        }
        return out;
    }
    // The starts that downloaded or looked up one video (a watch link), not the list's.
    std::size_t video_starts() const
    {
        return std::ranges::count_if(starts(), [](const auto& args) { return args.back().find("/watch?v=") != std::string::npos; });
    }
    std::string tag(const fs::path& file, const char* name)
    {
        const auto probed = probe(file);
        const auto* tags = probed.at("format").as_object().if_contains("tags");
        const auto* v = tags ? tags->as_object().if_contains(name) : nullptr;
        return v ? std::string(v->as_string()) : std::string("<none>");
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The YouTube fake's cases for the list's tracks: each one's upload in both searches, except
    // at the positions in `missing`, which YouTube does not have.
    static std::string cases_for(const test::FakeList& list, std::vector<std::size_t> missing = {})
    {
        json::array out;
        for (std::size_t n = 1; n <= list.tracks.size(); ++n) {
            if (std::ranges::find(missing, n) != missing.end()) continue;
            const auto& t = list.tracks[n - 1];
            const std::string artist = t.artists.substr(0, t.artists.find(','));
            const std::string id = "up" + std::string(9 - std::to_string(n).size(), '0') + std::to_string(n);
            const auto seconds = static_cast<std::int64_t>((t.duration_ms + 500) / 1000);
            const json::object video{{"title", t.title}, {"duration", seconds}, {"channel", artist + " - Topic"}};
            json::object with_id = video;
            with_id["id"] = id;
            json::object full = video;
            full["artist"] = artist;
            full["track"] = t.title;
            out.push_back(json::object{{"name", t.title},
                                       {"track", {{"title", t.title}, {"artist", artist}}},
                                       {"right", json::array{json::value(id)}},
                                       {"music", json::array{json::object{{"id", id}, {"title", t.title}}}},
                                       {"search", json::array{with_id}},
                                       {"videos", json::object{{id, full}}}});
        }
        return json::serialize(out);
    }
    std::vector<fs::path> mp3s_in(const fs::path& folder) const
    {
        std::vector<fs::path> out;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".mp3") out.push_back(it->path());
        }
        std::ranges::sort(out);
        return out;
    }
};

// Spotify's pages from a stand-in on loopback, covers from a server of their own.
class CliSpotifyListTest : public CliListTest {
protected:
    void SetUp() override
    {
        CliListTest::SetUp();
        ffmpeg({"-f", "lavfi", "-i", "testsrc=s=640x640:d=1", "-frames:v", "1", (root / "cover.jpg").string()});
        covers = std::make_unique<test::LoopbackHttpServer>([this](const test::SeenRequest& r) {
            if (r.target.starts_with("/cover-")) return test::HttpReply{.body = test::read_file(root / "cover.jpg")};
            return test::HttpReply{.status = 404};
        });
        album = test::fictional_album(4);
        album.cover = covers->origin() + "/cover";
        playlist = test::fictional_playlist(5);
        playlist.cover = covers->origin() + "/cover";
        site = std::make_unique<test::SpotifySite>(std::vector{album, playlist});
        set_env("TUNELIFT_SPOTIFY_ORIGIN", site->origin());
    }
    void TearDown() override
    {
        site.reset();
        covers.reset();
        CliListTest::TearDown();
    }
    std::size_t track_page_reads() const
    {
        return std::ranges::count_if(site->requests(),
                                     [](const test::SeenRequest& r) { return r.target.find("/track/") != std::string::npos; });
    }

    std::unique_ptr<test::LoopbackHttpServer> covers;
    std::unique_ptr<test::SpotifySite> site;
    test::FakeList album, playlist;
};

// An album of 4: one folder <artist>/<album>, 4 files with the album's tags, its artist as album
// artist, n/4 and its cover, no track page read and no playlist file. Run again under "skip", yt-dlp
// never starts.
TEST_F(CliSpotifyListTest, AnAlbumBecomesAFolderOfTaggedNumberedTracks)
{
    cases(cases_for(album));
    const std::string link = "https://open.spotify.com/album/" + album.id;
    const auto out = test::run_tunelift({"get", link, "--out", out_dir.string(), "--list-folder", "--dup", "skip", "--id3v24"});
    EXPECT_EQ(out.status.code, 0) << out.out << out.err;
    EXPECT_NE(out.out.find(link + ": 4 recordings, each downloaded on its own below\n"), std::string::npos) << out.out;
    EXPECT_TRUE(out.out.ends_with("4 saved\n")) << out.out;
    const fs::path folder = out_dir / "Band A" / "Night & Day";
    const auto files = mp3s_in(folder);
    ASSERT_EQ(files.size(), 4u) << out.out;
    for (std::size_t n = 1; n <= 4; ++n) {
        const fs::path file = folder / ("Band A, Band B - Track " + std::to_string(n) + ".mp3");
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(tag(file, "album"), "Night & Day");
        EXPECT_EQ(tag(file, "album_artist"), "Band A");
        EXPECT_EQ(tag(file, "track"), std::to_string(n) + "/4");
        EXPECT_EQ(tag(file, "date"), "2019");
        EXPECT_EQ(test::read_file(file).substr(0, 4), "ID3\x04");  // --id3v24
        const auto probed = probe(file);
        EXPECT_TRUE(std::ranges::any_of(probed.at("streams").as_array(),
                                        [](const json::value& s) { return s.at("codec_type") == "video"; }));
    }
    EXPECT_EQ(track_page_reads(), 0u);
    EXPECT_FALSE(fs::exists(folder / "Night & Day.m3u8"));

    fs::remove(root / "cases.json.log");
    const auto again = test::run_tunelift({"get", link, "--out", out_dir.string(), "--list-folder", "--dup", "skip"});
    EXPECT_EQ(again.status.code, 0) << again.out;
    EXPECT_TRUE(again.out.ends_with("4 saved (4 already there)\n")) << again.out;
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(mp3s_in(folder).size(), 4u);
}

// A playlist of 5 whose third track YouTube does not have: 4 files in the playlist's folder, each
// with the album and cover its own page gives and no number, an M3U8 of the 4 in playlist order, and
// the run fails.
TEST_F(CliSpotifyListTest, APlaylistWithATrackNotOnYouTubeSavesTheRestAndItsPlaylistFile)
{
    cases(cases_for(playlist, {3}));
    const std::string link = "https://open.spotify.com/playlist/" + playlist.id;
    const auto out = test::run_tunelift({"get", link, "--out", out_dir.string(), "--list-folder"});
    EXPECT_EQ(out.status.code, 1) << out.out << out.err;
    EXPECT_TRUE(out.out.ends_with("4 saved, 1 not found on YouTube\n")) << out.out;
    const fs::path folder = out_dir / "Road Mix";
    ASSERT_EQ(mp3s_in(folder).size(), 4u) << out.out;
    const fs::path first = folder / "Band A, Band B - Track 1.mp3";
    EXPECT_EQ(tag(first, "track"), "<none>");
    EXPECT_EQ(tag(first, "album_artist"), "<none>");
    EXPECT_NE(tag(first, "album"), "<none>");
    EXPECT_EQ(track_page_reads(), 5u);
    std::string expected = "#EXTM3U\n";
    for (int n : {1, 2, 4, 5}) {
        const std::string name = "Band A, Band B - Track " + std::to_string(n);
        expected += "#EXTINF:201," + name + "\n" + name + ".mp3\n";
    }
    EXPECT_EQ(read(folder / "Road Mix.m3u8"), expected);
}

// A YouTube playlist that lists 5 of its 6 videos, one of them gone: each listed video is its own
// job into the playlist's folder with its number, the M3U8 lists the 4 saved in playlist order, the
// run says what it read and how it ended, and fails. Run again under "skip", nothing saved is
// fetched again; --items picks positions, and a bad one is a usage error.
TEST_F(CliListTest, AYouTubePlaylistBecomesAFolderOfNumberedTracksAndAPlaylistFile)
{
    cases(R"({"name":"mix","music":[],"search":[],"unavailable":["vid3gone333"],
        "videos":{"vid1aaaaaaa":{"title":"Song One","duration":2,"channel":"Artist A"},
                  "vid2bbbbbbb":{"title":"Song Two","duration":2,"channel":"Artist B"},
                  "vid3gone333":{"title":"Song Three","duration":2,"channel":"Artist C"},
                  "vid4ddddddd":{"title":"Song Four","duration":2,"channel":"Artist D"},
                  "vid5eeeeeee":{"title":"Song Five","duration":2,"channel":"Artist E"}},
        "playlists":{"PLroadmix":{"title":"Road Mix","total":6,
                     "entries":["vid1aaaaaaa","vid2bbbbbbb","vid3gone333","vid4ddddddd","vid5eeeeeee"]}}})");
    const std::string link = "https://www.youtube.com/playlist?list=PLroadmix";
    const auto out = test::run_tunelift({"get", link, "--out", out_dir.string(), "--list-folder", "--dup", "skip"});
    EXPECT_EQ(out.status.code, 1) << out.out << out.err;
    EXPECT_NE(out.out.find(link + ": read 5 of 6 tracks; 5 recordings, each downloaded on its own below\n"), std::string::npos)
        << out.out;
    const fs::path folder = out_dir / "Road Mix";
    EXPECT_NE(out.out.find("Song Three: failed: "), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("Song One: saved " + (folder / "Artist A - Song One.mp3").string()), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("Road Mix: playlist file saved " + (folder / "Road Mix.m3u8").string() + "\n"), std::string::npos)
        << out.out;
    EXPECT_TRUE(out.out.ends_with("4 saved, 1 failed\n")) << out.out;
    EXPECT_EQ(read(folder / "Road Mix.m3u8"), "#EXTM3U\n"
                                              "#EXTINF:2,Artist A - Song One\nArtist A - Song One.mp3\n"
                                              "#EXTINF:2,Artist B - Song Two\nArtist B - Song Two.mp3\n"
                                              "#EXTINF:2,Artist D - Song Four\nArtist D - Song Four.mp3\n"
                                              "#EXTINF:2,Artist E - Song Five\nArtist E - Song Five.mp3\n");
    EXPECT_EQ(tag(folder / "Artist D - Song Four.mp3", "track"), "4/6");

    // Again: only the one that is missing is fetched.
    fs::remove(root / "cases.json.log");
    const auto again = test::run_tunelift({"get", link, "--out", out_dir.string(), "--list-folder", "--dup", "skip"});
    EXPECT_EQ(again.status.code, 1);
    EXPECT_TRUE(again.out.ends_with("4 saved (4 already there), 1 failed\n")) << again.out;
    EXPECT_EQ(video_starts(), 1u);

    // --items: the positions of the list.
    fs::remove_all(folder);
    const auto two = test::run_tunelift({"get", link, "--out", out_dir.string(), "--items", "2,4-5"});
    EXPECT_EQ(two.status.code, 0) << two.out;
    EXPECT_TRUE(two.out.ends_with("3 saved\n")) << two.out;
    EXPECT_TRUE(fs::exists(out_dir / "Artist B - Song Two.mp3"));
    EXPECT_FALSE(fs::exists(out_dir / "Artist A - Song One.mp3"));
    EXPECT_EQ(test::run_tunelift({"get", link, "--items", "3-1"}).status.code, 2);
}

}  // namespace
}  // namespace tunelift
