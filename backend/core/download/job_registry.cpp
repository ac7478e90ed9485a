#include "download/job_registry.hpp"

namespace tunelift {
namespace asio = boost::asio;

asio::awaitable<bool> JobRegistry::insert(std::string id, CancelSender cancel)
{
    auto lock = co_await mutex_.lock();
    co_return jobs_.emplace(std::move(id), std::move(cancel)).second;
}

asio::awaitable<std::optional<CancelSender>> JobRegistry::take(const std::string& id)
{
    auto lock = co_await mutex_.lock();
    auto node = jobs_.extract(id);
    if (node.empty()) co_return std::nullopt;
    co_return std::move(node.mapped());
}

asio::awaitable<std::size_t> JobRegistry::size()
{
    auto lock = co_await mutex_.lock();
    co_return jobs_.size();
}

}  // namespace tunelift
