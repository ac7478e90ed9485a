#pragma once
// Two ways of running a tool: to completion with all output captured (`run_tool`), or streaming,
// with both outputs read line by line while it runs (`spawn_tool`).
#include "proc/tool_command.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <optional>

namespace tunelift {

struct ToolOutput {
    ExitStatus status;
    std::string out;  // standard output, decoded as UTF-8 with replacement
    std::string err;  // standard error, likewise
};

// What becomes of a tool that outlives its run's time limit.
enum class OnTimeOut {
    leave_running,  // reaped whenever it ends (a version probe: a hung tool is only reported)
    kill,           // its process group is killed (a job's work, which must not outlive the job)
};

// Coroutine parameters are taken by value: a caller's temporaries end before the coroutine does.
// Runs the tool to its end, collecting both streams concurrently while waiting for the exit.
// Fails with "{name}: {system error}" when it cannot start, or with a time-out text when `limit`
// passes first. Cancelling the awaiting coroutine kills the tool's process group.
// A grandchild that keeps the pipes open after the tool exits is given a short grace, then the
// pipes are closed and what was read is returned.
boost::asio::awaitable<Result<ToolOutput>> run_tool(ToolCommand cmd,
                                                    std::optional<std::chrono::milliseconds> limit = {},
                                                    OnTimeOut on_time_out = OnTimeOut::leave_running);

// Starts the tool with both outputs piped, for callers that read them as lines (LineReader) and
// may stop the whole process group. Fails like run_tool's start.
Result<ChildProcess> spawn_tool(const boost::asio::any_io_executor& ex, const ToolCommand& cmd);

// How long the readers may go on after the tool itself has exited.
inline constexpr std::chrono::milliseconds kReaderGrace{250};

// Awaits the tool's output `readers` and its exit: when the tool has exited but the readers still
// run after kReaderGrace (a grandchild holds the pipes), they are stopped. Returns the exit status.
boost::asio::awaitable<ExitStatus> wait_with_readers(ChildProcess& child, boost::asio::awaitable<void> readers);

}  // namespace tunelift
