#pragma once
// ToolStatus: which of the tools can be started, in which version, as check_tools answers.
#include <boost/json/value.hpp>

#include <optional>
#include <string>

namespace tunelift {

// ToolStatus: the three versions, or null for a missing tool.
struct ToolStatus {
    std::optional<std::string> ytdlp;
    std::optional<std::string> ffmpeg;
    std::optional<std::string> deno;
};

// {"ytdlp", "ffmpeg", "deno"} in this order; null for a missing tool.
[[nodiscard]] boost::json::value to_json(const ToolStatus& status);

}  // namespace tunelift
