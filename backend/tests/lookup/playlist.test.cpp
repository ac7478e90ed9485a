#include "lookup/playlist.hpp"
#include "support/fake_ytdlp.hpp"
#include "support/spotify_pages.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace tunelift {
namespace {

struct EntryCase {
    // One element of yt-dlp's "entries" array.
    const char* json;
    // The exact serialized result, so the order of the keys counts as well.
    const char* entry;  // nullptr: skipped
};

constexpr EntryCase kEntries[] = {
    {R"({"id":"abc","url":"https://www.youtube.com/watch?v=abc","title":"T","channel":"C","duration":61.9})",
     R"({"id":"abc","url":"https://www.youtube.com/watch?v=abc","title":"T","channel":"C","artist":"","duration":61,"thumbnail":"https://i.ytimg.com/vi/abc/mqdefault.jpg","position":0})"},
    {R"({"id":"x1","url":"/watch?v=x1","uploader":"U","duration":null})",
     R"({"id":"x1","url":"https://www.youtube.com/watch?v=x1","title":"","channel":"U","artist":"","duration":0,"thumbnail":"https://i.ytimg.com/vi/x1/mqdefault.jpg","position":0})"},
    {R"({"id":"","title":"no url","channel":"","artist":"A","url":"htt"})",
     R"({"id":"","url":"https://www.youtube.com/watch?v=","title":"no url","channel":"A","artist":"A","duration":0,"thumbnail":"https://i.ytimg.com/vi//mqdefault.jpg","position":0})"},
    {R"({"id":"p","title":"[Private video]"})", nullptr},
    {R"({"id":"d","title":"[Deleted video]"})", nullptr},
    {R"({"id":7,"title":"numeric id"})", nullptr},
    // The id goes unescaped into the watch and picture links: only YouTube's id alphabet there. An
    // entry with a link of its own (another site's recording) keeps its id and has no picture.
    {R"({"id":"../../x?y#","title":"T"})", nullptr},
    {R"({"id":"dQw4w9WgXcQ\u0000"})", nullptr},
    {R"j({"id":"Best Of-1","url":"http://127.0.0.1:8080/one.mp3","title":"Best Of (1)"})j",
     R"j({"id":"Best Of-1","url":"http://127.0.0.1:8080/one.mp3","title":"Best Of (1)","channel":"","artist":"","duration":0,"thumbnail":"","position":0})j"},
    {R"({"id":"a\u0007b/../c","url":"https://example.com/c"})",
     R"({"id":"ab/../c","url":"https://example.com/c","title":"","channel":"","artist":"","duration":0,"thumbnail":"","position":0})"},
    {R"({"id":"Ab-_9","title":"So\u0000ng\nOne","channel":"C\u0007","duration":1e400})",
     R"({"id":"Ab-_9","url":"https://www.youtube.com/watch?v=Ab-_9","title":"Song One","channel":"C","artist":"","duration":0,"thumbnail":"https://i.ytimg.com/vi/Ab-_9/mqdefault.jpg","position":0})"},
    {R"("just a text")", nullptr},
};

TEST(SearchWords, TrimmedAndCutToWholeCharacters)
{
    std::string accented;
    for (int i = 0; i < 300; ++i) accented += "\u00e9";
    EXPECT_EQ(search_words("  artist  song \n"), "artist  song");
    // The limit counts characters, not bytes: each accented letter takes two bytes in UTF-8, so
    // twice the limit in bytes remains and no letter is split.
    EXPECT_EQ(search_words(accented), accented.substr(0, 2 * kMaxSearchChars));
    // Trimming has to follow the cut as well, since the cut can fall right behind the space.
    EXPECT_EQ(search_words(std::string(199, 'a') + " b"), std::string(199, 'a'));  // no space left at the cut
    EXPECT_EQ(search_words(""), "");
}

TEST(EntryFromJson, Cases)
{
    for (const auto& c : kEntries) {
        const auto entry = entry_from_json(boost::json::parse(c.json));
        // A wrongly skipped entry compares as the word "skipped", so the test fails with the
        // case's JSON instead of dereferencing an empty optional.
        if (c.entry == nullptr) EXPECT_FALSE(entry) << c.json;
        else EXPECT_EQ(entry ? boost::json::serialize(to_json(*entry)) : "skipped", c.entry) << c.json;
    }
}

using FlatListingTest = test::FakeYtdlpSandbox;

TEST_F(FlatListingTest, PlaylistIsOneFlatRunOnTheTrimmedLink)
{
    fake_ytdlp(R"({"title":"Mix","entries":[{"id":"a","title":"A"},{"id":"p","title":"[Private video]"},{"id":"b"}]})");
    const auto r = test::run_sync([&] { return fetch_playlist(folders.tools, "  https://www.youtube.com/playlist?list=PL1 \n"); });
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->title, "Mix");
    ASSERT_EQ(r->entries.size(), 2u);
    EXPECT_EQ(r->entries[1].id, "b");
    EXPECT_EQ(r->entries[1].position, 3u);  // its place in the list, the private one counted
    EXPECT_EQ(r->total, 3u);
    EXPECT_EQ(recorded_args(),
              "-J\n--flat-playlist\n--no-warnings\n--playlist-end\n300\nhttps://www.youtube.com/playlist?list=PL1\n");
}

TEST_F(FlatListingTest, PlaylistEdges)
{
    fake_ytdlp(R"({"title":"A single video","id":"v"})");
    const auto single = test::run_sync([&] { return fetch_playlist(folders.tools, "https://youtu.be/v"); });
    EXPECT_EQ(boost::json::serialize(to_json(*single)),
              R"({"title":"A single video","kind":"playlist","artist":"","year":"","thumbnail":"","total":0,"entries":[]})");

    EXPECT_EQ(test::run_sync([&] { return fetch_playlist(folders.tools, "  example.com/x"); }).error().text, "@url_invalid");

    fake_ytdlp("", "ERROR: [youtube:tab] PL1: The playlist does not exist\n", 1);
    EXPECT_EQ(test::run_sync([&] { return fetch_playlist(folders.tools, "https://y/p"); }).error().text,
              "@ytdlp_failed|[youtube:tab] PL1: The playlist does not exist");
}

TEST_F(FlatListingTest, ASpotifyListIsReadFromItsPagesNotByYtdlp)
{
    fake_ytdlp(R"({"title":"from yt-dlp","entries":[]})");
    test::SpotifySite site({test::fictional_album(4)});
    set_env("TUNELIFT_SPOTIFY_ORIGIN", site.origin());
    const auto r = test::run_sync([&] { return fetch_playlist(folders.tools, " https://open.spotify.com/album/alb4 "); });
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->title, "Night & Day");
    EXPECT_EQ(r->entries.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(root / "args"));
}

TEST_F(FlatListingTest, SearchPassesTheTrimmedWordsVerbatimAndKeepsAtMostTen)
{
    std::string entries;
    // Builds v0 to v11, two more than the search may return, with a comma before each entry but
    // the first.
    for (int i = 0; i < 12; ++i) entries += std::string(i ? "," : "") + R"({"id":"v)" + std::to_string(i) + R"("})";
    fake_ytdlp(R"({"entries":[)" + entries + "]}");
    const auto r = test::run_sync([&] { return search_tracks(folders.tools, "  never  gonna \"give\" "); });
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->size(), 10u);
    EXPECT_EQ(r->front().url, "https://www.youtube.com/watch?v=v0");
    // The words reach yt-dlp as one argument, with the quotes and the double space inside them
    // intact; only the outer space is gone.
    EXPECT_EQ(recorded_args(), "-J\n--flat-playlist\n--no-warnings\nytsearch10:never  gonna \"give\"\n");

    fake_ytdlp(R"({"entries":"none"})");
    // Entries of the wrong type count as no hits, not as a failure.
    EXPECT_TRUE(test::run_sync([&] { return search_tracks(folders.tools, "x"); })->empty());
}

}  // namespace
}  // namespace tunelift
