#pragma once
// New programs put in place of the old ones: staged in a hidden folder beside them (one file
// system, so that the swap is renames), then moved in all together or not at all.
#include "util/result.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

namespace tunelift {

// The permissions of an installed program: rwxr-xr-x.
inline constexpr auto kExecutable = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                    std::filesystem::perms::others_exec;

// Where programs going into `dest` are staged: a hidden folder beside them, on their file system,
// named after the first of them.
[[nodiscard]] std::filesystem::path staging_folder(const std::filesystem::path& dest, const std::vector<std::string_view>& wanted);

// Moves each staged program from `staging` into `dest`, all or none: an old program is first
// renamed aside into `staging`, and after a failure every move so far is undone in reverse, so the
// old programs are back as they were.
[[nodiscard]] Result<void> swap_into(const std::filesystem::path& staging, const std::filesystem::path& dest,
                                     const std::vector<std::string_view>& wanted);

// Removes a file or folder on every way out of the scope that owns it: success, failure, an
// exception, or a cancelled coroutine whose frame is destroyed. Errors are ignored.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::filesystem::path path) : path_(std::move(path)) {}
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;
    ~RemoveOnExit()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

}  // namespace tunelift
