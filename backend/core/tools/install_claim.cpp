#include "tools/install_claim.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

namespace tunelift {
namespace fs = std::filesystem;

namespace {

// The tools being installed right now, so that a second installation of one is refused.
class InstallingTools {
public:
    bool claim(std::string_view key)
    {
        std::lock_guard lock(mutex_);
        return keys_.emplace(key).second;
    }
    void release(std::string_view key)
    {
        std::lock_guard lock(mutex_);
        keys_.erase(std::string(key));
    }

private:
    std::mutex mutex_;
    std::set<std::string, std::less<>> keys_;
};

InstallingTools& installing()
{
    static InstallingTools tools;
    return tools;
}

}  // namespace

std::unique_ptr<InstallClaim> InstallClaim::take(const fs::path& tools_dir, std::string_view key)
{
    if (!installing().claim(key)) return nullptr;
    std::unique_ptr<InstallClaim> held(new InstallClaim(std::string(key)));
    std::error_code ec;
    fs::create_directories(tools_dir, ec);
    const fs::path path = tools_dir / ("." + std::string(key) + ".lock");
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return held;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? nullptr : std::move(held);
        }
        struct stat locked {
        }, named{};
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
            locked.st_dev == named.st_dev) {
            held->lock_fd_ = fd;
            held->lock_path_ = path;
            return held;
        }
        ::close(fd);
    }
}

InstallClaim::~InstallClaim()
{
    if (lock_fd_ >= 0) {
        // Removed while still held, so that no one can lock the old file after we let go of it.
        std::error_code ec;
        fs::remove(lock_path_, ec);
        ::close(lock_fd_);
    }
    installing().release(key_);
}

}  // namespace tunelift
