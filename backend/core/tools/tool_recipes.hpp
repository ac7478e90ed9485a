#pragma once
// Where each tool's release files are and what is taken from them, one table per platform.
#include "util/message_codes.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

struct ToolRecipe {
    std::string_view key;                       // "ytdlp", "ffmpeg", "deno": the progress event's tool
    std::string_view name;                      // shown in failures: "yt-dlp", "ffmpeg", "Deno"
    std::vector<std::string_view> downloads;    // paths on the release host, tried in order
    std::string_view download_file;             // written into the tools folder
    std::string_view sums_path;                 // checksum file; empty: the download path + ".sha256sum"
    std::string_view sums_entry;                // the name looked up in it
    bool archive;                               // false: the download itself is the executable
    std::vector<std::string_view> executables;  // put into the tools folder under these names
    std::optional<Code> failure_code;           // Code::ffmpeg_download etc.; none: the error text alone
    std::string_view version_flag;              // what each executable answers with exit code 0 when it runs
};

// This platform's recipes (Linux x86_64).
[[nodiscard]] const ToolRecipe* tool_recipe(std::string_view key);

// "https://github.com", or TUNELIFT_RELEASES_ORIGIN; "https://api.github.com", or TUNELIFT_API_ORIGIN.
[[nodiscard]] std::string releases_origin();
[[nodiscard]] std::string api_origin();

}  // namespace tunelift
