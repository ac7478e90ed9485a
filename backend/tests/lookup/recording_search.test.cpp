// Finding a Spotify track's recording: the listings' arguments, and the search against a scripted
// fake yt-dlp that answers as YouTube does.
#include "lookup/recording_search.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

TEST(RecordingSearch, TheListingsAskForTheSongSectionAndTenVideos)
{
    TrackInfo t{.title = "Rock & Roll", .artist = "Band", .duration = 200};
    const ArgList network{"--proxy", "http://p:1"};
    EXPECT_EQ(music_listing_args(t, network),
              (ArgList{"-J", "--flat-playlist", "--no-warnings", "--playlist-end", "10", "--proxy", "http://p:1", "--",
                       "https://music.youtube.com/search?q=Band%20Rock%20%26%20Roll#songs"}));
    EXPECT_EQ(search_listing_args(t, {}), (ArgList{"-J", "--flat-playlist", "--no-warnings", "--playlist-end", "10", "--",
                                                   "ytsearch10:Band Rock & Roll audio"}));
    // Without an artist the title alone; a title as long as a page may give is cut, so that the
    // command line stays startable.
    t.artist = "";
    t.title = std::string(500'000, 'x');
    EXPECT_EQ(search_listing_args(t, {}).back(), "ytsearch10:" + std::string(200, 'x') + " audio");
}

TEST(RecordingSearch, TheRefusalNamesTheTrack)
{
    EXPECT_EQ(no_match_message({.title = "Lemon", .artist = "Kenshi Yonezu"}), "@spotify_no_match|Kenshi Yonezu – Lemon");
    EXPECT_EQ(no_match_message({.title = "Lemon"}), "@spotify_no_match|Lemon");
}

}  // namespace
}  // namespace tunelift
