#include "tools/ytdlp_json.hpp"

#include "platform/child_process.hpp"
#include "proc/run_tool.hpp"
#include "tools/ytdlp_failure.hpp"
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

bool is_high_surrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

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
        out->shifts.push_back(
            {.at = out->text.size(), .by = static_cast<std::ptrdiff_t>(copied) - static_cast<std::ptrdiff_t>(out->text.size())});
    }
    if (out) out->text.append(answer.substr(copied));
    return out;
}

}  // namespace

boost::asio::awaitable<Result<boost::json::value>> ytdlp_json(std::filesystem::path tools_dir, std::vector<std::string> args,
                                                              std::chrono::milliseconds limit)
{
    auto cmd = tool_command(tools_dir, "yt-dlp");
    cmd.args = std::move(args);
    auto ran = co_await run_tool(cmd, limit);
    if (!ran && ran.error().text == timed_out_text(cmd.name, limit)) co_return fail(Code::ytdlp_timeout);
    if (!ran && is_code_text(ran.error().text)) co_return ran.error();
    if (!ran) co_return fail(Code::ytdlp_run, ran.error().text);
    if (ran->status.signal) co_return fail(Code::ytdlp_crashed, signal_name(*ran->status.signal));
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

}  // namespace tunelift
