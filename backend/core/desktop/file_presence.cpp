#include "desktop/file_presence.hpp"

#include "util/text.hpp"

#include <filesystem>

namespace tunelift {
namespace fs = std::filesystem;
namespace {

// A path longer than this many characters loses its middle in a failure's detail.
constexpr std::size_t kShownChars = 200;
constexpr std::size_t kShownHead = 60;

// The path as one readable line: invalid UTF-8 and control characters as U+FFFD, the middle of a
// long one as "…" (its start and its file name stay).
std::string shown_path(std::string_view path)
{
    std::u32string chars;
    for (std::size_t i = 0; i < path.size();) {
        const char32_t c = next_code_point(path, i);
        chars.push_back(c < 0x20 || (c >= 0x7F && c <= 0x9F) ? U'\uFFFD' : c);
    }
    if (chars.size() > kShownChars) chars.replace(kShownHead, chars.size() - (kShownChars - 1), U"\u2026");
    std::string out;
    for (const char32_t c : chars) append_utf8(out, c);
    return out;
}

}  // namespace

bool file_is_missing(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos) return true;
    const fs::path p(path);
    if (!p.is_absolute()) return true;
    std::error_code ec;
    // "Not found" covers both ENOENT and a path through something that is no folder (ENOTDIR); a
    // name too long for the file system names no file either.
    return fs::status(p, ec).type() == fs::file_type::not_found || ec == std::errc::filename_too_long;
}

std::vector<std::string> missing_files(const std::vector<std::string>& paths)
{
    std::vector<std::string> missing;
    for (const auto& path : paths) {
        if (file_is_missing(path)) missing.push_back(path);
    }
    return missing;
}

Result<void> require_file(const std::string& path)
{
    if (file_is_missing(path)) return fail(Code::file_missing, shown_path(path));
    return {};
}

}  // namespace tunelift
