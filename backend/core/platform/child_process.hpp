#pragma once
// A child process started the way every tool runs: in a process group of its own, standard input
// from /dev/null, standard output and error on pipes, its exit awaited through a pidfd (no SIGCHLD).
#include "util/result.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tunelift {

struct SpawnSpec {
    std::filesystem::path program;  // an absolute or relative path; no search is made
    std::vector<std::string> argv;  // argv[0] first
    std::vector<std::string> env;   // "NAME=value" entries, the child's whole environment
};

// How a child ended: an exit code, or the signal that killed it (never both).
struct ExitStatus {
    std::optional<int> code;
    std::optional<int> signal;
    [[nodiscard]] bool success() const { return code == 0; }
    [[nodiscard]] std::string describe() const;  // "exit code 3", "killed by signal 9"
};

// A signal's name: "SIGKILL", "SIGSEGV"; "signal 77" for a number that has none.
[[nodiscard]] std::string signal_name(int signal);

class ChildProcess {
public:
    // Starts the program. A failure (missing program, no permission, exec failure) carries the
    // system's error text. The pipes and the pidfd are bound to `ex`.
    static Result<ChildProcess> start(const boost::asio::any_io_executor& ex, const SpawnSpec& spec);

    ChildProcess(ChildProcess&&) noexcept = default;
    ChildProcess& operator=(ChildProcess&&) = delete;
    // A child that was never reaped is reaped in the background when it exits: no zombies.
    ~ChildProcess();

    // The process id, which is also the id of its process group.
    [[nodiscard]] pid_t pid() const { return pid_; }
    boost::asio::posix::stream_descriptor& stdout_pipe() { return out_; }
    boost::asio::posix::stream_descriptor& stderr_pipe() { return err_; }

    // Waits for the exit and reaps the child; once reaped, returns the same status at once. Whatever
    // the child left running in its process group is killed as it is reaped: nothing of a tool
    // outlives it, even when it died by a signal. Cancellable: a cancelled wait leaves the child
    // running and unreaped.
    boost::asio::awaitable<ExitStatus> wait();
    [[nodiscard]] const std::optional<ExitStatus>& status() const { return status_; }

    // SIGKILL to the whole process group: the child and everything it started that stayed in the
    // group. Harmless when they are gone.
    void kill_group() const;

    // When set, dropping the child before its exit was seen kills its group (a job's tools must
    // not outlive the job, not even when the application ends under it).
    void set_kill_on_drop(bool kill) { kill_on_drop_ = kill; }

private:
    ChildProcess(pid_t pid, boost::asio::posix::stream_descriptor pidfd, boost::asio::posix::stream_descriptor out,
                 boost::asio::posix::stream_descriptor err);

    pid_t pid_;
    boost::asio::posix::stream_descriptor pidfd_;
    boost::asio::posix::stream_descriptor out_;
    boost::asio::posix::stream_descriptor err_;
    std::optional<ExitStatus> status_;
    bool kill_on_drop_ = false;
};

// Opens /dev/null on any of the descriptors 0, 1 and 2 that is closed, so that a pipe can never
// take one of those numbers. Called once at process start.
void ensure_standard_fds_open();

}  // namespace tunelift
