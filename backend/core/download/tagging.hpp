#pragma once
// Tags and front cover written with ffmpeg after the download, for Spotify jobs, edited tracks and
// downloads that had to run without yt-dlp's embedding.
#include "download/download_req.hpp"
#include "download/job_context.hpp"
#include "download/job_outcome.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace tunelift {

// Fetches the picture (desktop identity, 20 s, a 2xx answer of at least 500 bytes) into the job
// folder as "cover.png" (PNG signature) or "cover.jpg"; nullopt on any failure.
boost::asio::awaitable<std::optional<std::filesystem::path>> download_cover(std::string address,
                                                                           std::filesystem::path job_dir);

// Rewrites the MP3's tags (title always; artist, album and date when not empty) with ffmpeg into
// "tagged.tmp.mp3" beside it, audio copied, optionally attaching `cover` as the front cover, then
// renames it over the MP3. The failure text is for deciding the warning only. An ffmpeg that runs
// longer than two minutes is given up (a failure).
boost::asio::awaitable<Result<void>> tag_file(std::filesystem::path tools_dir, std::filesystem::path mp3,
                                              TrackInfo tags, std::optional<std::filesystem::path> cover);

// A warning code ("@w_cover_download", "@w_cover_embed", "@w_tags") or empty; or Cancelled.
using PostProcessed = std::variant<std::string, Cancelled>;

// What runs after a successful download: for a Spotify job, its tags and cover; for an edited
// track, the edited tags; for a download whose successful run had no embedding (`embedded` false),
// the tags known and the thumbnail as cover (as a JPEG, square when the request asks), which
// yt-dlp did not write. The cover download and every ffmpeg run race the job's cancel signal.
// Never fails the job.
boost::asio::awaitable<PostProcessed> post_process(const JobContext& job, std::filesystem::path mp3, bool spotify,
                                                   bool embedded, std::optional<TrackInfo> metadata,
                                                   const DownloadReq& req);

}  // namespace tunelift
