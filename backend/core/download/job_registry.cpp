/*
 * Keeps one cancel sender per job id in a map that coroutines touch only while holding one mutex,
 * moving senders out before their entries go.
 */
#include "download/job_registry.hpp"

namespace tunelift {
namespace asio = boost::asio;

asio::awaitable<void> JobRegistry::insert(std::string id, CancelSender cancel)
{
    // Declared before the lock because locals are destroyed in reverse order.
    std::optional<CancelSender> replaced;  // dropped after the lock is released
    auto lock = co_await mutex_.lock();
    if (auto it = jobs_.find(id); it != jobs_.end()) {
        replaced.emplace(std::move(it->second));
        it->second = std::move(cancel);
    } else {
        jobs_.emplace(std::move(id), std::move(cancel));
    }
}

asio::awaitable<std::optional<CancelSender>> JobRegistry::take(const std::string& id)
{
    auto lock = co_await mutex_.lock();
    // Unlinks the entry whole, so of two callers taking one id only the first gets the sender.
    auto node = jobs_.extract(id);
    if (node.empty()) co_return std::nullopt;
    co_return std::move(node.mapped());
}

asio::awaitable<void> JobRegistry::remove_own(const std::string& id, const CancelSignal& signal)
{
    std::optional<CancelSender> removed;  // dropped after the lock is released
    auto lock = co_await mutex_.lock();
    // If job B replaced job A under "x", A's ending finds B's sender here and leaves it.
    if (auto it = jobs_.find(id); it != jobs_.end() && it->second.sends_to(signal)) {
        removed.emplace(std::move(it->second));
        jobs_.erase(it);
    }
}

asio::awaitable<std::vector<CancelSender>> JobRegistry::take_all()
{
    std::vector<CancelSender> senders;
    auto lock = co_await mutex_.lock();
    for (auto& [id, sender] : jobs_) senders.push_back(std::move(sender));
    // Clears the moved-from senders before the lock lets another operation see them.
    jobs_.clear();
    co_return senders;
}

asio::awaitable<std::size_t> JobRegistry::size()
{
    auto lock = co_await mutex_.lock();
    co_return jobs_.size();
}

}  // namespace tunelift
