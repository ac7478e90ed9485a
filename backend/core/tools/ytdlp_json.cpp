#include "tools/ytdlp_json.hpp"

#include "proc/run_tool.hpp"
#include "util/text.hpp"

#include <boost/json/stream_parser.hpp>

#include <algorithm>

namespace tunelift {

boost::asio::awaitable<Result<boost::json::value>> ytdlp_json(std::filesystem::path tools_dir,
                                                              std::vector<std::string> args)
{
    auto cmd = tool_command(tools_dir, "yt-dlp");
    cmd.args = std::move(args);
    auto ran = co_await run_tool(std::move(cmd));
    if (!ran) co_return fail("@ytdlp_run|" + ran.error().text);
    if (!ran->status.success()) co_return fail(summarize_ytdlp_error(ran->err));
    co_return parse_json_answer(ran->out);
}

Result<boost::json::value> parse_json_answer(std::string_view text)
{
    boost::json::stream_parser parser;
    boost::system::error_code ec;
    const auto consumed = parser.write_some(text.data(), text.size(), ec);
    if (!ec) parser.finish(ec);
    if (!ec) return parser.release();
    // Name the place, as a reader of the answer would look for it.
    const auto before = text.substr(0, std::min(consumed, text.size()));
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const auto last_lf = before.rfind('\n');
    const auto column = 1 + (last_lf == std::string_view::npos ? before.size() : before.size() - last_lf - 1);
    return fail(ec.message() + " at line " + std::to_string(line) + " column " + std::to_string(column));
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
    // yt-dlp ends its unexpected errors with "… Confirm you are on the latest version using yt-dlp -U":
    // that request to update is no sign-in demand, so it does not count for one.
    auto lower = ascii_lower(chosen);
    constexpr std::string_view kUpdateAdvice = "confirm you are on the latest version";
    for (std::size_t at; (at = lower.find(kUpdateAdvice)) != std::string::npos;) lower.erase(at, kUpdateAdvice.size());
    const auto has = [&](std::string_view needle) { return lower.find(needle) != std::string::npos; };
    if (has("ffmpeg") || has("ffprobe")) return "@ffmpeg_missing";
    if (has("sign in") || has("confirm you")) return "@yt_signin";
    if (has("403") || has("forbidden")) return "@http_403";
    if (has("requested format is not available")) return "@no_format";
    while (chosen.starts_with("ERROR: ")) chosen.remove_prefix(7);
    return std::string(chosen);
}

}  // namespace tunelift
