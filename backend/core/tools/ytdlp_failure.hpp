#pragma once
// yt-dlp's error output turned into one message for the user: a message code that says in plain
// words what went wrong, with yt-dlp's own line as its detail.
#include <string>
#include <string_view>

namespace tunelift {

// A message code's text: the code of what yt-dlp's error line says, with the line itself, without
// its "ERROR: " prefixes and made readable (readable_message), as the detail. The line is the last
// one that starts with "ERROR" (when that line says nothing, the line after it), else the last
// line. The codes, tried in this order on error_words of the line:
//   Code::ffmpeg_missing    ffmpeg or ffprobe is named
//   Code::geo_blocked       not available in the user's country or location
//   Code::video_unavailable private, removed, deleted, terminated, taken down or otherwise unavailable
//   Code::live_not_started  a live event or premiere that has not begun
//   Code::yt_signin         sign-in, a bot check or an age check
//   Code::page_not_found    HTTP 404 or 410
//   Code::server_error      HTTP 5xx
//   Code::net_offline       the name does not resolve, the connection is refused, no route
//   Code::net_timeout       the server did not answer in time
//   Code::http_403          HTTP 403, forbidden
//   Code::no_format         the requested format is not available
//   Code::unsupported_link  yt-dlp knows no extractor for the link, or the page holds no media
//   Code::ytdlp_failed      anything else
// Code::unknown (no detail) when the output holds no readable line at all. Never fails.
[[nodiscard]] std::string summarize_ytdlp_error(std::string_view error_output);

// Whether a tool's error output says that the disk it wrote to is full (ENOSPC: "[Errno 28] No
// space left on device", as yt-dlp and ffmpeg print it). The output does not say which folder that
// was: the caller, who knows where the tool wrote, names it (Code::disk_full with the folder).
[[nodiscard]] bool says_disk_full(std::string_view error_output);

// Whether yt-dlp's error output says the site refused the download (HTTP 403, "Forbidden", or
// "Unable to download video data"), which another client may be let through, in its error_words.
[[nodiscard]] bool says_blocked(std::string_view error_output);

// yt-dlp's error output as its patterns are looked for: lower-cased, without links ("scheme://" up
// to white space) and without the video id of an "[extractor] id: message" line. Links and ids are
// names that may hold any word: "https://x.com/a/1403" is no HTTP 403.
[[nodiscard]] std::string error_words(std::string_view error_output);

// Tool output made fit to show as a message: valid UTF-8 without control characters (line feeds
// and tabs stay, a terminal's colour sequences go), at most 400 characters, a longer text cut at a
// character's end and ended with "…".
[[nodiscard]] std::string readable_message(std::string_view text);

}  // namespace tunelift
