#include "lookup/recording_match.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace tunelift {
namespace {

namespace json = boost::json;

// An entry as the song search lists it: no channel and no length, so the title is all there is to
// judge by until it is looked up.
Recording flat_music(std::string id, std::string title)
{
    return {.id = std::move(id), .title = std::move(title), .music = true};
}

Recording topic(std::string id, std::string title, std::string artist, std::uint64_t duration)
{
    return {.id = std::move(id),
            .title = std::move(title),
            .channel = artist + " - Topic",
            .artist = artist,
            .duration = duration,
            .music = true,
            .full = true};
}

Recording video(std::string id, std::string title, std::string channel, std::uint64_t duration, bool verified = false)
{
    return {
        .id = std::move(id), .title = std::move(title), .channel = std::move(channel), .duration = duration, .verified = verified};
}

// An empty artist or a duration of 0 means that the value is unknown.
TrackInfo track(std::string title, std::string artist, std::uint64_t duration)
{
    return {.source = "spotify", .title = std::move(title), .artist = std::move(artist), .duration = duration};
}

TEST(RecordingMatch, FlatMusicEntriesAreLookedUpMostPromisingFirstAndAtMostThree)
{
    const std::vector<Recording> candidates = {
        flat_music("aaaaaaaaaaa", "Hello (Live)"), flat_music("bbbbbbbbbbb", "Hello"),
        flat_music("ccccccccccc", "Hello"),        flat_music("ddddddddddd", ""),
        flat_music("eeeeeeeeeee", "Hello"),        video("fffffffffff", "Adele - Hello (Official Music Video)", "Adele", 367, true),
    };
    const auto verdict = judge_recordings(track("Hello", "Adele", 295), candidates);
    ASSERT_TRUE(std::holds_alternative<LookUp>(verdict));
    EXPECT_EQ(std::get<LookUp>(verdict).indexes, (std::vector<std::size_t>{1, 2, 3}));
}

TEST(RecordingMatch, AClearWinnerNeedsNoLookup)
{
    const std::vector<Recording> candidates = {flat_music("aaaaaaaaaaa", "Hello"), topic("bbbbbbbbbbb", "Hello", "Adele", 296)};
    const auto verdict = judge_recordings(track("Hello", "Adele", 295), candidates);
    ASSERT_TRUE(std::holds_alternative<Chosen>(verdict));
    // One second off with the right artist is enough to choose index 1, although the flat entry
    // before it is still unexplored.
    EXPECT_EQ(std::get<Chosen>(verdict).index, 1u);
}

TEST(RecordingMatch, FullCandidatesAreNeverLookedUpAgain)
{
    // A second lookup could not supply the missing length, so the answer has to be a refusal and
    // not LookUp.
    auto unknown = topic("aaaaaaaaaaa", "Hello", "Adele", 0);  // a full answer without a length
    const auto verdict = judge_recordings(track("Hello", "Adele", 295), {unknown});
    EXPECT_TRUE(std::holds_alternative<Refused>(verdict));
}

TEST(RecordingMatch, AfterALookupRoundTheBestPassingCandidateIsTaken)
{
    // The looked-up Topic upload is 4 s off (not beyond doubt); the flat entry left could still
    // win, but a second round is not worth it once something passes.
    const std::vector<Recording> candidates = {topic("aaaaaaaaaaa", "Hello", "Adele", 299), flat_music("bbbbbbbbbbb", "Hello")};
    const auto verdict = judge_recordings(track("Hello", "Adele", 295), candidates);
    ASSERT_TRUE(std::holds_alternative<Chosen>(verdict));
    EXPECT_EQ(std::get<Chosen>(verdict).index, 0u);
}

struct RefusalCase {
    // Printed when the case fails.
    const char* name;
    TrackInfo track;
    std::vector<Recording> candidates;
};

TEST(RecordingMatch, Refusals)
{
    const RefusalCase cases[] = {
        {"nothing found", track("Hello", "Adele", 295), {}},
        {"another artist's song of the title", track("Hello", "Adele", 295), {topic("aaaaaaaaaaa", "Hello", "Lionel Richie", 295)}},
        {"a live take at the length",
         track("Hello", "Adele", 295),
         {video("aaaaaaaaaaa", "Adele - Hello (Live)", "Adele", 295, true)}},
        {"10 s shorter", track("Hello", "Adele", 295), {topic("aaaaaaaaaaa", "Hello", "Adele", 285)}},
        {"an audio upload 10 s longer", track("Hello", "Adele", 295), {topic("aaaaaaaaaaa", "Hello", "Adele", 305)}},
        {"a video 2 minutes longer", track("Hello", "Adele", 295), {video("aaaaaaaaaaa", "Adele - Hello", "Adele", 415, true)}},
        {"no artist, no duration, two artists' songs of the title",
         track("Hello", "", 0),
         {topic("aaaaaaaaaaa", "Hello", "Adele", 295), topic("bbbbbbbbbbb", "Hello", "Lionel Richie", 248)}},
        {"no artist, a video", track("Hello", "", 295), {video("aaaaaaaaaaa", "Hello", "Adele", 295, true)}},
        {"no duration, a fan's upload",
         track("Hello", "Adele", 0),
         {video("aaaaaaaaaaa", "Adele - Hello (lyrics)", "lyrics", 295)}},
        {"no duration, 20 minutes", track("Hello", "Adele", 0), {video("aaaaaaaaaaa", "Adele - Hello", "Adele", 1200, true)}},
    };
    for (const auto& c : cases) EXPECT_TRUE(std::holds_alternative<Refused>(judge_recordings(c.track, c.candidates))) << c.name;
}

struct ChoiceCase {
    const char* name;
    TrackInfo track;
    std::vector<Recording> candidates;
    std::optional<std::size_t> chosen;  // nullopt: refused
};

void expect_choices(const std::vector<ChoiceCase>& cases)
{
    for (const auto& c : cases) {
        const auto verdict = judge_recordings(c.track, c.candidates);
        if (!c.chosen) EXPECT_TRUE(std::holds_alternative<Refused>(verdict)) << c.name;
        else if (const auto* chosen = std::get_if<Chosen>(&verdict)) EXPECT_EQ(chosen->index, *c.chosen) << c.name;
        else ADD_FAILURE() << c.name << ": not chosen";
    }
}

Recording in_search(Recording r)
{
    r.music = false;
    return r;
}

// A title without an artist or a duration: taken only when the leading official uploads of exactly
// that title are one artist's.
TEST(RecordingMatch, TitleAlone)
{
    const auto hello = track("Hello", "", 0);
    const auto adele = topic("aaaaaaaaaaa", "Hello", "Adele", 295);
    const auto richie = topic("bbbbbbbbbbb", "Hello", "Lionel Richie", 248);
    const auto other = topic("ccccccccccc", "Someone Like You", "Adele", 285);
    expect_choices({
        {"one artist's upload", hello, {adele}, 0},
        {"with the artist's own video and a fan's lyric upload",
         hello,
         {adele, video("ddddddddddd", "Adele - Hello (Official Music Video)", "AdeleVEVO", 367, true),
          video("eeeeeeeeeee", "Adele - Hello (Lyrics)", "7clouds", 296)},
         0},
        {"the Topic upload over a song-search upload listed first",
         hello,
         {{.id = "fffffffffff",
           .title = "Hello",
           .channel = "Adele",
           .artist = "Adele",
           .duration = 295,
           .music = true,
           .full = true},
          adele},
         1},
        {"another artist's song of the title past the leading entries", hello, {adele, other, other, richie}, 0},
        {"another artist's song of the title", hello, {adele, richie}, std::nullopt},
        {"another artist's video of the title",
         hello,
         {adele, video("ddddddddddd", "Lionel Richie - Hello (Official Music Video)", "Lionel Richie", 330, true)},
         std::nullopt},
        {"another artist's Topic upload in the search", hello, {adele, in_search(richie)}, std::nullopt},
        {"only a video", hello, {video("ddddddddddd", "Adele - Hello", "Adele", 367, true)}, std::nullopt},
        {"only a live take", hello, {topic("ddddddddddd", "Hello (Live)", "Adele", 301)}, std::nullopt},
        {"only a 20-minute upload", hello, {topic("ddddddddddd", "Hello", "Adele", 1200)}, std::nullopt},
        {"only a song of another title", hello, {other}, std::nullopt},
    });
}

TEST(RecordingMatch, TitleAloneLooksUpTheLeadingFlatEntriesOfTheTitle)
{
    const std::vector<Recording> candidates = {
        topic("aaaaaaaaaaa", "Hello", "Adele", 295),
        flat_music("bbbbbbbbbbb", "Hello, Goodbye"),
        flat_music("ccccccccccc", "HELLO"),
        flat_music("ddddddddddd", "Hello"),
        video("eeeeeeeeeee", "Hello", "Some Channel", 0),
    };
    const auto verdict = judge_recordings(track("Hello", "", 0), candidates);
    ASSERT_TRUE(std::holds_alternative<LookUp>(verdict));
    EXPECT_EQ(std::get<LookUp>(verdict).indexes, (std::vector<std::size_t>{2, 4}));
}

// A classical work credited to its composer and its performer, whose uploads word it differently.
TEST(RecordingMatch, ClassicalWorks)
{
    const auto prelude = track("Bach: Cello Suite No. 1 in G Major, BWV 1007: I. Prélude", "Johann Sebastian Bach, Yo-Yo Ma", 150);
    const auto official = [](const char* title, std::uint64_t duration) {
        return video("aaaaaaaaaaa", std::string("Yo-Yo Ma - Bach: ") + title + " (Official Video)", "Yo-Yo Ma", duration, true);
    };
    const auto uploaded = [](const char* performer, const char* title, std::uint64_t duration) {
        auto r = topic("bbbbbbbbbbb", title, performer, duration);
        r.artist = std::string("Johann Sebastian Bach, ") + performer;
        return r;
    };
    expect_choices({
        {"the performer's video, worded differently and 7 s longer",
         prelude,
         {official("Cello Suite No. 1 in G Major, Prelude", 157)},
         0},
        {"the performer's Topic upload of the track's title",
         prelude,
         {official("Cello Suite No. 1 in G Major, Prelude", 157),
          uploaded("Yo-Yo Ma", "Cello Suite No. 1 in G Major, BWV 1007: I. Prélude", 151)},
         1},
        {"another movement", prelude, {official("Cello Suite No. 1 in G Major, Allemande", 158)}, std::nullopt},
        {"another movement by its numeral",
         prelude,
         {uploaded("Yo-Yo Ma", "Cello Suite No. 1 in G Major, BWV 1007: II. Allemande", 150)},
         std::nullopt},
        {"another suite", prelude, {official("Cello Suite No. 2 in D Minor, BWV 1008: I. Prélude", 220)}, std::nullopt},
        {"another suite's number alone", prelude, {official("Cello Suite No. 2, Prelude", 157)}, std::nullopt},
        {"another performer credited with the composer",
         prelude,
         {uploaded("Mischa Maisky", "Cello Suite No. 1 in G Major, BWV 1007: I. Prélude", 150)},
         std::nullopt},
        {"the performer's audio upload 7 s longer",
         prelude,
         {uploaded("Yo-Yo Ma", "Cello Suite No. 1 in G Major, BWV 1007: I. Prélude", 157)},
         std::nullopt},
    });
}

// The cases of a table file, judged as the download does it: the song search's and the search's
// flat listings merged, then at most two rounds of full lookups from "videos".
struct Tally {
    // Also counts a refusal where the table lists no right recording.
    int right = 0;
    // A recording was chosen that the case does not list as right.
    int wrong = 0;
    // Nothing was chosen although a right recording exists; a verdict that is still LookUp after
    // both rounds counts here too.
    int refused = 0;
};

// Rebuilds the shape of a flat yt-dlp listing from the table's short entries. link must end in
// "watch?v=", as the id is simply appended to it.
json::value listing(const json::array& entries, const char* link)
{
    json::array wrapped;
    for (const auto& e : entries) {
        // A copy, since the table's own entries are const and are left as they are.
        auto entry = e.as_object();
        entry["_type"] = "url";
        entry["ie_key"] = "Youtube";
        entry["url"] = link + std::string(entry.at("id").as_string());
        wrapped.push_back(std::move(entry));
    }
    return json::object{{"entries", std::move(wrapped)}};
}

Tally judge_table(const std::filesystem::path& file)
{
    std::ifstream in(file);
    const auto cases = json::parse(std::string(std::istreambuf_iterator<char>(in), {})).as_array();
    EXPECT_FALSE(cases.empty()) << file;
    Tally tally;
    for (const auto& c : cases) {
        const auto& name = c.at("name").as_string();
        const auto& t = c.at("track").as_object();
        const auto info = track(std::string(t.at("title").as_string()), std::string(t.at("artist").as_string()),
                                t.at("duration").to_number<std::uint64_t>());
        auto candidates =
            merge_listings(recordings_of_listing(listing(c.at("music").as_array(), "https://music.youtube.com/watch?v="), true),
                           recordings_of_listing(listing(c.at("search").as_array(), "https://www.youtube.com/watch?v="), false));
        auto verdict = judge_recordings(info, candidates);
        for (int round = 0; round < 2 && std::holds_alternative<LookUp>(verdict); ++round) {
            for (const auto i : std::get<LookUp>(verdict).indexes) {
                EXPECT_FALSE(candidates.at(i).full) << name;
                auto full = recording_of_video(c.at("videos").at(candidates[i].id));
                full.id = candidates[i].id;
                full.music = candidates[i].music;
                candidates[i] = std::move(full);
            }
            verdict = judge_recordings(info, candidates);
        }
        const auto& right = c.at("right").as_array();
        if (const auto* chosen = std::get_if<Chosen>(&verdict)) {
            const auto& id = candidates.at(chosen->index).id;
            const bool good = std::ranges::any_of(right, [&](const json::value& r) { return r.as_string() == id; });
            ++(good ? tally.right : tally.wrong);
            EXPECT_TRUE(good) << name << ": chose " << candidates[chosen->index].title << " (" << id << ")";
        } else {
            ++(right.empty() ? tally.right : tally.refused);
            EXPECT_TRUE(right.empty()) << name << (std::holds_alternative<LookUp>(verdict) ? ": still looking up" : ": refused");
        }
    }
    std::cout << file.filename().string() << ": " << cases.size() << " cases, " << tally.right << " right, " << tally.wrong
              << " wrong, " << tally.refused << " refused\n";
    return tally;
}

TEST(RecordingCases, TheTunedTable)
{
    const auto tally = judge_table(std::filesystem::path(TUNELIFT_RECORDING_CASES_DIR) / "tuned.json");
    EXPECT_EQ(tally.wrong, 0);
}

}  // namespace
}  // namespace tunelift
