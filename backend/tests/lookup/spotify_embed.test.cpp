#include "lookup/spotify_embed.hpp"
#include "support/spotify_pages.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tunelift {
namespace {

EmbedPage read_entity(const char* json)
{
    return read_embed_page(test::embed_page_of(boost::json::parse(json)));
}

struct EntityCase {
    const char* name;
    const char* entity;
    EmbedEntity expected;
};

// Every field missing, of another kind, or out of bounds: what is there is taken, the rest is empty.
const EntityCase kEntities[] = {
    {.name = "an album, every field",
     .entity = R"({"type":"album","name":"N","subtitle":"S","id":"i1","releaseDate":{"isoString":"2019-05-04T00:00:00Z"},
        "coverArt":{"sources":[{"url":"u64","width":64},{"url":"u640","width":640},{"url":"u300","width":300}]},
        "trackList":[{"uri":"spotify:track:abc1","title":"T","subtitle":"A, B","duration":201500,"isPlayable":false}]})",
     .expected = {.kind = "album",
                  .name = "N",
                  .subtitle = "S",
                  .id = "i1",
                  .cover = "u640",
                  .year = "2019",
                  .tracks = {{.id = "abc1", .title = "T", .artists = "A, B", .duration = 202, .playable = false, .place = 1}},
                  .listed = 1}},
    {.name = "every field of the wrong kind; the title stands in for a name",
     .entity = R"({"type":7,"name":["x"],"title":"From title","subtitle":null,"id":5,"coverArt":{"sources":"none"},
        "releaseDate":{"isoString":20190504},"trackList":{"0":{}},"artists":"A","duration":"215000"})",
     .expected = {.name = "From title"}},
    {.name = "pictures: the widest with a text url, a width of another kind as 0",
     .entity = R"({"coverArt":{"sources":[{"url":5,"width":9999},{"width":640},{"url":"small","width":"640"},
        {"url":"big","width":300.0},"junk",{"url":"","width":900}]},"releaseDate":{"isoString":"19-05-2019"}})",
     .expected = {.cover = "big"}},
    {.name = "entries without a usable id or title are left out but keep their places",
     .entity = R"({"releaseDate":{"isoString":"201"},"trackList":[{"uri":"spotify:track:ok1","title":"Kept"},
        {"uri":"spotify:track:","title":"no id"},{"uri":"spotify:track:a/b","title":"bad id"},
        {"uri":"spotify:episode:e1","title":"episode"},{"uri":"spotify:track:x2","title":" \u0007 "},{"uri":"spotify:track:x3"},
        "text",{"uri":7,"title":"T"},
        {"uri":"spotify:track:ok2","title":"Kept\u0000 too","duration":-5,"isPlayable":"no","subtitle":{"a":1}}]})",
     .expected = {.tracks = {{.id = "ok1", .title = "Kept", .place = 1}, {.id = "ok2", .title = "Kept too", .place = 9}},
                  .listed = 9}},
    {.name = "a track: artists' names joined, controls dropped, an endless duration unknown",
     .entity = R"({"type":"track","name":"So\u0000ng","artists":[{"name":"A"},{"name":7},{"name":" "},"B",{"name":"C\u0007"}],
        "duration":1e300})",
     .expected = {.kind = "track", .name = "Song", .artists = "A, C", .artist_list = {"A", "C"}}},
    {.name = "durations round to whole seconds; longer than a year is unknown",
     .entity =
         R"({"trackList":[{"uri":"spotify:track:a","title":"a","duration":499},{"uri":"spotify:track:b","title":"b","duration":1500.0},
        {"uri":"spotify:track:c","title":"c","duration":31622400001}]})",
     .expected = {.tracks = {{.id = "a", .title = "a", .place = 1},
                             {.id = "b", .title = "b", .duration = 2, .place = 2},
                             {.id = "c", .title = "c", .place = 3}},
                  .listed = 3}},
};

TEST(SpotifyEmbed, FieldsAreReadLeniently)
{
    for (const auto& c : kEntities) {
        const auto page = read_entity(c.entity);
        EXPECT_TRUE(page.data) << c.name;
        ASSERT_TRUE(page.entity) << c.name;
        EXPECT_EQ(*page.entity, c.expected) << c.name;
    }
}

TEST(SpotifyEmbed, PagesWithoutAnEntity)
{
    const auto no_entity = read_embed_page(test::embed_page_of(std::nullopt));
    EXPECT_TRUE(no_entity.data);
    EXPECT_FALSE(no_entity.entity);
    EXPECT_FALSE(read_entity(R"("an entity that is a text")").entity);
    for (const char* html : {"<html><body>Nothing here</body></html>", R"(<script id="__NEXT_DATA__">{"props":)",
                             R"(<script id="__NEXT_DATA__">{"props":{"pageProps":[]}}</script>)",
                             R"(<!-- <script id="__NEXT_DATA__">{"props":{"pageProps":{}}}</script> -->)"}) {
        const auto page = read_embed_page(html);
        EXPECT_FALSE(page.data) << html;
        EXPECT_FALSE(page.entity) << html;
    }
}

}  // namespace
}  // namespace tunelift
