// The MP3 check after a download, with Debian's real ffmpeg: it decodes the whole file, and the
// loudness it measures on the way is ReplayGain's.
#include "download/attempts.hpp"
#include "support/real_tools_harness.hpp"

#include <boost/asio/this_coro.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
namespace asio = boost::asio;

class Mp3CheckRealTest : public test::RealToolsHarness {
protected:
    asio::awaitable<AttemptsResult> check_in(fs::path job_dir)
    {
        CancelPair pair = make_cancel_pair(co_await asio::this_coro::executor);
        const JobContext job{
            .id = "check", .tools_dir = folders.tools, .job_dir = job_dir, .events = events, .cancel = pair.signal};
        AttemptPlan plan;
        plan.target = "https://example.com/tone";
        co_return co_await run_attempts(job, std::move(plan));
    }

    // The attempts on a fake yt-dlp that leaves `mp3` in the job folder.
    AttemptsResult attempts_leaving(const fs::path& mp3)
    {
        const fs::path job_dir = folders.work / "job";
        fs::create_directories(job_dir);
        write_fake_tool(folders.tools, "yt-dlp", "cp '" + mp3.string() + "' '" + (job_dir / "Tone.mp3").string() + "'");
        return test::run_sync([&] { return check_in(job_dir); });
    }

    // ffmpeg's own ebur128 reading of `file`: the integrated loudness and the true peak (dBFS),
    // from its summary.
    std::pair<double, double> ebur128_of(const fs::path& file)
    {
        auto cmd = tool_command(folders.tools, "ffmpeg");
        cmd.args = {"-nostats", "-i", file.string(), "-af", "ebur128=peak=true", "-f", "null", "-"};
        const auto ran = test::run_sync([&] { return run_tool(cmd); });
        EXPECT_TRUE(ran && ran->status.success());
        const std::string err = ran ? ran->err : "";
        const auto summary = err.rfind("Summary:");
        double lufs = 0, peak = 0;
        EXPECT_NE(summary, std::string::npos);
        if (summary == std::string::npos) return {};
        EXPECT_EQ(std::sscanf(err.c_str() + err.find("I:", summary), "I: %lf LUFS", &lufs), 1);
        EXPECT_EQ(std::sscanf(err.c_str() + err.find("Peak:", summary), "Peak: %lf dBFS", &peak), 1);
        return {lufs, peak};
    }
};

TEST_F(Mp3CheckRealTest, TheCheckMeasuresTheTracksGainAndPeak)
{
    // A tone at -12 dBFS, its reading taken from the audio before it became an MP3.
    const fs::path wav = root / "tone.wav", mp3 = root / "tone.mp3";
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:duration=8", "-ac", "2", "-af", "volume=-12dB", wav.string()});
    ffmpeg({"-i", wav.string(), "-c:a", "libmp3lame", "-b:a", "192k", mp3.string()});
    const auto [lufs, peak_db] = ebur128_of(wav);

    const auto found = attempts_leaving(mp3);
    ASSERT_TRUE(std::holds_alternative<Found>(found));
    const auto& loudness = std::get<Found>(found).loudness;
    ASSERT_TRUE(loudness.has_value());
    EXPECT_NEAR(loudness->gain_db, -18.0 - lufs, 0.5);
    EXPECT_NEAR(20 * std::log10(loudness->peak), peak_db, 0.5);
}

TEST_F(Mp3CheckRealTest, AFileThatIsNoMp3StillFailsTheCheck)
{
    const fs::path junk = root / "junk.mp3";
    std::ofstream(junk, std::ios::binary) << std::string(4096, 'x');
    const auto found = attempts_leaving(junk);
    ASSERT_TRUE(std::holds_alternative<Failed>(found));
    EXPECT_EQ(std::get<Failed>(found).text, "@mp3_failed");
}

TEST(LoudnessOfSummary, SilenceAndAMissingSummaryGiveNone)
{
    const std::string silent = "Summary:\n\n  Integrated loudness:\n    I:         -70.0 LUFS\n"
                               "  True peak:\n    Peak:       -inf dBFS\n";
    EXPECT_FALSE(loudness_of_summary(silent));
    EXPECT_FALSE(loudness_of_summary("Input #0, mp3, from 'x':\n  Duration: 00:00:03.00"));
    const auto loud =
        loudness_of_summary("Summary:\n  Integrated loudness:\n    I:   -8.0 LUFS\n  True peak:\n    Peak:   0.0 dBFS\n");
    ASSERT_TRUE(loud);
    EXPECT_EQ(*loud, (Loudness{.gain_db = -10.0, .peak = 1.0}));
}

}  // namespace
}  // namespace tunelift
