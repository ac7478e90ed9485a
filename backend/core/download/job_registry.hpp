#pragma once
// The running download jobs: job id -> the sending half of its cancel signal. Each operation holds
// the mutex for one insert, take or count only, never across a process or a network call.
#include "util/async_mutex.hpp"
#include "util/cancel_signal.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tunelift {

class JobRegistry {
public:
    explicit JobRegistry(const boost::asio::any_io_executor& ex) : mutex_(ex) {}

    // Adds a job. An entry under the same id is replaced: its sender is dropped, which the earlier
    // job sees as an abandoned signal.
    boost::asio::awaitable<void> insert(std::string id, CancelSender cancel);
    // Removes a job and hands back its cancel sender; nullopt when no such job runs.
    boost::asio::awaitable<std::optional<CancelSender>> take(const std::string& id);
    // Removes the entry of the job that owns `signal`, if the registry still holds it (not one that
    // a newer job under the same id put there); its sender is dropped without giving the signal.
    boost::asio::awaitable<void> remove_own(const std::string& id, const CancelSignal& signal);
    // Removes every job and hands back their cancel senders.
    boost::asio::awaitable<std::vector<CancelSender>> take_all();
    boost::asio::awaitable<std::size_t> size();

private:
    AsyncMutex mutex_;
    std::map<std::string, CancelSender, std::less<>> jobs_;
};

}  // namespace tunelift
