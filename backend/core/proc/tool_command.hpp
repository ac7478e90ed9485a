#pragma once
// How every external tool (yt-dlp, ffmpeg, deno) is started: the application's own copy in the
// tools folder first, the tools folder first on PATH, UTF-8 output forced, no input.
#include "platform/child_process.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// A command's arguments, each passed as one argument.
using ArgList = std::vector<std::string>;

struct ToolCommand {
    std::string name;               // "yt-dlp", "ffmpeg", "deno"
    std::filesystem::path program;  // the file that is started; empty when none was found
    std::vector<std::string> args;  // each passed as one argument; no shell is involved
    std::vector<std::string> env;   // the child's whole environment, "NAME=value"

    ToolCommand& arg(std::string a)
    {
        args.push_back(std::move(a));
        return *this;
    }
    // The process description for the platform layer; a tool that was not found fails to start.
    [[nodiscard]] Result<SpawnSpec> spawn_spec() const;
};

// Builds the command for `name` from the tools folder (its copy only when it can be started:
// is_executable_file) and the current environment. Never fails: a tool found nowhere fails only
// when it is started.
[[nodiscard]] ToolCommand tool_command(const std::filesystem::path& tools_dir, std::string_view name);

// The PATH value a tool sees: the tools folder, then every entry of `current` in order. nullopt
// when it cannot be formed, in which case the child keeps the current PATH.
[[nodiscard]] std::optional<std::string> tool_path_value(const std::filesystem::path& tools_dir, const char* current);

}  // namespace tunelift
