#pragma once
// A one-shot cancel signal. The sending half sits in the job registry; the receiving half belongs
// to the job, which races it against its work (`op || cancel.wait()`). The receiver completes when
// the signal is given, or when every copy of the sending half was dropped without giving it
// (abandoned: the registry entry was replaced or removed).
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>

#include <atomic>
#include <memory>

namespace tunelift {

enum class CancelState { pending, given, abandoned };

namespace detail {
struct CancelShared {
    explicit CancelShared(const boost::asio::any_io_executor& ex) : channel(ex, 1) {}
    // Moves from pending to `to` once; the first change wakes the receiver.
    void settle(CancelState to);
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> channel;
    std::atomic<CancelState> state{CancelState::pending};
};

// Lives as long as any copy of the sending half; its end without a send abandons the signal.
struct SenderToken {
    explicit SenderToken(std::shared_ptr<CancelShared> s) : shared(std::move(s)) {}
    ~SenderToken() { shared->settle(CancelState::abandoned); }
    std::shared_ptr<CancelShared> shared;
};
}  // namespace detail

class CancelSignal;

class CancelSender {
public:
    explicit CancelSender(std::shared_ptr<detail::SenderToken> t) : token_(std::move(t)) {}
    // Gives the signal; later calls, and a later drop, change nothing. Safe from any thread.
    void fire() { token_->shared->settle(CancelState::given); }
    // True when this is the sending half of `signal`.
    [[nodiscard]] bool sends_to(const CancelSignal& signal) const;

private:
    std::shared_ptr<detail::SenderToken> token_;
};

class CancelSignal {
public:
    explicit CancelSignal(std::shared_ptr<detail::CancelShared> s) : shared_(std::move(s)) {}
    // Completes once the signal is given or abandoned (at once if it already is). May be awaited again.
    boost::asio::awaitable<void> wait();
    // Looks without waiting.
    [[nodiscard]] CancelState state() const { return shared_->state.load(); }
    [[nodiscard]] bool given() const { return state() == CancelState::given; }

private:
    friend class CancelSender;
    std::shared_ptr<detail::CancelShared> shared_;
};

inline bool CancelSender::sends_to(const CancelSignal& signal) const
{
    return token_->shared == signal.shared_;
}

struct CancelPair {
    CancelSender sender;
    CancelSignal signal;
};

[[nodiscard]] CancelPair make_cancel_pair(const boost::asio::any_io_executor& ex);

}  // namespace tunelift
