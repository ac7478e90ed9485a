#include "platform/child_process.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tunelift {
namespace asio = boost::asio;
using asio::posix::stream_descriptor;

namespace {

// waitid's id type for a pidfd (Linux 5.4); older C library headers may not name it. (The C
// library's own pidfd_open wrapper is also left aside: its 2.36 header lacks C linkage for C++.)
constexpr auto kPidfdIdType = static_cast<idtype_t>(3);

struct Pipe {
    int read = -1, write = -1;
    ~Pipe()
    {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
    int take_read() { return std::exchange(read, -1); }
};

std::string errno_text(int err)
{
    return std::strerror(err);
}

// Reaps a child whose pidfd is readable; nullopt when it has not exited after all. What it left
// running in its process group (a converter it started, when it died by a signal) is killed first:
// the unreaped child keeps its pid, and so the group's id, from being taken by another process.
std::optional<ExitStatus> reap(pid_t pid, int pidfd)
{
    siginfo_t info{};
    int rc;
    do rc = ::waitid(kPidfdIdType, static_cast<id_t>(pidfd), &info, WEXITED | WNOHANG | WNOWAIT);
    while (rc != 0 && errno == EINTR);
    if (rc != 0 || info.si_pid == 0) return std::nullopt;
    ::kill(-pid, SIGKILL);
    do rc = ::waitid(kPidfdIdType, static_cast<id_t>(pidfd), &info, WEXITED | WNOHANG);
    while (rc != 0 && errno == EINTR);
    if (rc != 0 || info.si_pid == 0) return std::nullopt;
    ExitStatus s;
    if (info.si_code == CLD_EXITED) s.code = info.si_status;
    else s.signal = info.si_status;
    return s;
}

}  // namespace

std::string ExitStatus::describe() const
{
    if (signal) return "killed by signal " + std::to_string(*signal);
    return "exit code " + std::to_string(code.value_or(-1));
}

std::string signal_name(int signal)
{
    if (const char* abbrev = ::sigabbrev_np(signal)) return std::string("SIG") + abbrev;
    return "signal " + std::to_string(signal);
}

ChildProcess::ChildProcess(pid_t pid, stream_descriptor pidfd, stream_descriptor out, stream_descriptor err)
    : pid_(pid), pidfd_(std::move(pidfd)), out_(std::move(out)), err_(std::move(err))
{
}

Result<ChildProcess> ChildProcess::start(const asio::any_io_executor& ex, const SpawnSpec& spec)
{
    Pipe out, err;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(errno_text(errno));
    out.read = fds[0], out.write = fds[1];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(errno_text(errno));
    err.read = fds[0], err.write = fds[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // dup2 clears close-on-exec on the copies; every other descriptor of ours is close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);  // a parent ignoring SIGPIPE must not pass that on
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv, envp;
    for (const auto& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : spec.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    // glibc's posix_spawn uses a vfork-style clone and reports an exec failure as its result.
    const int rc = ::posix_spawn(&pid, spec.program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return fail(errno_text(rc));

    ::close(std::exchange(out.write, -1));
    ::close(std::exchange(err.write, -1));
    // The child stays unreaped (a zombie at worst) until we wait, so its pid cannot be reused here.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        const int e = errno;
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return fail("pidfd_open: " + errno_text(e));
    }
    ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
    return ChildProcess(pid, stream_descriptor(ex, pidfd), stream_descriptor(ex, out.take_read()),
                        stream_descriptor(ex, err.take_read()));
}

ChildProcess::~ChildProcess()
{
    if (!pidfd_.is_open() || status_) return;
    if (kill_on_drop_) kill_group();
    if (reap(pid_, pidfd_.native_handle())) return;
    // Still running: keep its pidfd and reap it when it ends.
    auto ex = pidfd_.get_executor();
    asio::co_spawn(
        ex,
        [pid = pid_, fd = std::move(pidfd_)]() mutable -> asio::awaitable<void> {
            for (;;) {
                co_await fd.async_wait(stream_descriptor::wait_read, asio::use_awaitable);
                if (reap(pid, fd.native_handle())) co_return;
            }
        },
        asio::detached);
}

asio::awaitable<ExitStatus> ChildProcess::wait()
{
    while (!status_) {
        co_await pidfd_.async_wait(stream_descriptor::wait_read, asio::use_awaitable);
        status_ = reap(pid_, pidfd_.native_handle());
    }
    co_return *status_;
}

void ChildProcess::kill_group() const
{
    ::kill(-pid_, SIGKILL);
}

void ensure_standard_fds_open()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

}  // namespace tunelift
