#pragma once
// ToolStatus: which of the tools can be started, in which version, as check_tools answers.
#include "util/text_table.hpp"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

// The tools Tunelift runs, by the keys of ToolStatus, the install commands ("install_" and the key)
// and the installer's progress events.
enum class Tool { ytdlp, ffmpeg, deno };
inline constexpr TextOf<Tool> kToolTexts[] = {{"ytdlp", Tool::ytdlp}, {"ffmpeg", Tool::ffmpeg}, {"deno", Tool::deno}};

// The event of an installation's progress: {"tool", "percent"}, one per whole percent.
inline constexpr std::string_view kToolProgressEvent = "tool-progress";

// ToolStatus: the three versions, or null for a missing tool.
struct ToolStatus {
    std::optional<std::string> ytdlp;
    std::optional<std::string> ffmpeg;
    std::optional<std::string> deno;
};

// {"ytdlp", "ffmpeg", "deno"} in this order; null for a missing tool.
[[nodiscard]] boost::json::value to_json(const ToolStatus& status);

}  // namespace tunelift
