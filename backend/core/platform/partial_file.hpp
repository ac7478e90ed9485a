#pragma once
// Files being written into a folder that others look at (a save folder), as those others see them:
// an unnamed file that takes its name in one step once it is complete, the copy that fills it, and
// the lock that tells a named partial file being written from one whose writer has ended.
#include "util/result.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

namespace tunelift {

// An open file with no name in a folder, on that folder's file system (O_TMPFILE). Until it is
// given a name nothing of it can be seen, and nothing of it stays when the process ends, however
// it ends.
class UnnamedFile {
public:
    // nullopt when the folder's file system (or the kernel) has no unnamed files; a failure with
    // the system's error text when the folder refuses a new file.
    [[nodiscard]] static Result<std::optional<UnnamedFile>> open_in(const std::filesystem::path& folder);

    UnnamedFile(UnnamedFile&& other) noexcept;
    UnnamedFile& operator=(UnnamedFile&&) = delete;
    ~UnnamedFile();

    [[nodiscard]] int fd() const { return fd_; }

    // Gives the file the name `target` (a path on the same file system) in one step when no entry
    // holds that name: false when one does, and nothing changes. Fails with the system's error text.
    // The file stays open and may be given further names.
    [[nodiscard]] Result<bool> link_as(const std::filesystem::path& target) const;

private:
    explicit UnnamedFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Copies the contents and the permission bits of the regular file at `from` into the open, empty
// file `fd` (permission bits where the file system keeps them). Empty, or the system's error, so the
// caller can tell a full disk from the rest.
[[nodiscard]] std::error_code copy_into(const std::filesystem::path& from, int fd);

// Takes a lock (flock) on the open file `fd` that lasts while it is open and ends with the process
// however it ends, even by SIGKILL: a named partial file holds it while it is written. False when
// the file system keeps no such locks.
bool lock_while_open(int fd);

// Whether the file at `path` is one of this user's that no writer holds any more: a regular file,
// not a link, owned by this user, on which no open file holds the lock of lock_while_open (or on a
// file system that keeps no locks, where the caller must judge by other signs, such as its age).
[[nodiscard]] bool writer_has_ended(const std::filesystem::path& path);

}  // namespace tunelift
