#include "util/cancel_signal.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace tunelift {

void detail::CancelShared::settle(CancelState to)
{
    auto expected = CancelState::pending;
    if (state.compare_exchange_strong(expected, to)) channel.try_send(boost::system::error_code{});
}

boost::asio::awaitable<void> CancelSignal::wait()
{
    // A settle() between this check and the receive still leaves its token in the channel.
    if (shared_->state.load() != CancelState::pending) co_return;
    co_await shared_->channel.async_receive(boost::asio::use_awaitable);
}

CancelPair make_cancel_pair(const boost::asio::any_io_executor& ex)
{
    auto shared = std::make_shared<detail::CancelShared>(ex);
    return {CancelSender{std::make_shared<detail::SenderToken>(shared)}, CancelSignal{shared}};
}

}  // namespace tunelift
