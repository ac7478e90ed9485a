#include "platform/partial_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tunelift {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kCopyChunk = 1 << 20;

std::string error_text(int e = errno)
{
    return std::strerror(e);
}

std::error_code last_errno()
{
    return {errno, std::generic_category()};
}

// Closes the descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

// write() until all of `n` bytes are written.
bool write_all(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The rest of `in` into `out`, read by read: for file systems that do not take sendfile.
bool copy_by_reads(int in, int out)
{
    std::string buf(kCopyChunk, '\0');
    for (;;) {
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        if (!write_all(out, buf.data(), static_cast<std::size_t>(r))) return false;
    }
}

}  // namespace

Result<std::optional<UnnamedFile>> UnnamedFile::open_in(const fs::path& folder)
{
    // Mode 0600 until copy_into gives the source's bits: nobody reads it before it is complete.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return std::optional<UnnamedFile>(UnnamedFile(fd));
    // EOPNOTSUPP: the file system has none; EISDIR: the kernel does not know O_TMPFILE and opened
    // the folder itself.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::optional<UnnamedFile>();
    return fail(error_text());
}

UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UnnamedFile::~UnnamedFile()
{
    if (fd_ >= 0) ::close(fd_);
}

Result<bool> UnnamedFile::link_as(const fs::path& target) const
{
    // Through /proc, as an unprivileged process may; AT_EMPTY_PATH where /proc is not mounted.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    int rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        rc = ::linkat(fd_, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH);
    }
    if (rc == 0) return true;
    if (errno == EEXIST) return false;
    return fail(error_text());
}

std::error_code copy_into(const fs::path& from, int out)
{
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return last_errno();
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return last_errno();
    if (!S_ISREG(st.st_mode)) return std::error_code(EINVAL, std::generic_category());
    for (;;) {
        const ssize_t n = ::sendfile(out, in.fd, nullptr, kCopyChunk);
        if (n > 0) continue;
        if (n == 0) break;
        if (errno == EINTR) continue;
        // Both offsets stand where sendfile left them: plain reads go on from there.
        if ((errno == EINVAL || errno == ENOSYS) && copy_by_reads(in.fd, out)) break;
        return last_errno();
    }
    ::fchmod(out, st.st_mode & 07777);  // a file system without permissions keeps its own
    return {};
}

bool lock_while_open(int fd)
{
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool writer_has_ended(const fs::path& path)
{
    // O_NONBLOCK: a FIFO under the name must not hold us; the checks below refuse it.
    Fd fd{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (fd.fd < 0) return false;
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // The lock is ours for a moment when no writer holds it; it goes with the descriptor. A file
    // system that keeps no locks tells nothing either way.
    if (lock_while_open(fd.fd)) return true;
    return errno != EWOULDBLOCK;
}

}  // namespace tunelift
