#include "lookup/recording.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <fstream>

namespace tunelift {
namespace {

TEST(RecordingListing, VideoEntriesInOrderOthersLeftOut)
{
    const auto answer = boost::json::parse(R"j({"entries":[
        {"_type":"url","ie_key":"Youtube","id":"AAAAAAAAAAA","url":"https://music.youtube.com/watch?v=AAAAAAAAAAA","title":"Hello"},
        {"_type":"url","ie_key":"YoutubeTab","id":"MPREb_4pL8gzRtw1p","url":"https://music.youtube.com/browse/MPREb_4pL8gzRtw1p","title":"25"},
        {"_type":"url","id":"OLAK5uy_kS0ZkLtb","url":"https://www.youtube.com/playlist?list=OLAK5uy_kS0ZkLtb"},
        {"_type":"url","id":"UCsRM0YB_dabtEPGPTKo-gcw","url":"https://www.youtube.com/channel/UCsRM0YB_dabtEPGPTKo-gcw"},
        {"id":"BBBBBBBBBBB","url":"https://www.youtube.com/watch?v=BBBBBBBBBBB&list=RDx"},
        {"id":"CCCCCCCCCCC"},
        {"id":"too-short","url":"https://www.youtube.com/watch?v=too-short"},
        {"id":"DDDDDDDDDDD","url":"https://www.youtube.com/shorts/DDDDDDDDDDD","title":"clip"},
        7,
        {"id":"EEEEEEEEEEE","title":"Adele - Hello\n(Official Video)","duration":367.9,"channel":"Adele","uploader":"Adele",
         "channel_is_verified":true}
    ]})j");
    const std::vector<Recording> expected = {
        {.id = "AAAAAAAAAAA", .title = "Hello", .music = true},
        {.id = "BBBBBBBBBBB", .music = true},
        {.id = "CCCCCCCCCCC", .music = true},
        {.id = "DDDDDDDDDDD", .title = "clip", .music = true},
        {.id = "EEEEEEEEEEE",
         .title = "Adele - Hello (Official Video)",
         .channel = "Adele",
         .duration = 367,
         .music = true,
         .verified = true},
    };
    EXPECT_EQ(recordings_of_listing(answer, true), expected);
    EXPECT_TRUE(recordings_of_listing(boost::json::parse(R"({"entries":null})"), false).empty());
    EXPECT_TRUE(recordings_of_listing(boost::json::parse(R"([])"), false).empty());
}

TEST(RecordingListing, FullLookup)
{
    const auto answer = boost::json::parse(R"({"id":"AAAAAAAAAAA","title":"Hello","duration":295.6,"channel":"Adele - Topic",
        "uploader":"Adele - Topic","creator":"Adele","track":"Hello","channel_is_verified":false})");
    const Recording expected{
        .id = "AAAAAAAAAAA", .title = "Hello", .channel = "Adele - Topic", .artist = "Adele", .duration = 295, .full = true};
    EXPECT_EQ(recording_of_video(answer), expected);

    const auto other = recording_of_video(
        boost::json::parse(R"({"id":"BBBBBBBBBBB","track":"Song","uploader":"Up","artist":"A\u0000B","duration":"x"})"));
    EXPECT_EQ(other, (Recording{.id = "BBBBBBBBBBB", .title = "Song", .channel = "Up", .artist = "AB", .full = true}));
    EXPECT_EQ(watch_link(other), "https://www.youtube.com/watch?v=BBBBBBBBBBB");
}

TEST(RecordingListing, MergeKeepsTheMusicPlaceAndFillsItsGaps)
{
    const std::vector<Recording> music = {
        {.id = "AAAAAAAAAAA", .title = "Hello", .music = true},
        {.id = "BBBBBBBBBBB", .music = true},
    };
    const std::vector<Recording> search = {
        {.id = "CCCCCCCCCCC", .title = "Adele - Hello", .channel = "Adele", .duration = 367},
        {.id = "BBBBBBBBBBB", .title = "Hello", .channel = "Adele - Topic", .duration = 296, .verified = true},
        {.id = "CCCCCCCCCCC", .title = "again"},
    };
    // Music entries come first, in their own order. B keeps its second place and its music flag
    // while the search supplies title, channel, duration and verified. C is new and goes to the
    // end once; its later duplicate "again" changes nothing.
    const std::vector<Recording> expected = {
        music[0],
        {.id = "BBBBBBBBBBB", .title = "Hello", .channel = "Adele - Topic", .duration = 296, .music = true, .verified = true},
        search[0],
    };
    EXPECT_EQ(merge_listings(music, search), expected);
}

// The table the interface's artistOfChannel runs too, so that a search result picked there names
// the artist a download without it would: "Lena Marsh - Topic" is Lena Marsh's channel.
TEST(WithoutTopicSuffix, TheTableBothSidesShare)
{
    std::ifstream in(std::string(TUNELIFT_SHARED_TESTS_DIR) + "/channel_artists.json");
    const auto cases = boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {})).as_array();
    ASSERT_GT(cases.size(), 4u);
    for (const auto& c : cases) {
        const std::string channel(c.at("channel").as_string());
        EXPECT_EQ(without_topic_suffix(channel), c.at("artist").as_string()) << channel;
    }
}

}  // namespace
}  // namespace tunelift
