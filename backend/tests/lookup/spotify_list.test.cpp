#include "lookup/spotify_list.hpp"
#include "net/http_client.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"
#include "support/spotify_pages.hpp"

#include <boost/json/serialize.hpp>

namespace tunelift {
namespace {
using test::HttpReply;
using test::SeenRequest;

class SpotifyListTest : public test::Sandbox {
protected:
    Result<Playlist> fetch(const std::string& link)
    {
        return test::run_sync([&] { return fetch_spotify_list(link); });
    }
    void serve(const std::string& origin) { set_env("TUNELIFT_SPOTIFY_ORIGIN", origin); }
    static std::vector<std::string> targets(const std::vector<SeenRequest>& seen)
    {
        std::vector<std::string> out;
        for (const auto& r : seen) out.push_back(r.target);
        return out;
    }
};

TEST_F(SpotifyListTest, AnAlbumFromItsEmbedPageInOneRead)
{
    test::SpotifySite site({test::fictional_album(4)});
    serve(site.origin());
    const auto r = fetch("https://open.spotify.com/album/alb4");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->title, "Night & Day");
    EXPECT_EQ(r->kind, ListKind::album);
    EXPECT_EQ(r->artist, "Band A");
    EXPECT_EQ(r->year, "2019");
    EXPECT_EQ(r->thumbnail, "https://i.example/album-640");
    EXPECT_EQ(r->total, 4u);
    ASSERT_EQ(r->entries.size(), 4u);
    EXPECT_EQ(r->entries[3], (PlaylistEntry{.id = "alb4t4",
                                            .url = "https://open.spotify.com/track/alb4t4",
                                            .title = "Track 4",
                                            .artist = "Band A, Band B",
                                            .duration = 201,
                                            .thumbnail = "https://i.example/album-640",
                                            .position = 4}));
    const auto seen = site.requests();
    EXPECT_EQ(targets(seen), (std::vector<std::string>{"/embed/album/alb4"}));
    EXPECT_EQ(seen[0].user_agent, kDesktopBrowserAgent);
}

// The embed stops at 100 tracks: the list's own page tells how many there are, and the entries
// stay the embed's (a playlist's cover never goes on its tracks).
TEST_F(SpotifyListTest, AListOfAHundredOrMoreTakesItsTotalFromThePage)
{
    for (const std::size_t size : {100u, 150u}) {
        test::SpotifySite site({test::fictional_playlist(size)});
        serve(site.origin());
        const auto id = "pl" + std::to_string(size);
        const auto r = fetch("https://open.spotify.com/playlist/" + id);
        ASSERT_TRUE(r) << r.error().text;
        EXPECT_EQ(r->total, size);
        ASSERT_EQ(r->entries.size(), 100u);
        EXPECT_EQ(r->entries[99].title, "Track 100");
        EXPECT_EQ(r->entries[99].thumbnail, "");
        EXPECT_EQ(r->title, "Road Mix");
        EXPECT_EQ(r->artist, "Some Owner");
        EXPECT_EQ(r->thumbnail, "https://i.example/mix-640");
        EXPECT_EQ(targets(site.requests()), (std::vector<std::string>{"/embed/playlist/" + id, "/playlist/" + id})) << size;
    }
}

TEST_F(SpotifyListTest, WithoutAnEmbedListTheMetaTagsListTheTracks)
{
    test::SpotifySite site({test::fictional_album(4)});
    const auto page = R"(<meta property="og:title" content="Two Discs"><meta property="og:image" content="https://pic">
        <meta property="music:musician_description" content="Band"><meta property="music:release_date" content="2001-02-03">
        <meta property="music:song" content="https://open.spotify.com/track/d1t1"><meta property="music:song:track" content="1">
        <meta property="music:song" content="https://open.spotify.com/track/d1t2"><meta property="music:song:track" content="3">
        <meta property="music:song" content="https://open.spotify.com/artist/notatrack">
        <meta property="music:song" content="https://open.spotify.com/track/d2t1"><meta property="music:song:track" content="1">
        <meta property="music:song" content="https://open.spotify.com/track/d2t2">)";
    test::LoopbackHttpServer server([&](const SeenRequest& r) {
        if (r.target == "/embed/album/alb4") return HttpReply{.body = "<html><body>a page of another shape</body></html>"};
        if (r.target == "/album/two") return HttpReply{.body = page};
        if (r.target == "/embed/album/two") return HttpReply{.status = 500};
        return site.answer(r);
    });
    serve(server.origin());

    const auto album = fetch("https://open.spotify.com/album/alb4");
    ASSERT_TRUE(album) << album.error().text;
    EXPECT_EQ(album->title, "Night & Day");
    EXPECT_EQ(album->artist, "Band A");
    EXPECT_EQ(album->year, "2019");
    EXPECT_EQ(album->total, 4u);
    ASSERT_EQ(album->entries.size(), 4u);
    EXPECT_EQ(album->entries[1], (PlaylistEntry{.id = "alb4t2",
                                                .url = "https://open.spotify.com/track/alb4t2",
                                                .thumbnail = "https://i.example/album-640",
                                                .position = 2}));

