#include "proc/run_tool.hpp"

#include "util/text.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tunelift {
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// Hands everything the pipe delivers to `sink` until end of file.
template <class Sink>
asio::awaitable<void> read_all(asio::posix::stream_descriptor& pipe, Sink& sink)
{
    std::array<char, 65536> buf;
    for (;;) {
        auto [ec, n] = co_await pipe.async_read_some(asio::buffer(buf), asio::as_tuple(asio::use_awaitable));
        sink.append(std::string_view(buf.data(), n));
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

// Standard output as it is read, up to a cap: past it, the tool is stopped (it would block on a
// full pipe otherwise) and the rest is dropped.
class CappedOutput {
public:
    CappedOutput(ChildProcess& child, std::size_t cap) : child_(child), cap_(cap) {}
    void append(std::string_view more)
    {
        if (over_) return;
        if (text_.size() + more.size() > cap_) {
            over_ = true;
            child_.kill_group();
            return;
        }
        text_.append(more);
    }
    [[nodiscard]] bool over() const { return over_; }
    std::string& text() { return text_; }

private:
    ChildProcess& child_;
    std::size_t cap_;
    std::string text_;
    bool over_ = false;
};

asio::awaitable<Result<ToolOutput>> collect(ChildProcess& child, const std::string& name, std::size_t max_output)
{
    CappedOutput out(child, max_output);
    OutputTail err;
    const ExitStatus status =
        co_await wait_with_readers(child, read_all(child.stdout_pipe(), out) && read_all(child.stderr_pipe(), err));
    child.stdout_pipe().close();
    child.stderr_pipe().close();
    if (out.over()) co_return fail(Code::tool_output_too_large, name);
    co_return ToolOutput{status, decode_utf8_lossy(out.text()), decode_utf8_lossy(std::move(err).take())};
}

// A start the system refused for want of descriptors, processes or memory (a pipe, the spawn or
// the pidfd): the tool is there and may start a moment later.
bool for_want_of_resources(std::string_view start_failure)
{
    for (const int e : {EMFILE, ENFILE, EAGAIN, ENOMEM}) {
        if (start_failure.ends_with(std::strerror(e))) return true;
    }
    return false;
}

}  // namespace

void OutputTail::append(std::string_view more)
{
    kept_.append(more);
    // Dropping in steps of at least `cap` keeps the copying linear in what the tool writes.
    if (kept_.size() > 2 * cap_) {
        kept_.erase(0, kept_.size() - cap_);
        dropped_ = true;
    }
}

std::string OutputTail::take() &&
{
    if (kept_.size() > cap_) {
        kept_.erase(0, kept_.size() - cap_);
        dropped_ = true;
    }
    if (dropped_) {
        // Start at the first whole line, or, when the tail is one line, at a character's start.
        const auto lf = kept_.find('\n');
        if (lf != std::string::npos && lf + 1 < kept_.size()) kept_.erase(0, lf + 1);
        else {
            std::size_t start = 0;
            while (start < kept_.size() && start < 3 && (static_cast<unsigned char>(kept_[start]) & 0xC0) == 0x80) ++start;
            kept_.erase(0, start);
        }
    }
    return std::move(kept_);
}

asio::awaitable<void> read_into(asio::posix::stream_descriptor& pipe, OutputTail& tail)
{
    co_await read_all(pipe, tail);
}

asio::awaitable<ExitStatus> wait_with_readers(ChildProcess& child, asio::awaitable<void> readers)
{
    // Both streams end (usually as the tool exits), or the tool exits and the grace runs out.
    co_await (std::move(readers) || exited_then_grace(child));
    co_return co_await child.wait();
}

asio::awaitable<std::optional<ExitStatus>> kill_and_reap(ChildProcess& child, std::string name, std::chrono::milliseconds limit)
{
    child.kill_group();
    auto ended = co_await (child.wait() || sleep_for(limit));
    if (ended.index() == 0) co_return std::get<0>(ended);
    std::fprintf(stderr, "tunelift: %s (pid %d) still runs %lld ms after it was killed; it is left to end on its own\n",
                 name.c_str(), static_cast<int>(child.pid()), static_cast<long long>(limit.count()));
    co_return std::nullopt;
}

Result<ChildProcess> spawn_tool(const asio::any_io_executor& ex, const ToolCommand& cmd)
{
    auto spec = cmd.spawn_spec();
    if (!spec) return fail(cmd.name + ": " + spec.error().text);
    auto child = ChildProcess::start(ex, *spec);
    if (!child && child.error().text == std::strerror(E2BIG)) return fail(Code::args_too_long, cmd.name);
    if (!child && for_want_of_resources(child.error().text)) return fail(Code::tool_start, cmd.name + ": " + child.error().text);
    if (!child) return fail(cmd.name + ": " + child.error().text);
    return child;
}

std::string timed_out_text(std::string_view name, std::chrono::milliseconds limit)
{
    return std::string(name) + ": timed out after " + std::to_string(limit.count()) + " ms";
}

asio::awaitable<Result<ToolOutput>> run_tool(ToolCommand cmd, std::optional<std::chrono::milliseconds> limit, OnTimeOut,
                                             std::size_t max_output)
{
    auto started = spawn_tool(co_await asio::this_coro::executor, cmd);
    if (!started) co_return started.error();
    ChildProcess child = std::move(*started);
    // A run that ends before its tool (its time limit passed, its caller cancelled it, or the
    // runtime is ending) takes the tool's process group with it; the child's destructor arranges
    // the reaping.
    child.set_kill_on_drop(true);
    if (!limit) co_return co_await collect(child, cmd.name, max_output);

    auto outcome = co_await (collect(child, cmd.name, max_output) || sleep_for(*limit));
    if (outcome.index() == 1) co_return fail(timed_out_text(cmd.name, *limit));
    co_return std::move(std::get<0>(outcome));
}

}  // namespace tunelift
