#include "lookup/spotify_resolver.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"
#include "support/spotify_pages.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/json/serialize.hpp>

namespace tunelift {
namespace {
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using test::HttpReply;
using test::LoopbackHttpServer;
using test::SeenRequest;
using namespace std::string_literals;

// The two dates differ on purpose: the release date tag says 2018 and the description 2019, so a
// result of 2018 shows that the tag takes precedence.
constexpr const char* kTrackPage = R"(<html><head>
  <meta property="og:title" content="Song &amp; Dance">
  <meta property="og:description" content="Listen to Song on Spotify. Artist A, Artist B · The Album · Song · 2019">
  <meta property="og:image" content="https://i.scdn.co/image/cover">
  <meta name="music:release_date" content="2018-05-04">
  <meta name="music:duration" content="215">
</head></html>)";

bool is_crawler(const SeenRequest& r)
{
    return r.user_agent.starts_with("facebookexternalhit/1.1");
}

class SpotifyResolverTest : public test::Sandbox {
protected:
    Result<TrackInfo> resolve(const std::string& link)
    {
        // run_sync hands back the finished result, so capturing link by reference is fine: it
        // outlives the coroutine.
        return test::run_sync([&] { return resolve_spotify(link); });
    }
    // Makes the resolver send its Spotify requests to this server. A later call in the same test
    // redirects it to another one.
    void serve(LoopbackHttpServer& server) { set_env("TUNELIFT_SPOTIFY_ORIGIN", server.origin()); }
};

TEST_F(SpotifyResolverTest, CrawlerRefusedThenDesktopIdentityServed)
{
    LoopbackHttpServer server([](const SeenRequest& r) {
        if (r.target != "/track/4uLU6hMCjMI75M1A2tKUQC") return HttpReply{.status = 404};
        return is_crawler(r) ? HttpReply{.status = 403} : HttpReply{.body = kTrackPage};
    });
    serve(server);
    const std::string link = "https://open.spotify.com/intl-de/track/4uLU6hMCjMI75M1A2tKUQC?si=abc";
    const auto r = resolve(link);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, (TrackInfo{.source = "spotify",
                             .url = link,
                             .title = "Song & Dance",
                             .artist = "Artist A, Artist B",
                             .album = "The Album",
                             .year = "2018",
                             .thumbnail = "https://i.scdn.co/image/cover",
                             .duration = 215}));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].user_agent, "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)");
    EXPECT_EQ(seen[0].user_agent.size(), 73u);
    EXPECT_TRUE(seen[1].user_agent.starts_with("Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
    EXPECT_EQ(seen[1].accept_language, "en-US,en;q=0.9");
}

TEST_F(SpotifyResolverTest, BothPagesRefusedThenOembedGivesTitleAndPicture)
{
    LoopbackHttpServer server([](const SeenRequest& r) {
        if (r.target.starts_with("/oembed?url=http://127.0.0.1:"))
            return HttpReply{.body = R"({"title":"From oEmbed","thumbnail_url":"https://pic"})"};
        return HttpReply{.status = 403};
    });
    serve(server);
    const auto r = resolve("https://open.spotify.com/track/abc");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(
        *r,
        (TrackInfo{
            .source = "spotify", .url = "https://open.spotify.com/track/abc", .title = "From oEmbed", .thumbnail = "https://pic"}));
}

// The track page, then the embed page for what it lacked, and oEmbed only when neither gave a title.
TEST_F(SpotifyResolverTest, TheEmbedPageFillsWhatTheTrackPageLacksBeforeOembed)
{
    const auto album = test::fictional_album(4);
    const auto embed = test::embed_page_of(boost::json::value(test::track_entity(album.tracks[1], album)));
    struct Case {
        std::string name, page;
        TrackInfo expected;
        std::vector<std::string> targets;
    };
    const std::string track = "/track/alb4t2", embed_track = "/embed/track/alb4t2";
    const Case cases[] = {
        {.name = "no page: all from the embed",
         .expected = {.title = "Track 2",
                      .artist = "Band A, Band B",
                      .year = "2019",
                      .thumbnail = "https://i.example/album-640",
                      .duration = 201,
                      .artists = {"Band A", "Band B"}},
         .targets = {track, track, embed_track}},
        {.name = "a page without a duration",
         .page = R"(<meta property="og:title" content="Page Title">
            <meta property="og:description" content="Listen on Spotify. Page Artist · Page Album · Song · 2001">)",
         .expected = {.title = "Page Title", .artist = "Page Artist", .album = "Page Album", .year = "2001", .duration = 201},
         .targets = {track, embed_track}},
        {.name = "a page without an artist",
         .page = R"(<meta property="og:title" content="Page Title"><meta name="music:duration" content="99">)",
         .expected = {.title = "Page Title", .artist = "Band A, Band B", .duration = 99, .artists = {"Band A", "Band B"}},
         .targets = {track, embed_track}},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server([&](const SeenRequest& r) {
            if (r.target == embed_track) return HttpReply{.body = embed};
            if (r.target.starts_with("/oembed")) return HttpReply{.body = R"({"title":"From oEmbed"})"};
            return c.page.empty() ? HttpReply{.status = 403} : HttpReply{.body = c.page};
        });
        serve(server);
        auto expected = c.expected;
        expected.source = "spotify";
        expected.url = "https://open.spotify.com/track/alb4t2";
        const auto r = resolve(expected.url);
        ASSERT_TRUE(r) << c.name << ": " << r.error().text;
        EXPECT_EQ(boost::json::serialize(to_json(*r)), boost::json::serialize(to_json(expected))) << c.name;
        std::vector<std::string> targets;
        for (const auto& seen : server.requests()) targets.push_back(seen.target);
        EXPECT_EQ(targets, c.targets) << c.name;
    }
}

TEST_F(SpotifyResolverTest, ShortLinkRedirectingToAPlaylistIsRefused)
{
    // The loopback server stands in for the short-link host as the HTTP proxy.
    std::string origin;
    LoopbackHttpServer server([&origin](const SeenRequest& r) {
        if (r.target == "http://spotify.link/xyz")
            return HttpReply{.status = 302, .headers = {{"Location", origin + "/playlist/37i9"}}};
        return HttpReply{.body = "<html></html>"};
    });
    origin = server.origin();
    serve(server);
    set_env("http_proxy", origin);
    EXPECT_EQ(resolve("http://spotify.link/xyz").error().text, "@spotify_only_track");
    EXPECT_EQ(server.requests().size(), 2u);
    // The short-link domain named in a path is not a short link: nothing is fetched for it.
    EXPECT_EQ(resolve(origin + "/spotify.link/xyz").error().text, "@spotify_bad_link");
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(SpotifyResolverTest, AnEmptyTitleIsNoTitleSoTheNextWayIsTried)
{
    LoopbackHttpServer server([](const SeenRequest& r) {
        if (r.target.starts_with("/oembed")) return HttpReply{.body = R"({"title":"From oEmbed"})"};
        if (is_crawler(r)) return HttpReply{.body = R"(<meta property="og:title" content="">)"};
        return HttpReply{.body = "<meta property=\"og:title\" content=\" \0\n\">"s};  // nothing but controls and space
    });
    serve(server);
    const auto r = resolve("https://open.spotify.com/track/t1");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->title, "From oEmbed");
    EXPECT_EQ(server.requests().size(), 4u);  // two page attempts, the embed page, oEmbed
}

TEST_F(SpotifyResolverTest, TextsFromPagesAreDecodedLossilyWithoutControlCharacters)
{
    struct Case {
        // An empty page makes both page attempts fail with 403, and an empty oembed gives 404, so
        // each case tests one source alone.
        std::string name, page, oembed;
        TrackInfo expected;
    };
    // A lone E9 byte is not valid UTF-8 and becomes U+FFFD, while control characters disappear and
    // the tab turns into a space: "So", NUL, "ng", 01, tab, "One" gives "Song One". In the oEmbed
    // case the controls arrive as JSON escapes, so cleaning has to happen after parsing.
    const Case cases[] = {
        {.name = "page: NUL, controls, invalid UTF-8",
         .page = "<meta property=\"og:title\" content=\"So\0ng\x01\tOne\">"
                 "<meta property=\"og:description\" content=\"Listen on Spotify. Caf\xE9 Band \xC2\xB7 Song \xC2\xB7 2019\">"
                 "<meta property=\"og:image\" content=\"https://pic\x7F\">"s,
         .expected = {.title = "Song One", .artist = "Caf\uFFFD Band", .year = "2019", .thumbnail = "https://pic"}},
        {.name = "oEmbed: invalid UTF-8 and an escaped NUL",
         .oembed = "{\"title\":\"Caf\xE9\\u0000 Song\",\"thumbnail_url\":\"https://pic\\u0007\"}",
         .expected = {.title = "Caf\uFFFD Song", .thumbnail = "https://pic"}},
    };
    for (const auto& c : cases) {
        // Each case has its own server, which must be passed to serve again because the previous
        // one is gone with its loop pass.
        LoopbackHttpServer server([&c](const SeenRequest& r) {
            if (r.target.starts_with("/oembed")) return c.oembed.empty() ? HttpReply{.status = 404} : HttpReply{.body = c.oembed};
            return c.page.empty() ? HttpReply{.status = 403} : HttpReply{.body = c.page};
        });
        serve(server);
        auto expected = c.expected;
        expected.source = "spotify";
        expected.url = "https://open.spotify.com/track/t1";
        const auto r = resolve(expected.url);
        ASSERT_TRUE(r) << c.name << ": " << r.error().text;
        EXPECT_EQ(boost::json::serialize(to_json(*r)), boost::json::serialize(to_json(expected))) << c.name;
    }
}

TEST_F(SpotifyResolverTest, AlbumNameFromTheAlbumPageWhenTheDescriptionHasThreeParts)
{
    LoopbackHttpServer server([](const SeenRequest& r) {
        // The album tag holds a full open.spotify.com address, yet the request arrives here: only
        // its path is used, on the replaced origin.
        if (r.target == "/album/alb42" && is_crawler(r))
            return HttpReply{.body = R"(<meta property="og:title" content="Album From Page">)"};
        return HttpReply{.body = R"(<meta property="og:title" content="T">
            <meta property="og:description" content="Artist · Song · 2020">
            <meta name="music:album" content="https://open.spotify.com/album/alb42">)"};
    });
    serve(server);
    const auto r = resolve("https://open.spotify.com/track/t1");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->artist, "Artist");
    // The three parts are artist, song and year, so the album's name has to come from the title of
    // its own page.
    EXPECT_EQ(r->album, "Album From Page");
    EXPECT_EQ(r->year, "2020");  // no release date tag: the last part
}

