#include "lookup/fetch_info.hpp"
#include "support/fake_ytdlp.hpp"
#include "support/http_server.hpp"

namespace tunelift {
namespace {

using FetchInfoTest = test::FakeYtdlpSandbox;

TEST_F(FetchInfoTest, RefusesTextsThatAreNotLinksBeforeRunningAnything)
{
    fake_ytdlp("{}");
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

}  // namespace
}  // namespace tunelift
