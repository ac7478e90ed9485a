#pragma once
// Running yt-dlp for a JSON answer, and turning its error output into one text for the user.
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// How long a lookup (a video's metadata, a search, a playlist's listing) may take.
inline constexpr std::chrono::seconds kLookupLimit{120};

// Runs yt-dlp with `args` for at most `limit` and parses its standard output as one JSON document.
// Fails with "@ytdlp_run|{system error}" when it cannot start, with "@ytdlp_timeout" when the limit
// passes (the tool is stopped), with "@ytdlp_crashed|{signal name}" when a signal ends it, with
// summarize_ytdlp_error of its standard error when it exits non-zero, with the code run_tool gives
// for an answer too large or arguments too long, and with the JSON reader's message when the answer
// is not JSON. Cancelling the awaiting coroutine stops the tool too.
boost::asio::awaitable<Result<boost::json::value>> ytdlp_json(std::filesystem::path tools_dir,
                                                              std::vector<std::string> args,
                                                              std::chrono::milliseconds limit = kLookupLimit);

// Parses yt-dlp's standard output as one JSON document; fails with the JSON reader's message, which
// names the line and column. The bare words NaN, Infinity and -Infinity that Python writes for
// numbers JSON cannot hold are read as null: a value that is not known. An escaped UTF-16
// surrogate without its other half (an emoji cut in two) is read as U+FFFD, not as a failure.
[[nodiscard]] Result<boost::json::value> parse_json_answer(std::string_view answer);

// A message code ("@ffmpeg_missing", "@yt_signin", "@http_403", "@no_format", "@unknown") or
// yt-dlp's own error line without its "ERROR: " prefixes, made readable (readable_message). The
// patterns are looked for in error_words of the line. Never fails.
[[nodiscard]] std::string summarize_ytdlp_error(std::string_view error_output);

// yt-dlp's error output as its patterns are looked for: lower-cased, without links ("scheme://" up
// to white space) and without the video id of an "[extractor] id: message" line. Links and ids are
// names that may hold any word: "https://x.com/a/1403" is no HTTP 403.
[[nodiscard]] std::string error_words(std::string_view error_output);

// Tool output made fit to show as a message: valid UTF-8 without control characters (line feeds
// and tabs stay, a terminal's colour sequences go), at most 400 characters, a longer text cut at a
// character's end and ended with "…".
[[nodiscard]] std::string readable_message(std::string_view text);

}  // namespace tunelift