TEST_F(SpotifyResolverTest, FailuresNameTheirReason)
{
    LoopbackHttpServer no_title([](const SeenRequest& r) {
        return r.target.starts_with("/oembed") ? HttpReply{.status = 404} : HttpReply{.body = "<meta name=x content=y>"};
    });
    serve(no_title);
    EXPECT_EQ(resolve("https://open.spotify.com/track/t1").error().text, "@spotify_read|no track metadata");

    LoopbackHttpServer missing([](const SeenRequest&) { return HttpReply{.status = 404}; });
    serve(missing);
    EXPECT_EQ(resolve("https://open.spotify.com/track/t1").error().text, "@spotify_read|@page_not_found|HTTP 404 Not Found");

    EXPECT_EQ(resolve("https://open.spotify.com/album/a1").error().text, "@spotify_only_track");
    EXPECT_EQ(resolve("https://open.spotify.com/").error().text, "@spotify_bad_link");
    EXPECT_EQ(missing.requests().size(), 4u);  // the refused links made no request
}

TEST_F(SpotifyResolverTest, CancellingAbandonsAPendingRequest)
{
    LoopbackHttpServer silent([](const SeenRequest&) { return HttpReply{.never_answer = true}; });
    serve(silent);
    const auto started = std::chrono::steady_clock::now();
    const auto winner = test::run_sync([]() -> asio::awaitable<std::size_t> {
        asio::steady_timer cancel_soon(co_await asio::this_coro::executor, std::chrono::milliseconds(300));
        // The || operator cancels the slower side and waits for it to finish before it returns. A
        // resolver that ignored cancellation would therefore hold this line until its own time
        // limit.
        auto r = co_await (resolve_spotify("https://open.spotify.com/track/t1") || cancel_soon.async_wait(asio::use_awaitable));
        co_return r.index();
    });
    // Index 1 is the timer, the second operand.
    EXPECT_EQ(winner, 1u);
    // The request's own limit is 10 s; abandoning it must not wait for that.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
}  // namespace tunelift
