#pragma once
// Running yt-dlp for a JSON answer, and turning its error output into one text for the user.
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// Runs yt-dlp with `args` (no time limit) and parses its standard output as one JSON document.
// Fails with "@ytdlp_run|{system error}" when it cannot start, with summarize_ytdlp_error of its
// standard error when it exits non-zero, and with the JSON reader's message when the answer is
// not JSON.
boost::asio::awaitable<Result<boost::json::value>> ytdlp_json(std::filesystem::path tools_dir,
                                                              std::vector<std::string> args);

// Parses yt-dlp's standard output as one JSON document; fails with the JSON reader's message.
[[nodiscard]] Result<boost::json::value> parse_json_answer(std::string_view text);

// A message code ("@ffmpeg_missing", "@yt_signin", "@http_403", "@no_format", "@unknown") or
// yt-dlp's own error line without its "ERROR: " prefixes. Never fails.
[[nodiscard]] std::string summarize_ytdlp_error(std::string_view error_output);

}  // namespace tunelift
