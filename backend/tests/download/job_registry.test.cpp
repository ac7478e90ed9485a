#include "download/job_registry.hpp"
#include "support/sandbox.hpp"

#include <boost/asio/this_coro.hpp>

namespace tunelift {
namespace {
namespace asio = boost::asio;

TEST(JobRegistry, TakeFiresReplaceAbandonsAndADroppedSenderAbandons)
{
    const auto states = test::run_sync([]() -> asio::awaitable<std::vector<CancelState>> {
        auto ex = co_await asio::this_coro::executor;
        JobRegistry jobs(ex);
        const std::string id = "job";
        auto first = make_cancel_pair(ex);
        auto second = make_cancel_pair(ex);
        co_await jobs.insert(id, std::move(first.sender));
        co_await jobs.insert(id, std::move(second.sender));  // the first job's sender is dropped
        co_await first.signal.wait();
        const auto replaced = first.signal.state();
        const auto before = second.signal.state();

        auto taken = co_await jobs.take(id);
        const bool gone = !(co_await jobs.take(id)).has_value();
        taken->fire();
        taken.reset();  // dropping it after firing changes nothing
        co_await second.signal.wait();
        co_await second.signal.wait();  // once settled, every wait returns at once

        auto third = make_cancel_pair(ex);
        {
            auto dropped = std::move(third.sender);
        }
        co_await third.signal.wait();
        const bool empty = gone && (co_await jobs.size()) == 0;
        co_return std::vector<CancelState>{replaced, before, second.signal.state(), third.signal.state(),
                                           empty ? CancelState::pending : CancelState::given};
    });
    EXPECT_EQ(states, (std::vector<CancelState>{CancelState::abandoned, CancelState::pending, CancelState::given,
                                                CancelState::abandoned, CancelState::pending}));
}

}  // namespace
}  // namespace tunelift
