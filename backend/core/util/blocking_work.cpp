/*
 * Posts calls to the workers and tracks their stop flags, which run() and stop_and_join() share
 * under one mutex.
 */
#include "util/blocking_work.hpp"

namespace tunelift {

BlockingWork::BlockingWork(boost::asio::execution_context& context) : service(context) {}

BlockingWork::~BlockingWork()
{
    stop_and_join();
}

void BlockingWork::run(StopFlag stop, std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        in_flight_.insert(stop);
    }
    boost::asio::post(workers_, [this, stop = std::move(stop), call = std::move(call)] {
        call();
        std::lock_guard lock(mutex_);
        in_flight_.erase(stop);
    });
}

void BlockingWork::stop_and_join()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        for (const auto& stop : in_flight_) stop->store(true);
    }
    // Joined with mutex_ released: a finishing call takes it to erase its flag, and would deadlock
    // otherwise.
    workers_.join();
}

}  // namespace tunelift
