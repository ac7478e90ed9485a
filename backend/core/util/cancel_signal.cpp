#include "util/cancel_signal.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace tunelift {

void CancelSender::fire()
{
    if (!state_->fired.exchange(true)) state_->channel.try_send(boost::system::error_code{});
}

boost::asio::awaitable<void> CancelSignal::wait()
{
    // A fire() between this check and the receive still leaves its token in the channel.
    if (state_->fired.load()) co_return;
    co_await state_->channel.async_receive(boost::asio::use_awaitable);
}

CancelPair make_cancel_pair(const boost::asio::any_io_executor& ex)
{
    auto state = std::make_shared<detail::CancelState>(ex);
    return {CancelSender{state}, CancelSignal{state}};
}

}  // namespace tunelift
