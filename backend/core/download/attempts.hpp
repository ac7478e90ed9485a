#pragma once
// The attempt loop: yt-dlp on the job's target, client variant by client variant, until one run
// leaves an MP3 in the job folder; failures are classified, retried or turned into one message.
#include "download/id3_tags.hpp"
#include "download/job_context.hpp"
#include "download/job_outcome.hpp"
#include "download/ytdlp_args.hpp"

#include <boost/asio/awaitable.hpp>

#include <functional>
#include <optional>
#include <string_view>
#include <variant>

namespace tunelift {

struct AttemptPlan {
    std::string target;  // the link (for a Spotify track, the watch link of the recording chosen for it)
    ArgList base;
    // Called on the job's strand when a run succeeded and left an MP3, before the MP3 is checked
    // (so what the run wrote beside it can be used while the check runs); may be called again
    // after a later run.
    std::function<void()> on_output;
};

// The MP3 an attempt left, Code::w_unchecked ({why}) when no checker could start to read it, and
// its loudness when the check measured it.
struct Found {
    std::filesystem::path mp3;
    std::string warning;
    std::optional<Loudness> loudness;
};

using AttemptsResult = std::variant<Found, Cancelled, Failed>;

// Each run races the cancel signal; a cancelled run's whole process group is killed and reaped.
// A run succeeds when yt-dlp exited normally and left an MP3 that ffmpeg decodes to its end as an
// MP3 with a duration (measuring its loudness; without ffmpeg, one that ffprobe reads so), or that
// no checker could be started for (tried twice): that one is kept,
// never taken for damaged. An MP3 left by any other run is removed before the next one. A run that
// ran out of disk space ends the attempts with Code::disk_full ({work folder}).
boost::asio::awaitable<AttemptsResult> run_attempts(const JobContext& job, AttemptPlan plan);

// ReplayGain 2.0's reference loudness, in LUFS: a track's gain is this less its integrated loudness.
inline constexpr double kReplayGainReference = -18.0;
// ebur128's floor, which it gives for silence.
inline constexpr double kSilentLufs = -70.0;

// The track gain and true peak (linear) of ffmpeg's ebur128 summary on standard error ("I: -14.2
// LUFS" under "Integrated loudness:", "Peak: -0.3 dBFS" under "True peak:"); nullopt when the
// summary is missing or the audio is silent.
[[nodiscard]] std::optional<Loudness> loudness_of_summary(std::string_view err);

// The newest entry with an ".mp3" extension (any case) in `dir`; of equal times the one listed later.
[[nodiscard]] std::optional<std::filesystem::path> newest_mp3(const std::filesystem::path& dir);

}  // namespace tunelift
