#include "cli/signal_watch.hpp"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tunelift::cli {
namespace {

// The handler's only job: one byte into the pipe (async-signal-safe). 's' a signal, 'q' the end.
int g_signal_pipe[2] = {-1, -1};

void on_signal_caught(int)
{
    const char byte = 's';
    [[maybe_unused]] auto n = ::write(g_signal_pipe[1], &byte, 1);
}

}  // namespace

SignalWatch::SignalWatch(std::function<void()> on_signal) : on_signal_(std::move(on_signal))
{
    if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0) return;
    struct sigaction action {};
    action.sa_handler = on_signal_caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    thread_ = std::thread([this] {
        char byte = 0;
        while (::read(g_signal_pipe[0], &byte, 1) == 1 && byte == 's') {
            caught_ = true;
            on_signal_();
        }
    });
}

SignalWatch::~SignalWatch()
{
    if (!thread_.joinable()) return;
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    const char byte = 'q';
    [[maybe_unused]] auto n = ::write(g_signal_pipe[1], &byte, 1);
    thread_.join();
    ::close(g_signal_pipe[0]);
    ::close(g_signal_pipe[1]);
}

}  // namespace tunelift::cli
