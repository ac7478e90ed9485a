#pragma once
// Executable names and the search path: what differs between operating systems.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// The file name of a tool's executable ("yt-dlp" here; "yt-dlp.exe" on Windows).
[[nodiscard]] std::string executable_file_name(std::string_view tool);

// The search path separator (':' here; ';' on Windows).
inline constexpr char kPathListSeparator = ':';

// Splits a PATH value into its entries, in order. Empty entries are dropped.
[[nodiscard]] std::vector<std::string> split_path_list(std::string_view value);

// Joins entries into a PATH value; nullopt when an entry cannot be written into one (here: it
// contains the separator; on Windows: it contains a double quote).
[[nodiscard]] std::optional<std::string> join_path_list(const std::vector<std::string>& entries);

// Whether `file` is a regular file that this process could start: the kernel's own answer for
// execve (access with X_OK), which counts the mode bits as they apply to this user, a file system
// mounted noexec and the security modules. Whether the file then is a working program only
// running it can tell.
[[nodiscard]] bool is_executable_file(const std::filesystem::path& file);

// The first entry of `path_value` holding an executable regular file named `name`.
[[nodiscard]] std::optional<std::filesystem::path> find_in_path(std::string_view name, std::string_view path_value);

}  // namespace tunelift
