#pragma once
// Running a blocking call (hashing, archive extraction) on a worker thread, awaitable and stoppable:
// cancelling the awaiting coroutine (for example the losing side of `op || cancel.wait()`) raises
// the stop flag, which the call checks often and obeys. The workers belong to the runtime they
// serve (a service of its execution context), so that the runtime's owner can stop and await every
// call in flight before it destroys anything the calls report back to.
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>

namespace tunelift {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// The worker threads of one execution context: `asio::use_service<BlockingWork>(context)`.
class BlockingWork final : public boost::asio::execution_context::service {
public:
    using key_type = BlockingWork;
    static inline boost::asio::execution_context::id id;

    explicit BlockingWork(boost::asio::execution_context& context);
    ~BlockingWork() override;

    // Runs `call` on a worker with `stop` listed, so that stop_and_join() can raise it. After
    // stop_and_join() nothing runs any more: `call` is destroyed unrun.
    void run(StopFlag stop, std::function<void()> call);

    // Raises the stop flag of every call in flight and waits until they have all returned. Later
    // calls to run() are refused. Idempotent; also done when the execution context shuts down.
    void stop_and_join();

private:
    void shutdown() override { stop_and_join(); }

    boost::asio::thread_pool workers_{2};
    std::mutex mutex_;
    std::set<StopFlag> in_flight_;
    bool stopped_ = false;
};

// Runs `work(stop)` on the awaiting coroutine's BlockingWork and resumes the caller on its own
// executor with the result. The awaited operation completes only when `work` returns, so `work`
// must return soon after `stop` is raised. Not a coroutine itself: g++ 12 mishandles a coroutine
// parameter moved into a lambda's capture, so the operation is returned as it is initiated.
template <class Work>
auto run_blocking(Work work) -> boost::asio::awaitable<std::invoke_result_t<Work, const std::atomic<bool>&>>
{
    using R = std::invoke_result_t<Work, const std::atomic<bool>&>;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto initiation = [stop, work = std::move(work)](auto handler) mutable {
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) slot.assign([stop](boost::asio::cancellation_type) { stop->store(true); });
        auto ex = boost::asio::get_associated_executor(handler);
        auto& workers = boost::asio::use_service<BlockingWork>(boost::asio::query(ex, boost::asio::execution::context));
        // std::function needs a copyable callable: the move-only handler waits in a shared box.
        auto box = std::make_shared<decltype(handler)>(std::move(handler));
        workers.run(stop, [stop, work = std::move(work), box]() mutable {
            R result = work(*stop);
            auto ex = boost::asio::get_associated_executor(*box);
            boost::asio::dispatch(ex, [box, result = std::move(result)]() mutable {
                auto slot = boost::asio::get_associated_cancellation_slot(*box);
                if (slot.is_connected()) slot.clear();
                std::move (*box)(std::move(result));
            });
        });
    };
    return boost::asio::async_initiate<decltype(boost::asio::use_awaitable), void(R)>(std::move(initiation),
                                                                                      boost::asio::use_awaitable);
}

}  // namespace tunelift
