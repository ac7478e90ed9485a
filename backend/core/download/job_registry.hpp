#pragma once
// The running download jobs: job id -> the sending half of its cancel signal. Each operation holds
// the mutex for one insert, take or count only, never across a process or a network call.
#include "util/async_mutex.hpp"
#include "util/cancel_signal.hpp"

#include <map>
#include <optional>
#include <string>

namespace tunelift {

class JobRegistry {
public:
    explicit JobRegistry(const boost::asio::any_io_executor& ex) : mutex_(ex) {}

    // Adds a job; false when a job with this id is already running.
    boost::asio::awaitable<bool> insert(std::string id, CancelSender cancel);
    // Removes a job and hands back its cancel sender; nullopt when no such job runs.
    boost::asio::awaitable<std::optional<CancelSender>> take(const std::string& id);
    boost::asio::awaitable<std::size_t> size();

private:
    AsyncMutex mutex_;
    std::map<std::string, CancelSender, std::less<>> jobs_;
};

}  // namespace tunelift
