// Spotify tracks through the whole download job against a scripted fake yt-dlp that answers
// listings, lookups and downloads as YouTube and YouTube Music do for real songs (fake_youtube.py).
// Three tables: the cases the judgement was tuned on, and two sets of cases held out from the tuning.
#include "support/job_harness.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
namespace json = boost::json;

// A refusal that was due counts in both right and refused, so right, wrong and refused_wrongly add
// up to the number of cases. refused_wrongly is a part of refused.
struct Tally {
    int right = 0, wrong = 0, refused = 0, refused_wrongly = 0;
    std::vector<std::string> wrong_names;
};

// Whether a table below 95 % right fails, or only shows in its tally. A wrong-but-done case fails
// either way.
enum class RightRate { gated, reported };

class RecordingTable : public test::JobHarness {
protected:
    void SetUp() override
    {
        JobHarness::SetUp();
        write_fake_tool(folders.tools, "yt-dlp", "exec /usr/bin/python3 '" TUNELIFT_FAKES_DIR "/fake_youtube.py' \"$@\"");
        std::ofstream(root / "song.mp3") << "audio";
        set_env("FAKE_YOUTUBE_MP3", (root / "song.mp3").string());
        set_env("FAKE_YOUTUBE_CASE", (root / "case.json").string());
    }

    Tally run_table(const std::string& file, RightRate rate = RightRate::gated)
    {
        std::ifstream in(fs::path(TUNELIFT_RECORDING_CASES_DIR) / file);
        const auto cases = json::parse(std::string{std::istreambuf_iterator<char>(in), {}}).as_array();
        Tally tally;
        int n = 0;
        for (const auto& c : cases) {
            const auto& track = c.at("track").as_object();
            std::ofstream(root / "case.json") << json::serialize(c);
            for (const auto* suffix : {".log", ".downloaded"}) fs::remove(root / ("case.json" + std::string(suffix)));
            const json::object info{{"source", "spotify"},
                                    {"url", "u"},
                                    {"title", track.at("title")},
                                    {"artist", track.at("artist")},
                                    {"album", ""},
                                    {"year", ""},
                                    {"thumbnail", ""},
                                    {"duration", track.at("duration")}};
            const auto id = "t" + std::to_string(n++);
            const auto events = download(id, "https://open.spotify.com/track/" + id, json::serialize(json::object{{"info", info}}));
            const auto& last = events.back();
            const std::string name(c.at("name").as_string());
            const auto& right = c.at("right").as_array();
            std::string expected = right.empty() ? "a refusal" : "";
            for (const auto& r : right) expected += (expected.empty() ? "" : " or ") + std::string(r.as_string());
            if (last.at("stage") == "done") {
                const auto url = std::string(last.at("recording").at("url").as_string());
                const bool good = std::ranges::any_of(right, [&](const json::value& r) { return url.ends_with(r.as_string()); });
                (good ? tally.right : tally.wrong)++;
                if (!good) tally.wrong_names.push_back(name + " (expected " + expected + "; took " + url + ")");
            } else {
                EXPECT_TRUE(last.at("message").as_string().starts_with("@spotify_no_match|"))
                    << name << ": " << json::serialize(last);
                (right.empty() ? tally.right : tally.refused_wrongly)++;
                tally.refused++;
                if (!right.empty()) tally.wrong_names.push_back(name + " (expected " + expected + "; refused)");
            }
        }
        const int total = static_cast<int>(cases.size());
        std::printf("%s: %d cases: %d right, %d wrong but done, %d refused (%d of them wrongly)\n", file.c_str(), total,
                    tally.right, tally.wrong, tally.refused, tally.refused_wrongly);
        for (const auto& w : tally.wrong_names) std::printf("  not right: %s\n", w.c_str());
        EXPECT_EQ(tally.wrong, 0) << file;
        if (rate == RightRate::gated) {
            EXPECT_GE(tally.right * 100, total * 95) << file;
        } else if (tally.right * 100 < total * 95) {
            std::printf("  below 95 %% right: reported, not failed\n");
        }
        return tally;
    }
};

TEST_F(RecordingTable, TheTunedCases)
{
    run_table("tuned.json");
}

TEST_F(RecordingTable, TheHeldOutCases)
{
    run_table("held_out.json");
}

// A second held-out set, written later and apart from the rule: its rate of right answers is
// reported rather than gated, so that a miss shows in the tally instead of being tuned away; a
// wrong recording saved still fails.
TEST_F(RecordingTable, TheSecondHeldOutCases)
{
    run_table("held_out_2.json", RightRate::reported);
}

// The job reports the recording it took as soon as it is chosen, and again when it is done; the
// download is of that recording's watch link alone.
TEST_F(RecordingTable, TheChosenRecordingIsReportedAndDownloadedByItsLink)
{
    std::ofstream(root / "case.json") << R"({"name":"one","track":{"title":"Song","artist":"Band","duration":200},
        "music":[{"id":"AAAAAAAAAAA","title":"Song"}],
        "search":[{"id":"AAAAAAAAAAA","title":"Song","duration":200,"channel":"Band - Topic"}],
        "videos":{"AAAAAAAAAAA":{"title":"Song","duration":200,"channel":"Band - Topic","artist":"Band","track":"Song"}},
        "right":["AAAAAAAAAAA"]})";
    const auto events = download("one", "https://open.spotify.com/track/one");
    std::vector<json::value> reporting;
    for (const auto& e : events) {
        if (e.as_object().contains("recording")) reporting.push_back(e);
    }
    // Exactly two events carry it: the one sent on choosing and the final one. Progress events
    // between them stay without it.
    ASSERT_EQ(reporting.size(), 2u);
    EXPECT_EQ(json::serialize(reporting[0].at("recording")),
              R"({"title":"Song","channel":"Band - Topic","url":"https://www.youtube.com/watch?v=AAAAAAAAAAA"})");
    EXPECT_EQ(reporting[1].at("stage"), "done");
    std::ifstream log(root / "case.json.log");
    std::vector<std::vector<std::string>> calls;
    // The fake logs one call on each line, as a JSON array of its arguments, in the order of the
    // calls.
    for (std::string line; std::getline(log, line);) {
        std::vector<std::string> args;
        const auto parsed = json::parse(line);
        for (const auto& a : parsed.as_array()) args.emplace_back(a.as_string());
        calls.push_back(args);
    }
    ASSERT_FALSE(calls.empty());
    // The download is the last call, and its last argument is the link.
    EXPECT_EQ(calls.back().back(), "https://www.youtube.com/watch?v=AAAAAAAAAAA");
    // Only a download names an output with "-o", so a count of 1 shows that the listings and
    // lookups fetched no audio and that nothing was downloaded twice.
    EXPECT_EQ(std::ranges::count_if(calls, [](const auto& a) { return std::ranges::find(a, "-o") != a.end(); }), 1);
}

}  // namespace
}  // namespace tunelift
