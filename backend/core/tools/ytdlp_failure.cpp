#include "tools/ytdlp_failure.hpp"

#include "util/message_codes.hpp"
#include "util/text.hpp"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <vector>

namespace tunelift {
namespace {

bool is_scheme_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Each link ("scheme://" and everything after it up to white space) becomes one space.
void append_without_links(std::string& out, std::string_view text)
{
    std::size_t copied = 0;
    for (std::size_t from = 0, at; (at = text.find("://", from)) != std::string_view::npos;) {
        auto start = at;
        while (start > copied && is_scheme_char(text[start - 1])) --start;
        auto end = at + 3;
        while (end < text.size() && !is_space(text[end])) ++end;
        if (start < at) {
            out.append(text.substr(copied, start - copied));
            out += ' ';
            copied = end;
        }
        from = end;
    }
    out.append(text.substr(copied));
}

// The video id of yt-dlp's "[extractor] id: message" form, after any "ERROR: " or "WARNING: ";
// empty when the line has none.
std::string_view video_id(std::string_view line)
{
    for (bool more = true; more;) {
        more = false;
        for (std::string_view prefix : {"ERROR: ", "WARNING: "}) {
            if (line.starts_with(prefix)) line.remove_prefix(prefix.size()), more = true;
        }
    }
    if (!line.starts_with('[')) return {};
    const auto close = line.find(']');
    if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != ' ') return {};
    if (std::ranges::any_of(line.substr(0, close), is_space)) return {};
    const auto id = line.substr(close + 2, line.find(':', close + 2) - (close + 2));
    const auto after = close + 2 + id.size();
    if (id.empty() || after >= line.size() || std::ranges::any_of(id, is_space)) return {};
    if (after + 1 < line.size() && line[after + 1] != ' ') return {};
    return id;
}

// Tool output fit to be shown: at most this many characters.
constexpr std::size_t kMessageChars = 400;

// The line without its "ERROR:" prefixes and the spaces after them.
std::string_view without_error_prefix(std::string_view line)
{
    while (line.starts_with("ERROR:")) line = trim(line.substr(6));
    return line;
}

// The HTTP status of yt-dlp's "HTTP Error 404: Not Found", in the words of a line; 0 without one.
int http_error_status(std::string_view words)
{
    constexpr std::string_view kHttpError = "http error ";
    const auto at = words.find(kHttpError);
    if (at == std::string_view::npos) return 0;
    const auto digits = words.substr(at + kHttpError.size(), 3);
    if (digits.size() < 3 || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

// The words of a refusal: HTTP 403, "Forbidden".
constexpr std::string_view kForbiddenWords[] = {"403", "forbidden"};

bool contains_any(std::string_view words, std::span<const std::string_view> needles)
{
    return std::ranges::any_of(needles, [&](std::string_view n) { return words.find(n) != std::string_view::npos; });
}

// The code of what the words of yt-dlp's error line say. The order matters where a line says two
// things: "Private video. Sign in if you've been granted access" is about the video, not a
// sign-in demand, and "The uploader has not made this video available in your country" is about
// the country, not the video.
Code failure_code(std::string_view words)
{
    const auto has = [&](std::initializer_list<std::string_view> needles) {
        return std::ranges::any_of(needles, [&](std::string_view n) { return words.find(n) != std::string_view::npos; });
    };
    if (has({"ffmpeg", "ffprobe"})) return Code::ffmpeg_missing;
    if (has({"your country", "your location", "your territory", "your region", "geo restrict", "geo-restrict"}))
        return Code::geo_blocked;
    if (has({"private video", "is private", "video unavailable", "video is unavailable", "video is not available",
             "no longer available", "been removed", "was removed", "been deleted", "was deleted", "been terminated", "copyright",
             "members-only", "live event has ended"}))
        return Code::video_unavailable;
    if (has({"live event will begin", "will begin in", "premieres in", "premiere will begin", "not started yet", "has not started",
             "not currently live"}))
        return Code::live_not_started;
    if (has({"sign in", "confirm you", "age-restricted", "age restricted", "registered users", "cookies for the authentication",
             "provide account credentials"}))
        return Code::yt_signin;
    const int status = http_error_status(words);
    if (status == 404 || status == 410) return Code::page_not_found;
    if (status >= 500 && status <= 599) return Code::server_error;
    if (status == 403) return Code::http_403;
    if (has({"name or service not known", "temporary failure in name resolution", "no address associated with hostname",
             "failed to resolve", "getaddrinfo failed", "could not resolve host", "connection refused", "network is unreachable",
             "no route to host"}))
        return Code::net_offline;
    if (has({"timed out"})) return Code::net_timeout;
    if (contains_any(words, kForbiddenWords)) return Code::http_403;
    if (has({"requested format is not available"})) return Code::no_format;
    if (has({"unsupported url", "no video formats found", "no video could be found", "no video found", "no video/audio found",
             "no media found", "is not a valid url"}))
        return Code::unsupported_link;
    return Code::ytdlp_failed;
}

}  // namespace

bool says_disk_full(std::string_view error_output)
{
    const auto words = ascii_lower(error_output);
    return words.find("no space left on device") != std::string::npos || words.find("[errno 28]") != std::string::npos;
}

bool says_blocked(std::string_view error_output)
{
    const auto words = error_words(error_output);
    return contains_any(words, kForbiddenWords) || words.find("unable to download video data") != std::string::npos;
}

std::string error_words(std::string_view error_output)
{
    std::string out;
    out.reserve(error_output.size());
    for (std::size_t start = 0; start <= error_output.size();) {
        const auto end = std::min(error_output.find('\n', start), error_output.size());
        const auto line = error_output.substr(start, end - start);
        const auto id = video_id(line);
        if (id.empty()) {
            append_without_links(out, line);
        } else {
            const auto at = static_cast<std::size_t>(id.data() - line.data());
            append_without_links(out, line.substr(0, at));
            append_without_links(out, line.substr(at + id.size()));
        }
        if (end < error_output.size()) out += '\n';
        start = end + 1;
    }
    return ascii_lower(out);
}

std::string readable_message(std::string_view text)
{
    const std::string plain = without_terminal_codes(text);
    std::string out;
    std::size_t chars = 0, cut_at = 0;
    for (std::size_t i = 0; i < plain.size();) {
        const auto c = next_code_point(plain, i);
        if ((c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c <= 0x9F)) continue;
        if (chars == kMessageChars - 1) cut_at = out.size();
        if (++chars > kMessageChars) {
            out.resize(cut_at);
            out += "\u2026";
            break;
        }
        append_utf8(out, c);
    }
    return out;
}

std::string summarize_ytdlp_error(std::string_view error_output)
{
    const auto lines = split_trimmed(error_output, "\n");
    if (lines.empty()) return code_text(Code::unknown);

    // The last line that starts with "ERROR", else the last line. yt-dlp sometimes ends "ERROR: "
    // with a line feed and says what happened on the next line.
    auto chosen = lines.size() - 1;
    for (auto i = lines.size(); i-- > 0;) {
        if (lines[i].starts_with("ERROR")) {
            chosen = i;
            break;
        }
    }
    std::string_view line = without_error_prefix(lines[chosen]);
    std::string message = readable_message(line);
    if (trim(message).empty() && chosen + 1 < lines.size()) {
        line = without_error_prefix(lines[chosen + 1]);
        message = readable_message(line);
    }
    // A line of nothing but control characters or colour codes says nothing readable.
    if (trim(message).empty()) return code_text(Code::unknown);

    // The words of the message, without the links and the video id that may hold any of them.
    // yt-dlp ends its unexpected errors with "… Confirm you are on the latest version using yt-dlp -U":
    // that request to update is no sign-in demand, so it does not count for one.
    auto words = error_words(line);
    constexpr std::string_view kUpdateAdvice = "confirm you are on the latest version";
    for (std::size_t at; (at = words.find(kUpdateAdvice)) != std::string::npos;) words.erase(at, kUpdateAdvice.size());
    return code_text(failure_code(words), message);
}

}  // namespace tunelift
