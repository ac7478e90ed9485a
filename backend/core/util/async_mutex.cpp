/*
 * Locking sends a token into the one-slot channel, so a second lock() suspends until unlock()
 * takes that token out.
 */
#include "util/async_mutex.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace tunelift {

boost::asio::awaitable<AsyncMutex::Lock> AsyncMutex::lock()
{
    co_await slot_.async_send(boost::system::error_code{}, boost::asio::use_awaitable);
    co_return Lock{this};
}

void AsyncMutex::unlock()
{
    slot_.try_receive([](boost::system::error_code) {});
}

}  // namespace tunelift
