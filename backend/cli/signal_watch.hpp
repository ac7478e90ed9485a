#pragma once
// Ctrl+C and its kin, turned into a call on a thread of their own.
#include <atomic>
#include <functional>
#include <thread>

namespace tunelift::cli {

// Catches SIGINT, SIGTERM and SIGHUP (the terminal closing) for as long as it lives and calls `on_signal` (on a thread of its
// own) for each, so that Ctrl+C cancels jobs instead of leaving their tools running. A handler, not
// a blocked mask: libraries start threads of their own at load time, which no mask set here covers.
class SignalWatch {
public:
    explicit SignalWatch(std::function<void()> on_signal);
    ~SignalWatch();
    [[nodiscard]] bool caught() const { return caught_; }

private:
    std::function<void()> on_signal_;
    std::atomic<bool> caught_{false};
    std::thread thread_;
};

}  // namespace tunelift::cli
