#pragma once
// What yt-dlp is asked to download for one job, and with which arguments.
#include "proc/tool_command.hpp"
#include "wire/download_req.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// yt-dlp's --audio-quality: "320K" for kbps320 (likewise 256, 192, 128), "0" (its best) for best.
[[nodiscard]] std::string audio_quality_value(Quality quality);

// The job folder's path with "%" doubled, "/", then `stem` + ".%(ext)s", or yt-dlp's own title
// field cut to 100 bytes ("%(title).100B.%(ext)s") without a stem.
[[nodiscard]] std::string output_template(const std::filesystem::path& job_dir, const std::optional<std::string>& stem);

// The file that info_json_args has yt-dlp write into the job folder: its metadata of the video it
// downloads, the JSON that a lookup would have given.
inline constexpr std::string_view kInfoJsonName = "track.info.json";

// --write-info-json, with the file in the job folder named kInfoJsonName (an "infojson:" output
// template, the folder's "%" doubled); a playlist's own metadata file is not written.
[[nodiscard]] ArgList info_json_args(const std::filesystem::path& job_dir);

// The fixed options, then --limit-rate, --cookies-from-browser and --proxy when given (trimmed),
// then the conversion's ffmpeg arguments: the MP3 takes no tags from the source container and no
// "encoder" from ffmpeg (the job writes every tag itself); the conversion and yt-dlp's fix-ups read the downloaded file with the
// readers of audio and video files only, from the file alone; last, a filter that stops yt-dlp
// (exit code 101) at a playlist's first entry, downloading nothing.
[[nodiscard]] ArgList base_args(const DownloadReq& req, const std::string& output_template);

// --cookies-from-browser and --proxy when given (trimmed): what every yt-dlp run of a job needs to
// reach the site as the user does.
[[nodiscard]] ArgList network_args(const DownloadReq& req);

// --ffmpeg-location with the tools folder when it holds an ffmpeg that can be started, else
// nothing (yt-dlp searches its PATH). The tools folder heads the PATH yt-dlp is given, but cannot
// be on it when its path holds the separator; named outright, the tools folder's ffmpeg is the one
// used whatever its path.
[[nodiscard]] ArgList ffmpeg_location_args(const std::filesystem::path& tools_dir);

// The client variants to try for a target: five for YouTube and searches, two otherwise.
[[nodiscard]] std::vector<ArgList> client_variants(std::string_view target);

// One run's arguments. The target always follows "--", so that it is never read as an option.
[[nodiscard]] ArgList attempt_args(const ArgList& base, const ArgList& variant, std::string_view target);

}  // namespace tunelift
