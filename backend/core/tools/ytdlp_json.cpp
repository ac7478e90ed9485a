#include "tools/ytdlp_json.hpp"

#include "platform/child_process.hpp"
#include "proc/run_tool.hpp"
#include "util/text.hpp"

#include <boost/json/stream_parser.hpp>

#include <algorithm>
#include <optional>

namespace tunelift {
namespace {

// Python's JSON writer, and so yt-dlp, writes a number that JSON cannot hold as one of these words.
constexpr std::string_view kNonFinite[] = {"-Infinity", "Infinity", "NaN"};

// An answer rewritten for the JSON reader, and how to find a place of the new text in the answer as
// written: from `at` on, add `by`.
struct Rewritten {
    struct Shift {
        std::size_t at;
        std::ptrdiff_t by;
    };
    std::string text;
    std::vector<Shift> shifts;

    [[nodiscard]] std::size_t original_place(std::size_t place) const
    {
        std::ptrdiff_t by = 0;
        for (const auto& s : shifts) {
            if (s.at > place) break;
            by = s.by;
        }
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(place) + by);
    }
};

// The UTF-16 unit of a "\\uXXXX" escape at the start of `text`, if it is one.
std::optional<unsigned> escaped_unit(std::string_view text)
{
    if (text.size() < 6 || !text.starts_with("\\u")) return std::nullopt;
    unsigned unit = 0;
    for (const char c : text.substr(2, 4)) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return unit;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The answer with every NaN, Infinity and -Infinity outside texts replaced by null, and every
// surrogate escape inside a text that is not half of a pair by "\\ufffd" (yt-dlp writes those for
// an emoji cut in two; the reader refuses them). nullopt when there is nothing to rewrite, which is
// the usual case: nothing is copied.
std::optional<Rewritten> rewrite_for_reader(std::string_view answer)
{
    std::optional<Rewritten> out;
    std::size_t copied = 0;
    bool in_text = false;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (in_text) {
            if (c == '"') in_text = false;
            if (c != '\\') continue;
            const auto unit = escaped_unit(answer.substr(i));
            if (!unit) {
                ++i;  // the escaped character
                continue;
            }
            const auto next = escaped_unit(answer.substr(i + 6));
            if (is_high_surrogate(*unit) && next && is_low_surrogate(*next)) {
                i += 11;  // a pair, kept
                continue;
            }
            if (is_high_surrogate(*unit) || is_low_surrogate(*unit)) {
                // Of the same length, so places after it stay where they were.
                if (!out) out.emplace();
                out->text.append(answer.substr(copied, i - copied));
                out->text += "\\ufffd";
                copied = i + 6;
            }
            i += 5;
            continue;
        }
        if (c == '"') in_text = true;
        if (c != 'N' && c != 'I' && c != '-') continue;
        const auto rest = answer.substr(i);
        const auto word = std::ranges::find_if(kNonFinite, [&](std::string_view w) { return rest.starts_with(w); });
        if (word == std::end(kNonFinite)) continue;
        if (!out) out.emplace();
        out->text.append(answer.substr(copied, i - copied));
        out->text += "null";
        copied = i + word->size();
        i = copied - 1;
        out->shifts.push_back({.at = out->text.size(),
                               .by = static_cast<std::ptrdiff_t>(copied) - static_cast<std::ptrdiff_t>(out->text.size())});
    }
    if (out) out->text.append(answer.substr(copied));
    return out;
}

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

}  // namespace

boost::asio::awaitable<Result<boost::json::value>> ytdlp_json(std::filesystem::path tools_dir,
                                                              std::vector<std::string> args,
                                                              std::chrono::milliseconds limit)
{
    auto cmd = tool_command(tools_dir, "yt-dlp");
    cmd.args = std::move(args);
    auto ran = co_await run_tool(cmd, limit);
    if (!ran && ran.error().text == timed_out_text(cmd.name, limit)) co_return fail("@ytdlp_timeout");
    if (!ran && ran.error().text.starts_with('@')) co_return ran.error();
    if (!ran) co_return fail("@ytdlp_run|" + ran.error().text);
    if (ran->status.signal) co_return fail("@ytdlp_crashed|" + signal_name(*ran->status.signal));
    if (!ran->status.success()) co_return fail(summarize_ytdlp_error(ran->err));
    co_return parse_json_answer(ran->out);
}

Result<boost::json::value> parse_json_answer(std::string_view answer)
{
    const auto rewritten = rewrite_for_reader(answer);
    const std::string_view text = rewritten ? std::string_view(rewritten->text) : answer;
    boost::json::stream_parser parser;
    boost::system::error_code ec;
    const auto consumed = parser.write_some(text.data(), text.size(), ec);
    if (!ec) parser.finish(ec);
    if (!ec) return parser.release();
    // Name the place, as a reader of the answer would look for it.
    const auto place = std::min(rewritten ? rewritten->original_place(consumed) : consumed, answer.size());
    const auto before = answer.substr(0, place);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const auto last_lf = before.rfind('\n');
    const auto column = 1 + (last_lf == std::string_view::npos ? before.size() : before.size() - last_lf - 1);
    return fail(ec.message() + " at line " + std::to_string(line) + " column " + std::to_string(column));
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
    std::string out;
    std::size_t chars = 0, cut_at = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = next_code_point(text, i);
        if (c == 0x1B && i < text.size() && text[i] == '[') {
            // A terminal's colour sequence: ESC [ parameters, then one final character.
            ++i;
            while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E)) ++i;
            ++i;
            continue;
        }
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
    if (lines.empty()) return "@unknown";

    // The last line that starts with "ERROR", else the last line.
    std::string_view chosen = lines.back();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->starts_with("ERROR")) {
            chosen = *it;
            break;
        }
    }
    // The words of the message, without the links and the video id that may hold any of them.
    // yt-dlp ends its unexpected errors with "… Confirm you are on the latest version using yt-dlp -U":
    // that request to update is no sign-in demand, so it does not count for one.
    auto lower = error_words(chosen);
    constexpr std::string_view kUpdateAdvice = "confirm you are on the latest version";
    for (std::size_t at; (at = lower.find(kUpdateAdvice)) != std::string::npos;) lower.erase(at, kUpdateAdvice.size());
    const auto has = [&](std::string_view needle) { return lower.find(needle) != std::string::npos; };
    if (has("ffmpeg") || has("ffprobe")) return "@ffmpeg_missing";
    if (has("sign in") || has("confirm you")) return "@yt_signin";
    if (has("403") || has("forbidden")) return "@http_403";
    if (has("requested format is not available")) return "@no_format";
    while (chosen.starts_with("ERROR: ")) chosen.remove_prefix(7);
    // A line of nothing but control characters or colour codes says nothing readable.
    auto message = readable_message(chosen);
    if (trim(message).empty()) return "@unknown";
    return message;
}

}  // namespace tunelift
