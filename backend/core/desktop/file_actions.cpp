#include "desktop/file_actions.hpp"

#include "platform/folders.hpp"
#include "util/text.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tunelift {
namespace fs = std::filesystem;

Result<void> delete_file(const std::string& path)
{
    // The extension: after the last "." of the final component, unless that "." is its first character.
    const std::string name = fs::path(path).filename().string();
    const auto dot = name.rfind('.');
    const bool mp3 = dot != std::string::npos && dot > 0 && ascii_lower(name.substr(dot + 1)) == "mp3";
    if (!mp3) return fail(Code::delete_failed, "not an mp3");
    if (::unlink(path.c_str()) != 0) return fail(Code::delete_failed, std::strerror(errno));
    return {};
}

std::string default_output_dir()
{
    const fs::path folder = default_output_folder();
    if (folder.empty()) return {};
    std::error_code ec;
    // The error code is ignored: the folder is named even when it could not be created.
    fs::create_directories(folder, ec);
    return decode_utf8_lossy(folder.string());
}

}  // namespace tunelift
