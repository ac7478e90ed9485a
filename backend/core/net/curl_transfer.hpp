#pragma once
// One libcurl transfer driven by the Asio runtime: a multi handle of its own whose sockets and
// timer are watched by a strand on the awaiting coroutine's executor, so no thread is held while it
// runs, every libcurl limit (time-out, low speed) fires on the runtime's timers, and cancelling the
// awaiting coroutine stops the transfer at once.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <curl/curl.h>

#include <memory>

namespace tunelift {

namespace detail {
struct TransferDriver;
}

// The easy handle and what its callbacks write to. Callers derive from it to keep their sinks
// beside the handle: the object lives until the last watch of its sockets has finished, which can
// be after the awaiting coroutine has gone, so callbacks must reach only what the object owns.
class CurlTransfer {
public:
    CurlTransfer();
    virtual ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Valid for the object's life; configure it before perform(). Never null: a handle that cannot
    // be made throws std::bad_alloc.
    [[nodiscard]] CURL* easy() const { return easy_; }

private:
    friend struct detail::TransferDriver;
    friend boost::asio::awaitable<CURLcode> perform(std::shared_ptr<CurlTransfer> transfer);
    CURL* easy_;
    std::unique_ptr<detail::TransferDriver> driver_;
};

// Runs the transfer to its end and returns libcurl's result code; the callbacks run on a strand of
// the caller's executor. Cancellation of the awaiting coroutine removes the transfer (no callback
// runs after that) and throws boost::system::system_error with operation_aborted. A transfer is
// performed once.
boost::asio::awaitable<CURLcode> perform(std::shared_ptr<CurlTransfer> transfer);

}  // namespace tunelift
