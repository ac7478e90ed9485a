#include "proc/run_tool.hpp"

#include "util/text.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <array>

namespace tunelift {
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// Appends everything the pipe delivers to `sink` until end of file.
asio::awaitable<void> read_all(asio::posix::stream_descriptor& pipe, std::string& sink)
{
    std::array<char, 65536> buf;
    for (;;) {
        auto [ec, n] = co_await pipe.async_read_some(asio::buffer(buf), asio::as_tuple(asio::use_awaitable));
        sink.append(buf.data(), n);
        if (ec == asio::error::operation_aborted) throw boost::system::system_error(ec);
        if (ec) co_return;  // end of file, or the pipe broke: either way there is no more
    }
}

asio::awaitable<void> sleep_for(std::chrono::milliseconds d)
{
    asio::steady_timer t(co_await asio::this_coro::executor, d);
    co_await t.async_wait(asio::use_awaitable);
}

asio::awaitable<void> exited_then_grace(ChildProcess& child)
{
    co_await child.wait();
    co_await sleep_for(kReaderGrace);
}

asio::awaitable<ToolOutput> collect(ChildProcess& child)
{
    std::string out, err;
    const ExitStatus status =
        co_await wait_with_readers(child, read_all(child.stdout_pipe(), out) && read_all(child.stderr_pipe(), err));
    child.stdout_pipe().close();
    child.stderr_pipe().close();
    co_return ToolOutput{status, decode_utf8_lossy(out), decode_utf8_lossy(err)};
}

}  // namespace

asio::awaitable<ExitStatus> wait_with_readers(ChildProcess& child, asio::awaitable<void> readers)
{
    // Both streams end (usually as the tool exits), or the tool exits and the grace runs out.
    co_await (std::move(readers) || exited_then_grace(child));
    co_return co_await child.wait();
}

Result<ChildProcess> spawn_tool(const asio::any_io_executor& ex, const ToolCommand& cmd)
{
    auto spec = cmd.spawn_spec();
    if (!spec) return fail(cmd.name + ": " + spec.error().text);
    auto child = ChildProcess::start(ex, *spec);
    if (!child) return fail(cmd.name + ": " + child.error().text);
    return child;
}

asio::awaitable<Result<ToolOutput>> run_tool(ToolCommand cmd, std::optional<std::chrono::milliseconds> limit,
                                             OnTimeOut on_time_out)
{
    auto started = spawn_tool(co_await asio::this_coro::executor, cmd);
    if (!started) co_return started.error();
    ChildProcess child = std::move(*started);
    // A cancelled run (its caller cancelled, or the runtime ending) takes the tool's process group
    // with it.
    child.set_kill_on_drop(true);
    if (!limit) co_return co_await collect(child);

    auto outcome = co_await (collect(child) || sleep_for(*limit));
    if (outcome.index() == 1) {
        // Killed, or left running; either way the child's destructor arranges its reaping.
        child.set_kill_on_drop(on_time_out == OnTimeOut::kill);
        co_return fail(cmd.name + ": timed out after " + std::to_string(limit->count()) + " ms");
    }
    co_return std::move(std::get<0>(outcome));
}

}  // namespace tunelift
