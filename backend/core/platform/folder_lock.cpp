#include "platform/folder_lock.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelift {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLockName = ".lock";
// A remover holds a lock only while it removes, so a few rounds are plenty.
constexpr int kTries = 16;

int open_lock(const fs::path& folder)
{
    return ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int lock(int fd, int operation)
{
    int r;
    do r = ::flock(fd, operation);
    while (r != 0 && errno == EINTR);
    return r;
}

// Whether the locked file is still the folder's lock file: a remover may have taken the folder
// away (lock file and all) between the open and the lock.
bool still_in_place(int fd, const fs::path& folder)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat((folder / kLockName).c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

FolderLock::FolderLock(const fs::path& folder)
{
    for (int i = 0; i < kTries; ++i) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        const int fd = open_lock(folder);
        if (fd < 0) return;
        if (lock(fd, LOCK_EX) == 0 && still_in_place(fd, folder)) {
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0) ::close(fd_);
}

bool remove_unless_in_use(const fs::path& folder)
{
    const int fd = open_lock(folder);
    if (fd < 0) {
        std::error_code ec;
        return errno == ENOENT && !fs::exists(folder, ec) && !ec;
    }
    bool gone = false;
    if (lock(fd, LOCK_EX | LOCK_NB) == 0 && still_in_place(fd, folder)) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        gone = !ec;
    }
    ::close(fd);
    return gone;
}

}  // namespace tunelift
