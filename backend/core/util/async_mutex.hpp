#pragma once
// A mutex that a coroutine awaits instead of blocking its thread.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>

#include <utility>

namespace tunelift {

class AsyncMutex {
public:
    class Lock {
    public:
        explicit Lock(AsyncMutex* m) : m_(m) {}
        Lock(Lock&& o) noexcept : m_(std::exchange(o.m_, nullptr)) {}
        Lock& operator=(Lock&&) = delete;
        ~Lock()
        {
            if (m_) m_->unlock();
        }

    private:
        AsyncMutex* m_;
    };

    explicit AsyncMutex(const boost::asio::any_io_executor& ex) : slot_(ex, 1) {}

    // Waits until the mutex is free; it is held until the returned Lock is destroyed.
    // Any thread may lock and unlock.
    boost::asio::awaitable<Lock> lock();

private:
    void unlock();

    // Capacity one: a sent token means "held"; receiving it frees the mutex.
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> slot_;
};

}  // namespace tunelift
