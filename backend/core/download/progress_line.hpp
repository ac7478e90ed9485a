#pragma once
// yt-dlp's progress lines, as the events they give.
#include "wire/download_progress.hpp"

#include <optional>
#include <string_view>

namespace tunelift {

// One line of yt-dlp's progress template ("[PROG]<percent>|<speed>|<eta>", colour codes allowed)
// as the event it gives for job `id`: "downloading" below 100 percent, "converting" at 100 or more.
// nullopt for any other line.
[[nodiscard]] std::optional<DownloadProgress> parse_progress_line(std::string_view job_id, std::string_view line);

}  // namespace tunelift
