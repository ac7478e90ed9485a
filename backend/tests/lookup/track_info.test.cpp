#include "lookup/track_info.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace tunelift {
namespace {

struct YtdlpCase {
    const char* name;
    Source source;
    const char* answer;
    TrackInfo expected;  // source and url are filled in by the test
};

const YtdlpCase kYtdlpCases[] = {
    {.name = "music fields win: track over title",
     .source = Source::youtube,
     .answer = R"({"track":"Song","title":"Artist - Song [Official Video]","artist":"Artist","album":"LP",
                   "release_year":1999,"upload_date":"20200101","thumbnail":"https://i/x.jpg","duration":215.7})",
     .expected =
         {.title = "Song", .artist = "Artist", .album = "LP", .year = "1999", .thumbnail = "https://i/x.jpg", .duration = 215}},
    {.name = "uploader without its Topic suffixes",
     .source = Source::youtube,
     .answer = R"({"title":"T","uploader":"Band - Topic - Topic","release_year":null,"upload_date":"20200101"})",
     .expected = {.title = "T", .artist = "Band", .year = "2020"}},
    {.name = "empty texts fall through; channel last",
     .source = Source::other,
     .answer = R"({"track":"","title":"T","artist":"","creator":"","uploader":"","channel":"Chan"})",
     .expected = {.title = "T", .artist = "Chan"}},
    {.name = "tiktok: caption as title, uploader as artist, no Topic removal",
     .source = Source::tiktok,
     .answer = R"({"title":"caption #fyp","track":"Original sound","uploader":"dancer - Topic","artist":"X"})",
     .expected = {.title = "caption #fyp", .artist = "dancer - Topic"}},
    {.name = "wrong types count as absent",
     .source = Source::youtube,
     .answer = R"({"title":5,"artist":["a"],"album":null,"release_year":-3,"upload_date":"2019","duration":"9"})",
     .expected = {.year = "2019"}},
    {.name = "short upload date, by characters",
     .source = Source::youtube,
     .answer = R"({"upload_date":"\u00e9t\u00e9"})",
     .expected = {.year = "\xC3\xA9t\xC3\xA9"}},
    {.name = "durations: negative, huge, integer", .source = Source::youtube, .answer = R"({"duration":-4.5})", .expected = {}},
    {.name = "duration past 64 bits is unknown", .source = Source::youtube, .answer = R"({"duration":1e30})", .expected = {}},
    {.name = "infinite duration", .source = Source::youtube, .answer = R"({"duration":1e400})", .expected = {}},
    {.name = "a year and a second", .source = Source::youtube, .answer = R"({"duration":31622401})", .expected = {}},
    {.name = "a year", .source = Source::youtube, .answer = R"({"duration":31622400.9})", .expected = {.duration = 31622400}},
    {.name = "control characters in texts: removed, white-space ones become spaces",
     .source = Source::youtube,
     .answer = R"({"track":"So\u0000ng\tOne\u007f","artist":"\u0001A\nB","album":"L\u001bP"})",
     .expected = {.title = "Song One", .artist = "A B", .album = "LP"}},
    {.name = "not an object", .source = Source::other, .answer = R"([1,2])", .expected = {}},
    {.name = "the widest of the thumbnails, then the most preferred; entries without a link skipped",
     .source = Source::youtube,
     .answer = R"({"thumbnail":"https://i/last.webp","thumbnails":[{"url":"https://i/hq.jpg","width":480,"preference":-7},
                   {"url":"https://i/max.jpg","width":1280,"preference":-5},{"url":"https://i/max.webp","width":1280,"preference":0},
                   {"url":"https://i/last.webp","preference":1},{"width":4000}]})",
     .expected = {.thumbnail = "https://i/max.webp"}},
    {.name = "without widths, the most preferred",
     .source = Source::youtube,
     .answer = R"({"thumbnails":[{"url":"https://i/b","preference":2},{"url":"https://i/a","preference":1}]})",
     .expected = {.thumbnail = "https://i/b"}},
    {.name = "the credited artists one by one, texts only; none for TikTok's account",
     .source = Source::youtube,
     .answer = R"({"artist":"Ann, Bob","artists":["Ann"," Bob ",3,""]})",
     .expected = {.artist = "Ann, Bob", .artists = {"Ann", "Bob"}}},
    {.name = "TikTok's artists are not the account's",
     .source = Source::tiktok,
     .answer = R"({"uploader":"dancer","artists":["Ann"]})",
     .expected = {.artist = "dancer"}},
};

TEST(TrackInfoFromYtdlp, Cases)
{
    for (const auto& c : kYtdlpCases) {
        auto expected = c.expected;
        expected.source = to_text(kSourceTexts, c.source);
        expected.url = "https://x";
        EXPECT_EQ(track_info_from_ytdlp(c.source, "https://x", boost::json::parse(c.answer)), expected) << c.name;
    }
}

TEST(TrackInfoJson, WritesItsKeysInOrderAndReadsThemBack)
{
    const TrackInfo t{.source = "spotify",
                      .url = "u",
                      .title = "t",
                      .artist = "a",
                      .album = "b",
                      .year = "2001",
                      .thumbnail = "p",
                      .duration = 42,
                      .artists = {"Tyler, The Creator", "Kali Uchis"}};
    const auto text = boost::json::serialize(to_json(t));
    EXPECT_EQ(text,
              R"({"source":"spotify","url":"u","title":"t","artist":"a","album":"b","year":"2001","thumbnail":"p","duration":42,)"
              R"("artists":["Tyler, The Creator","Kali Uchis"]})");
    auto with_extra = boost::json::parse(text);
    with_extra.as_object()["tenth"] = 1;
    EXPECT_EQ(*track_info_from_json(with_extra), t);
    // A record kept from before it listed its artists is read with none.
    with_extra.as_object().erase("artists");
    EXPECT_EQ(track_info_from_json(with_extra)->artists, std::vector<std::string>{});
}

TEST(TrackInfoJson, RefusesRecordsThatAreNotWhole)
{
    const std::pair<const char*, const char*> refused[] = {
        {R"({"source":"","url":"","title":"","artist":"","album":"","thumbnail":"","duration":1})", "missing required key `year`"},
        {R"({"source":"","url":"","title":"","artist":"","album":"","year":"","thumbnail":"","duration":-1})",
         "`duration`: expected at least 0, found -1"},
        {R"({"source":"","url":"","title":"","artist":"","album":"","year":"","thumbnail":"","duration":12.5})",
         "`duration`: expected an integer, found a number"},
        {R"({"source":"","url":"","title":3,"artist":"","album":"","year":"","thumbnail":"","duration":1})",
         "`title`: expected a string, found an integer"},
        {R"({"source":"","url":"","title":"","artist":"","album":"","year":"","thumbnail":"","duration":1,"artists":"A, B"})",
         "`artists`: expected an array, found a string"},
        {R"({"source":"","url":"","title":"","artist":"","album":"","year":"","thumbnail":"","duration":1,"artists":["A",2]})",
         "`artists`: expected a list of strings, found an integer"},
        {R"("x")", "expected an object, found a string"},
    };
    for (const auto& [json, failure] : refused)
        EXPECT_EQ(track_info_from_json(boost::json::parse(json)).error().text, failure) << json;
}

}  // namespace
}  // namespace tunelift