    // A second disc numbers its tracks from 1 again; a gap in the numbers is kept.
    const auto discs = fetch("https://open.spotify.com/album/two");
    ASSERT_TRUE(discs) << discs.error().text;
    std::vector<std::pair<std::string, std::uint32_t>> places;
    for (const auto& e : discs->entries) places.emplace_back(e.id, e.position);
    EXPECT_EQ(places, (std::vector<std::pair<std::string, std::uint32_t>>{{"d1t1", 1}, {"d1t2", 3}, {"d2t1", 4}, {"d2t2", 5}}));
    EXPECT_EQ(
        boost::json::serialize(to_json(Playlist{.title = discs->title,
                                                .kind = discs->kind,
                                                .artist = discs->artist,
                                                .year = discs->year,
                                                .thumbnail = discs->thumbnail,
                                                .total = discs->total})),
        R"({"title":"Two Discs","kind":"album","artist":"Band","year":"2001","thumbnail":"https://pic","total":5,"entries":[]})");
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(SpotifyListTest, ShortLinksLocaleSegmentsAndQueries)
{
    test::SpotifySite site({test::fictional_album(4), test::fictional_playlist(50)});
    // The loopback server stands in for the short-link host as the HTTP proxy.
    test::LoopbackHttpServer server([&](const SeenRequest& r) {
        if (r.target == "http://spotify.link/mix")
            return HttpReply{.status = 302, .headers = {{"Location", site.origin() + "/intl-de/playlist/pl50?si=1"}}};
        return site.answer(r);
    });
    serve(server.origin());
    set_env("http_proxy", server.origin());
    const std::pair<const char*, const char*> cases[] = {
        {"https://open.spotify.com/intl-fr/album/alb4?si=abc&nd=1", "Night & Day"},
        {"http://spotify.link/mix", "Road Mix"},
        {"https://open.spotify.com/playlist/pl50?si=x/album/alb4", "Road Mix"},
    };
    for (const auto& [link, title] : cases) {
        const auto r = fetch(link);
        ASSERT_TRUE(r) << link << ": " << r.error().text;
        EXPECT_EQ(r->title, title) << link;
    }
}

TEST_F(SpotifyListTest, FailuresSayWhichKind)
{
    const auto empty_album = [] {
        auto list = test::fictional_album(0);
        return list;
    }();
    struct Case {
        const char* name;
        std::function<HttpReply(const SeenRequest&)> answer;
        const char* link;
        std::string failure;
        std::size_t requests;
    };
    const Case cases[] = {
        {.name = "no such list",
         .answer = [](const SeenRequest&) { return HttpReply{.status = 404}; },
         .link = "https://open.spotify.com/playlist/nope",
         .failure = "@spotify_list_gone",
         .requests = 1},
        {.name = "private: the embed names no list and the page is gone",
         .answer =
             [](const SeenRequest& r) {
                 return r.target.starts_with("/embed/") ? HttpReply{.body = test::embed_page_of(std::nullopt)}
                                                        : HttpReply{.status = 404};
             },
         .link = "https://open.spotify.com/playlist/secret",
         .failure = "@spotify_list_gone",
         .requests = 2},
        {.name = "private: the embed names no list and the page lists none",
         .answer =
             [](const SeenRequest& r) {
                 return HttpReply{.body = r.target.starts_with("/embed/") ? test::embed_page_of(std::nullopt)
                                                                          : R"(<meta property="og:title" content="Spotify">)"};
             },
         .link = "https://open.spotify.com/playlist/secret",
         .failure = "@spotify_list_gone",
         .requests = 2},
        {.name = "a list without tracks",
         .answer =
             [&](const SeenRequest& r) {
                 return HttpReply{.body = r.target.starts_with("/embed/")
                                              ? test::embed_page_of(boost::json::value(test::list_entity(empty_album)))
                                              : test::list_page(empty_album, "")};
             },
         .link = "https://open.spotify.com/album/alb0",
         .failure = "@spotify_list_empty",
         .requests = 2},
        {.name = "the server fails",
         .answer = [](const SeenRequest&) { return HttpReply{.status = 503}; },
         .link = "https://open.spotify.com/album/a1",
         .failure = "@spotify_list_read|@server_error|HTTP 503 Service Unavailable",
         .requests = 2},
        {.name = "pages of another shape",
         .answer = [](const SeenRequest&) { return HttpReply{.body = "<html><head><title>Spotify</title></head></html>"}; },
         .link = "https://open.spotify.com/album/a1",
         .failure = "@spotify_list_read|no list on the page",
         .requests = 2},
        {.name = "a track is no list",
         .answer = [](const SeenRequest&) { return HttpReply{}; },
         .link = "https://open.spotify.com/track/t1",
         .failure = "@spotify_bad_link",
         .requests = 0},
        {.name = "nor is an artist",
         .answer = [](const SeenRequest&) { return HttpReply{}; },
         .link = "https://open.spotify.com/artist/a1",
         .failure = "@spotify_bad_link",
         .requests = 0},
    };
    for (const auto& c : cases) {
        test::LoopbackHttpServer server(c.answer);
        serve(server.origin());
        const auto r = fetch(c.link);
        EXPECT_EQ(r ? "a list of " + std::to_string(r->entries.size()) : r.error().text, c.failure) << c.name;
        EXPECT_EQ(server.requests().size(), c.requests) << c.name;
    }
}

TEST(SpotifyListCount, FromTheDescription)
{
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"Album \xC2\xB7 Artist \xC2\xB7 2019 \xC2\xB7 12 songs", 12},
        {"Listen to Mix on Spotify. Playlist \xC2\xB7 Owner \xC2\xB7 1,150 items", 1150},
        {"Single \xC2\xB7 Artist \xC2\xB7 2020 \xC2\xB7 1 song", 1},
        {"Playlist \xC2\xB7 99 Songs Band \xC2\xB7 3 items", 3},
        {"Playlist \xC2\xB7 Owner", 0},
        {"Album \xC2\xB7 99999999999 songs", 0},
        {"", 0},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(listed_count(text), count) << text;
}

}  // namespace
}  // namespace tunelift
