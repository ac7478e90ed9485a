#pragma once
// The attempt loop: yt-dlp on the job's target, client variant by client variant, until one run
// leaves an MP3 in the job folder; failures are classified, retried or turned into one message.
#include "download/job_context.hpp"
#include "download/job_outcome.hpp"
#include "download/ytdlp_args.hpp"

#include <boost/asio/awaitable.hpp>

#include <variant>

namespace tunelift {

struct AttemptPlan {
    std::string target;  // the link (for a Spotify track, the watch link of the recording chosen for it)
    ArgList base;
};

// The MP3 an attempt left, and Code::w_unchecked ({why}) when no checker could start to read it.
struct Found {
    std::filesystem::path mp3;
    std::string warning;
};

using AttemptsResult = std::variant<Found, Cancelled, Failed>;

// Each run races the cancel signal; a cancelled run's whole process group is killed and reaped.
// A run succeeds when yt-dlp exited normally and left an MP3 that ffprobe (or ffmpeg) reads as an
// MP3 with a duration, or that no checker could be started for (tried twice): that one is kept,
// never taken for damaged. An MP3 left by any other run is removed before the next one. A run that
// ran out of disk space ends the attempts with Code::disk_full ({work folder}).
boost::asio::awaitable<AttemptsResult> run_attempts(const JobContext& job, AttemptPlan plan);

// The newest entry with an ".mp3" extension (any case) in `dir`; of equal times the one listed later.
[[nodiscard]] std::optional<std::filesystem::path> newest_mp3(const std::filesystem::path& dir);

}  // namespace tunelift
