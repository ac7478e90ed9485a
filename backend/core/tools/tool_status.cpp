#include "tools/tool_status.hpp"

#include "proc/run_tool.hpp"
#include "util/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tunelift {
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

asio::awaitable<std::optional<std::string>> probe_version(std::filesystem::path tools_dir, std::string name, std::string flag,
                                                          std::optional<std::size_t> word)
{
    auto cmd = tool_command(tools_dir, name);
    cmd.arg(std::move(flag));
    auto ran = co_await run_tool(cmd, kVersionProbeLimit);
    if (!ran || !ran->status.success()) co_return std::nullopt;

    const auto line = trim(first_line(ran->out));
    if (!word) co_return std::string(line);
    const auto words = split_words(line);
    co_return *word < words.size() ? std::string(words[*word]) : std::string();
}

asio::awaitable<ToolStatus> check_tools(std::filesystem::path tools_dir)
{
    auto [ytdlp, ffmpeg, deno] =
        co_await (probe_version(tools_dir, "yt-dlp", "--version") && probe_version(tools_dir, "ffmpeg", "-version", 2) &&
                  probe_version(tools_dir, "deno", "--version", 1));
    co_return ToolStatus{std::move(ytdlp), std::move(ffmpeg), std::move(deno)};
}

}  // namespace tunelift
