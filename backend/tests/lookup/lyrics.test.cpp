#include "lookup/lyrics.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"
#include "util/app_info.hpp"

#include <boost/json/parse.hpp>

namespace tunelift {
namespace {
using test::HttpReply;
using test::SeenRequest;

TEST(LrcLines, EachTimeTagGivesALineInTimeOrder)
{
    const auto lines = lrc_lines("[ar:The Band]\n[ti:Song]\n[offset:+100]\n[00:12.34] First line\n"
                                 "[00:05.1][01:02.345]Chorus\n[00:20]\nnot timed\n[xx:10.00]odd\n[00:30.00][bracketed] text");
    EXPECT_EQ(lines, (std::vector<SyncedLine>{{.ms = 5100, .text = "Chorus"},
                                              {.ms = 12340, .text = "First line"},
                                              {.ms = 20000, .text = ""},
                                              {.ms = 30000, .text = "[bracketed] text"},
                                              {.ms = 62345, .text = "Chorus"}}));
}

using LyricsLookupTest = test::Sandbox;

constexpr const char* kSynced = R"({"duration":201.5,"instrumental":false,"plainLyrics":"First\nSecond",)"
                                R"("syncedLyrics":"[00:01.00] First\r\n[00:02.50] Sec\u0007ond"})";

struct LookupCase {
    const char* what;
    HttpReply get;
    HttpReply search;
    std::optional<Lyrics> lyrics;  // when it succeeds
    const char* failure = "";      // else the start of its text
    bool searched = false;
};

TEST_F(LyricsLookupTest, AnswersBecomeLyricsNoneOrAFailure)
{
    const Lyrics synced{.text = "[00:01.00] First\n[00:02.50] Second", .synced = {{1000, "First"}, {2500, "Second"}}};
    const LookupCase cases[] = {
        {.what = "synced lyrics", .get = {.body = kSynced}, .lyrics = synced},
        {.what = "plain lyrics only",
         .get = {.body = R"({"duration":200,"plainLyrics":"One\ntwo","syncedLyrics":null})"},
         .lyrics = Lyrics{.text = "One\ntwo"}},
        {.what = "synced lyrics without a timed line, beside plain ones",
         .get = {.body = R"({"duration":200,"plainLyrics":"One","syncedLyrics":"[ar:Band]"})"},
         .lyrics = Lyrics{.text = "One"}},
        {.what = "an instrumental",
         .get = {.body = R"({"duration":200,"instrumental":true,"plainLyrics":"x"})"},
         .lyrics = std::nullopt},
        {.what = "a record without lyrics", .get = {.body = R"({"duration":200,"plainLyrics":"  "})"}, .lyrics = std::nullopt},
        {.what = "not found, then found by the search (the first that fits)",
         .get = {.status = 404, .body = R"({"code":404})"},
         .search = {.body = std::string("[{\"duration\":230,\"plainLyrics\":\"other song\"},\"odd\",") + kSynced + "]"},
         .lyrics = synced,
         .searched = true},
        {.what = "another song's duration, then nothing that fits",
         .get = {.body = R"({"duration":150.0,"plainLyrics":"other"})"},
         .search = {.body = R"([{"duration":197.9,"plainLyrics":"other"}])"},
         .lyrics = std::nullopt,
         .searched = true},
        {.what = "found nowhere", .get = {.status = 404}, .search = {.body = "[]"}, .lyrics = std::nullopt, .searched = true},
        {.what = "a server failing", .get = {.status = 503}, .failure = "@server_error|HTTP 503"},
        {.what = "bad JSON", .get = {.body = "{\"duration\":"}, .failure = "LRCLIB's answer is no JSON ("},
        {.what = "bad JSON from the search",
         .get = {.status = 404},
         .search = {.body = "<html>"},
         .failure = "LRCLIB's answer is no JSON (",
         .searched = true},
        {.what = "a server that never answers", .get = {.never_answer = true}, .failure = "@net_timeout|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LoopbackHttpServer server(
            [&](const SeenRequest& r) { return r.target.starts_with("/api/search") ? c.search : c.get; });
        set_env("TUNELIFT_LRCLIB_ORIGIN", server.origin());
        const LyricsQuery query{.artist = "The Band", .title = "Song & Dance", .album = "", .duration = 200};
        const auto got = test::run_sync([&] { return fetch_lyrics(query, std::chrono::milliseconds(500)); });
        if (*c.failure != '\0') {
            ASSERT_FALSE(got);
            EXPECT_TRUE(got.error().text.starts_with(c.failure)) << got.error().text;
        } else {
            ASSERT_TRUE(got) << got.error().text;
            EXPECT_EQ(*got, c.lyrics);
        }
        const auto seen = server.requests();
        ASSERT_FALSE(seen.empty());
        // The album is left out when it is not known.
        EXPECT_EQ(seen[0].target, "/api/get?artist_name=The%20Band&track_name=Song%20%26%20Dance&duration=200");
        EXPECT_EQ(seen[0].user_agent, "Tunelift/" + std::string(kVersion) + " (https://tunelift.org)");
        ASSERT_EQ(seen.size(), c.searched ? 2u : 1u);
        if (c.searched) {
            EXPECT_EQ(seen[1].target, "/api/search?track_name=Song%20%26%20Dance&artist_name=The%20Band");
        }
    }
}

TEST(LyricsRecord, ADurationWithinTwoSecondsFitsAndAnUnknownOneAlways)
{
    const auto record = boost::json::parse(R"({"duration":201.9,"plainLyrics":"x"})");
    EXPECT_TRUE(read_lyrics_record(record, 200).fits);
    EXPECT_FALSE(read_lyrics_record(record, 199).fits);
    EXPECT_TRUE(read_lyrics_record(record, 0).fits);
    EXPECT_TRUE(read_lyrics_record(boost::json::parse(R"({"duration":"x","plainLyrics":"x"})"), 10).fits);
    EXPECT_FALSE(read_lyrics_record(boost::json::parse("[]"), 10).fits);
}

}  // namespace
}  // namespace tunelift
