#pragma once
// Running a blocking call (libcurl's easy interface, hashing, archive extraction) on a worker
// thread, awaitable and stoppable: cancelling the awaiting coroutine (for example the losing side
// of `op || cancel.wait()`) raises the stop flag, which the call checks often and obeys.
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>

namespace tunelift {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// The process-wide pool of worker threads for blocking calls. Never destroyed: a call still
// running at exit must not hold the exit up.
boost::asio::thread_pool& blocking_pool();

// Runs `work(stop)` on the blocking pool and resumes the caller on its own executor with the
// result. The awaited operation completes only when `work` returns, so `work` must return soon
// after `stop` is raised. Not a coroutine itself: g++ 12 mishandles a coroutine parameter moved
// into a lambda's capture, so the operation is returned as it is initiated.
template <class Work>
auto run_blocking(Work work) -> boost::asio::awaitable<std::invoke_result_t<Work, const std::atomic<bool>&>>
{
    using R = std::invoke_result_t<Work, const std::atomic<bool>&>;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto initiation = [stop, work = std::move(work)](auto handler) mutable {
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) slot.assign([stop](boost::asio::cancellation_type) { stop->store(true); });
        boost::asio::post(blocking_pool(), [stop, work = std::move(work), handler = std::move(handler)]() mutable {
            R result = work(*stop);
            auto ex = boost::asio::get_associated_executor(handler);
            boost::asio::dispatch(ex, [handler = std::move(handler), result = std::move(result)]() mutable {
                auto slot = boost::asio::get_associated_cancellation_slot(handler);
                if (slot.is_connected()) slot.clear();
                std::move(handler)(std::move(result));
            });
        });
    };
    return boost::asio::async_initiate<decltype(boost::asio::use_awaitable), void(R)>(std::move(initiation),
                                                                                      boost::asio::use_awaitable);
}

}  // namespace tunelift
