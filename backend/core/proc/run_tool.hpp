#pragma once
// Two ways of running a tool: to completion with all output captured (`run_tool`), or streaming,
// with both outputs read line by line while it runs (`spawn_tool`).
#include "proc/tool_command.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <optional>

namespace tunelift {

// How much of a tool's standard error is kept: what it wrote last. Its end is where a tool says why
// it failed; a tool writing without end must not fill the memory.
inline constexpr std::size_t kErrorTail = 64 * 1024;

// The most of a tool's standard output that run_tool holds: many times the largest JSON answer (a
// playlist of thousands of entries takes a few MiB). A tool that prints more is stopped.
inline constexpr std::size_t kMaxOutput = 64 * 1024 * 1024;

struct ToolOutput {
    ExitStatus status;
    std::string out;  // standard output, decoded as UTF-8 with replacement
    std::string err;  // the tail of standard error (OutputTail), likewise
};

// A tool that outlives its run's time limit is killed with its process group: a hung version probe
// or a job's tool must not outlive the run, nor the application.
enum class OnTimeOut { kill };

// Coroutine parameters are taken by value: a caller's temporaries end before the coroutine does.
// Runs the tool to its end, collecting both streams concurrently while waiting for the exit.
// Fails like spawn_tool when it cannot start, with a time-out text when `limit` passes first, or
// with Code::tool_output_too_large ({name}) when its standard output passes `max_output` (the tool is
// stopped then). A time-out, or cancelling the awaiting coroutine, kills the tool's process group.
// A grandchild that keeps the pipes open after the tool exits is given a short grace, then the
// pipes are closed and what was read is returned.
boost::asio::awaitable<Result<ToolOutput>> run_tool(ToolCommand cmd, std::optional<std::chrono::milliseconds> limit = {},
                                                    OnTimeOut on_time_out = OnTimeOut::kill, std::size_t max_output = kMaxOutput);

// The text of a run that `limit` ended: "{name}: timed out after {ms} ms".
[[nodiscard]] std::string timed_out_text(std::string_view name, std::chrono::milliseconds limit);

// Starts the tool with both outputs piped, for callers that read them as lines (LineReader) and
// may stop the whole process group. Fails with "{name}: {system error}" when it cannot start, with
// Code::tool_start ({name}: {system error}) when the system has no descriptors, processes or memory to
// spare for it (EMFILE, ENFILE, EAGAIN, ENOMEM: the tool is there, and nothing needs installing),
// or with Code::args_too_long ({name}) when its arguments pass what the system takes (E2BIG).
Result<ChildProcess> spawn_tool(const boost::asio::any_io_executor& ex, const ToolCommand& cmd);

// How long the readers may go on after the tool itself has exited.
inline constexpr std::chrono::milliseconds kReaderGrace{250};

// Awaits the tool's output `readers` and its exit: when the tool has exited but the readers still
// run after kReaderGrace (a grandchild holds the pipes), they are stopped. Returns the exit status.
boost::asio::awaitable<ExitStatus> wait_with_readers(ChildProcess& child, boost::asio::awaitable<void> readers);

// How long a killed tool is waited for.
inline constexpr std::chrono::milliseconds kReapLimit{5000};

// Kills the tool's process group and waits for the tool to end, at most `limit`. A tool still there
// after that (stuck in the kernel, or gone from its process group) is logged on standard error with
// `name` and its pid, and left to the child's own reaping: the caller goes on. nullopt in that case.
boost::asio::awaitable<std::optional<ExitStatus>> kill_and_reap(ChildProcess& child, std::string name,
                                                                std::chrono::milliseconds limit = kReapLimit);

// The last `cap` bytes of a stream, kept as it is read.
class OutputTail {
public:
    explicit OutputTail(std::size_t cap = kErrorTail) : cap_(cap) {}
    void append(std::string_view more);
    // What was kept: everything when it fits, else at most the last `cap` bytes from the first
    // whole line among them (from a character's start when they hold no line start).
    [[nodiscard]] std::string take() &&;

private:
    std::size_t cap_;
    std::string kept_;
    bool dropped_ = false;
};

// Reads the pipe to its end into `tail`. Throws only when the read is cancelled; what was read
// until then stays in `tail`.
boost::asio::awaitable<void> read_into(boost::asio::posix::stream_descriptor& pipe, OutputTail& tail);

}  // namespace tunelift
