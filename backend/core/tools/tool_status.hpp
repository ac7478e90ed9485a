#pragma once
// Which of yt-dlp, ffmpeg and deno can be started, and in which version.
#include "wire/tool_status.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tunelift {

// How long a tool may take to answer its version question (`yt-dlp --version`): a starting
// interpreter, not work on a file.
inline constexpr std::chrono::seconds kVersionProbeLimit{10};

// Runs `name flag` (limit kVersionProbeLimit) and returns the trimmed first line of its output, or
// with a word index the word at that position (the empty text when the line is shorter). Nothing when the
// tool cannot start, exits non-zero, or does not answer in time; a tool that does not answer is
// killed with its process group, so that it outlives neither the probe nor the application.
boost::asio::awaitable<std::optional<std::string>> probe_version(std::filesystem::path tools_dir, std::string name,
                                                                 std::string flag, std::optional<std::size_t> word = {});

// Probes the three tools at once; never fails.
boost::asio::awaitable<ToolStatus> check_tools(std::filesystem::path tools_dir);

}  // namespace tunelift
