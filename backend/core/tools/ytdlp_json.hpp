#pragma once
// Running yt-dlp for a JSON answer.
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
// Fails with Code::ytdlp_run ({system error}) when it cannot start, with Code::ytdlp_timeout when the limit
// passes (the tool is stopped), with Code::ytdlp_crashed ({signal name}) when a signal ends it, with
// summarize_ytdlp_error (tools/ytdlp_failure.hpp) of its standard error when it exits non-zero, with the code run_tool gives
// for an answer too large, arguments too long or a start the system refused for want of resources
// (Code::tool_start (…)), and with the JSON reader's message when the answer
// is not JSON. Cancelling the awaiting coroutine stops the tool too.
boost::asio::awaitable<Result<boost::json::value>> ytdlp_json(std::filesystem::path tools_dir, std::vector<std::string> args,
                                                              std::chrono::milliseconds limit = kLookupLimit);

// Parses yt-dlp's standard output as one JSON document; fails with the JSON reader's message, which
// names the line and column. The bare words NaN, Infinity and -Infinity that Python writes for
// numbers JSON cannot hold are read as null: a value that is not known. An escaped UTF-16
// surrogate without its other half (an emoji cut in two) is read as U+FFFD, not as a failure.
[[nodiscard]] Result<boost::json::value> parse_json_answer(std::string_view answer);

}  // namespace tunelift
