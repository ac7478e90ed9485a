#include "support/tmpfs.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <vector>

namespace tunelift::test {
namespace fs = std::filesystem;

bool own_mount_namespace()
{
    // The mounts copied into the new namespace are made private, or a mount made in it would
    // propagate back to the namespace it was copied from.
    static const bool owned = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return owned;
}

std::optional<Tmpfs> Tmpfs::mount(const fs::path& dir, const TmpfsOptions& options)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string data = options.size.empty() ? std::string() : "size=" + options.size;
    if (ec || ::mount("tmpfs", dir.c_str(), "tmpfs", options.noexec ? MS_NOEXEC : 0, data.c_str()) != 0) return std::nullopt;
    return Tmpfs(dir);
}

Tmpfs::Tmpfs(Tmpfs&& other) noexcept : dir_(std::exchange(other.dir_, fs::path())) {}

Tmpfs& Tmpfs::operator=(Tmpfs&& other) noexcept
{
    if (this != &other) {
        if (!dir_.empty()) ::umount2(dir_.c_str(), MNT_DETACH);
        dir_ = std::exchange(other.dir_, fs::path());
    }
    return *this;
}

Tmpfs::~Tmpfs()
{
    if (!dir_.empty()) ::umount2(dir_.c_str(), MNT_DETACH);
}

void Tmpfs::fill(std::uintmax_t leave) const
{
    const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    // The last partial page, byte by byte.
    for (ssize_t n; (n = ::write(fd, block.data(), 1)) > 0;) size += n;
    if (leave > 0) (void)::ftruncate(fd, size > static_cast<off_t>(leave) ? size - static_cast<off_t>(leave) : 0);
    ::close(fd);
}

}  // namespace tunelift::test
