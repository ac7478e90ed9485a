#include "tools/tool_recipes.hpp"

#include <cstdlib>

namespace tunelift {
namespace {

const ToolRecipe kLinuxRecipes[] = {
    {.key = "ytdlp",
     .name = "yt-dlp",
     .downloads = {"/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux"},
     .download_file = "yt-dlp.download",
     .sums_path = "/yt-dlp/yt-dlp/releases/latest/download/SHA2-256SUMS",
     .sums_entry = "yt-dlp_linux",
     .archive = false,
     .executables = {"yt-dlp"},
     .failure_code = std::nullopt,
     .version_flag = "--version"},
    {.key = "ffmpeg",
     .name = "ffmpeg",
     .downloads = {"/yt-dlp/FFmpeg-Builds/releases/download/latest/ffmpeg-master-latest-linux64-gpl.tar.xz",
                   "/yt-dlp/FFmpeg-Builds/releases/latest/download/ffmpeg-master-latest-linux64-gpl.tar.xz"},
     .download_file = "ffmpeg.tar.xz",
     .sums_path = "/yt-dlp/FFmpeg-Builds/releases/download/latest/checksums.sha256",
     .sums_entry = "ffmpeg-master-latest-linux64-gpl.tar.xz",
     .archive = true,
     .executables = {"ffmpeg", "ffprobe"},
     .failure_code = Code::ffmpeg_download,
     .version_flag = "-version"},
    {.key = "deno",
     .name = "Deno",
     .downloads = {"/denoland/deno/releases/latest/download/deno-x86_64-unknown-linux-gnu.zip"},
     .download_file = "deno.zip",
     .sums_path = "",
     .sums_entry = "deno-x86_64-unknown-linux-gnu.zip",
     .archive = true,
     .executables = {"deno"},
     .failure_code = Code::deno_download,
     .version_flag = "--version"},
};

// A variable set to the empty text counts as unset, so the result is empty only if the fallback
// is.
std::string origin_from(const char* variable, const char* fallback)
{
    const char* v = std::getenv(variable);
    return (v != nullptr && *v != '\0') ? std::string(v) : std::string(fallback);
}

}  // namespace

// Matches the key exactly, case included: "yt-dlp" is a name, not a key, and gives null. The
// pointer leads into the static table, so the caller never frees it.
const ToolRecipe* tool_recipe(std::string_view key)
{
    for (const auto& r : kLinuxRecipes) {
        if (r.key == key) return &r;
    }
    return nullptr;
}

std::string releases_origin()
{
    return origin_from("TUNELIFT_RELEASES_ORIGIN", "https://github.com");
}

std::string api_origin()
{
    return origin_from("TUNELIFT_API_ORIGIN", "https://api.github.com");
}

}  // namespace tunelift
