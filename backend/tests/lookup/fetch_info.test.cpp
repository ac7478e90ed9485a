#include "lookup/fetch_info.hpp"
#include "support/fake_ytdlp.hpp"
#include "support/http_server.hpp"

namespace tunelift {
namespace {

using FetchInfoTest = test::FakeYtdlpSandbox;

TEST_F(FetchInfoTest, RefusesTextsThatAreNotLinksBeforeRunningAnything)
{
    fake_ytdlp("{}");
    // "httpie tutorial" and "htt" only begin like a scheme; the last text would reach yt-dlp as
    // options.
    for (const char* text : {"httpie tutorial", "example.com/x", "htt", "", "-J --exec rm"}) {
        EXPECT_EQ(test::run_sync([&] { return fetch_info(folders.tools, text); }).error().text, "@url_invalid") << text;
    }
    EXPECT_FALSE(std::filesystem::exists(root / "args"));
}

TEST_F(FetchInfoTest, ReadsTheSingleVideoWithYtdlp)
{
    fake_ytdlp(R"({"title":"Song","uploader":"Band - Topic","upload_date":"20240102","duration":3.5})");
    const std::string link = "https://www.youtube.com/watch?v=x&list=PL1";
    const auto r = test::run_sync([&] { return fetch_info(folders.tools, link); });
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, (TrackInfo{.source = "youtube", .url = link, .title = "Song", .artist = "Band", .year = "2024", .duration = 3}));
    EXPECT_EQ(recorded_args(), "-J\n--no-playlist\n--flat-playlist\n--no-warnings\n" + link + "\n");
}

// A page of several recordings (or a video in parts) is not one track, whatever its title says.
TEST_F(FetchInfoTest, AnAnswerListingEntriesIsRefusedAsSeveralRecordings)
{
    for (const char* type : {"playlist", "multi_video"}) {
        fake_ytdlp(R"({"_type":")" + std::string(type) + R"(","title":"Album","entries":[{"id":"a"},{"id":"b"}]})");
        const auto r = test::run_sync([&] { return fetch_info(folders.tools, "https://example.com/album.html"); });
        EXPECT_EQ(r ? "a track titled " + r->title : r.error().text, "@several_recordings") << type;
    }
}

TEST_F(FetchInfoTest, AnUpperCaseOrSchemelessLinkIsLookedUpAsTheLinkItIs)
{
    fake_ytdlp(R"({"title":"Song"})");
    // Scheme and host are normalised, but the id "Ab" must keep its case.
    for (const char* text : {"HTTPS://WWW.YOUTUBE.COM/watch?v=Ab", "www.youtube.com/watch?v=Ab"}) {
        const auto r = test::run_sync([&] { return fetch_info(folders.tools, text); });
        ASSERT_TRUE(r) << r.error().text;
        EXPECT_EQ(r->url, "https://www.youtube.com/watch?v=Ab") << text;
        EXPECT_EQ(r->source, "youtube") << text;
    }
}

TEST_F(FetchInfoTest, AYoutubeLinkNamingSpotifyInItsQueryGoesToYtdlp)
{
    fake_ytdlp(R"({"title":"Song"})");
    const std::string link = "https://www.youtube.com/watch?v=x&ref=open.spotify.com";
    const auto r = test::run_sync([&] { return fetch_info(folders.tools, link); });
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, (TrackInfo{.source = "youtube", .url = link, .title = "Song"}));
}

TEST_F(FetchInfoTest, ALinkTooLongForTheSystemIsAFailureNotACrash)
{
    fake_ytdlp("{}");
    // Linux caps a single argument at 128 KiB, so this well-formed link fails only when yt-dlp is
    // started.
    const std::string link = "https://example.com/?q=" + std::string(300'000, 'a');
    EXPECT_EQ(test::run_sync([&] { return fetch_info(folders.tools, link); }).error().text, "@args_too_long|yt-dlp");
}

TEST_F(FetchInfoTest, SpotifyLinksNeverReachYtdlp)
{
    fake_ytdlp("{}");
    test::LoopbackHttpServer server(
        [](const test::SeenRequest&) { return test::HttpReply{.body = R"(<meta property="og:title" content="From the page">)"}; });
    set_env("TUNELIFT_SPOTIFY_ORIGIN", server.origin());
    const auto r = test::run_sync([&] { return fetch_info(folders.tools, "https://open.spotify.com/track/abc"); });
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->title, "From the page");
    EXPECT_EQ(r->source, "spotify");
    EXPECT_FALSE(std::filesystem::exists(root / "args"));
}

// An album or playlist is several recordings, listed by fetch_playlist; a short link is followed to
// tell. Other kinds are refused by the resolver. Nothing is read but the short link's redirect.
TEST_F(FetchInfoTest, SpotifyListsAreSeveralRecordingsOtherKindsAreRefused)
{
    fake_ytdlp("{}");
    std::string origin;
    test::LoopbackHttpServer server([&origin](const test::SeenRequest& r) {
        if (r.target == "http://spotify.link/alb")
            return test::HttpReply{.status = 302, .headers = {{"Location", origin + "/intl-fr/album/a1?si=x"}}};
        return test::HttpReply{.status = 500};
    });
    origin = server.origin();
    set_env("TUNELIFT_SPOTIFY_ORIGIN", origin);
    set_env("http_proxy", origin);
    const std::pair<const char*, const char*> cases[] = {
        {"https://open.spotify.com/album/a1", "@several_recordings"},
        {"https://open.spotify.com/intl-de/playlist/p1?si=abc", "@several_recordings"},
        {"http://spotify.link/alb", "@several_recordings"},
        {"https://open.spotify.com/artist/a1", "@spotify_only_track"},
        {"https://open.spotify.com/episode/e1", "@spotify_only_track"},
        {"https://open.spotify.com/show/s1", "@spotify_only_track"},
    };
    for (const auto& [link, failure] : cases) {
        const auto r = test::run_sync([&] { return fetch_info(folders.tools, link); });
        EXPECT_EQ(r ? "a track" : r.error().text, failure) << link;
    }
    EXPECT_EQ(server.requests().size(), 2u);  // the short link, and the address it leads to
    EXPECT_FALSE(std::filesystem::exists(root / "args"));
}

}  // namespace
}  // namespace tunelift
