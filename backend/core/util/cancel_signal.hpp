#pragma once
// A one-shot cancel signal: the sending half fires once, from any thread; the receiving half is
// awaited by the job, usually raced against the work it may stop (`op || cancel.wait()`).
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>

#include <atomic>
#include <memory>

namespace tunelift {

namespace detail {
struct CancelState {
    explicit CancelState(const boost::asio::any_io_executor& ex) : channel(ex, 1) {}
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> channel;
    std::atomic<bool> fired{false};
};
}  // namespace detail

class CancelSender {
public:
    explicit CancelSender(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
    // Fires the signal; a second call does nothing. Safe from any thread.
    void fire();

private:
    std::shared_ptr<detail::CancelState> state_;
};

class CancelSignal {
public:
    explicit CancelSignal(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
    // Completes once the signal has fired (at once if it already has). May be awaited again.
    boost::asio::awaitable<void> wait();
    [[nodiscard]] bool fired() const { return state_->fired.load(); }

private:
    std::shared_ptr<detail::CancelState> state_;
};

struct CancelPair {
    CancelSender sender;
    CancelSignal signal;
};

[[nodiscard]] CancelPair make_cancel_pair(const boost::asio::any_io_executor& ex);

}  // namespace tunelift
