#include "download/job_registry.hpp"
#include "support/sandbox.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

namespace tunelift {
namespace {
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using namespace std::chrono_literals;

TEST(JobRegistry, InsertTakeAndFireReachTheWaitingJob)
{
    const bool ok = test::run_sync([]() -> asio::awaitable<bool> {
        auto ex = co_await asio::this_coro::executor;
        JobRegistry jobs(ex);
        auto [sender, signal] = make_cancel_pair(ex);
        const bool first = co_await jobs.insert("job-1", sender);
        const bool again = co_await jobs.insert("job-1", sender);
        auto taken = co_await jobs.take("job-1");
        const bool gone = !(co_await jobs.take("job-1")).has_value();
        // The job waits on its signal; firing the taken sender ends the wait.
        asio::steady_timer fire_later(ex, 10ms);
        auto waited = co_await (signal.wait() || [&]() -> asio::awaitable<void> {
            co_await fire_later.async_wait(asio::use_awaitable);
            taken->fire();
            asio::steady_timer never(ex, 60s);
            co_await never.async_wait(asio::use_awaitable);
        }());
        co_await signal.wait();  // an already fired signal answers at once, again and again
        co_return first && !again && gone && waited.index() == 0 && signal.fired() && (co_await jobs.size()) == 0;
    });
    EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace tunelift
