#include "app/app.hpp"

#include "util/blocking_work.hpp"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <exception>
#include <utility>

namespace tunelift {
namespace asio = boost::asio;

namespace {

constexpr const char* kCancelledText = "cancelled";

Result<std::string> encode(Result<boost::json::value> r)
{
    if (!r) return r.error();
    return boost::json::serialize(*r);
}

// A deferred command's answer as JSON text; a failure to write it becomes the failure text.
Result<std::string> encode_answer(std::string_view name, Result<boost::json::value> r)
{
    try {
        return encode(std::move(r));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunelift: command %.*s failed unexpectedly: %s\n", static_cast<int>(name.size()), name.data(),
                     e.what());
        return fail("internal error in " + std::string(name) + ": " + e.what());
    }
}

std::string describe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

App::App(AppConfig config)
    : pool_(std::max(2u, config.threads)),
      folders_(std::move(config.folders)),
      registry_(pool_.get_executor()),
      jobs_{.tools_dir = folders_.tools,
            .work_dir = config.jobs_dir.empty() ? folders_.work : config.jobs_dir,
            .rescue_dir = folders_.rescued,
            .events = config.events,
            .registry = registry_,
            .executor = pool_.get_executor()},
      context_{folders_, config.events, config.window, jobs_, config.window_prefs}
{
}

// A background command in flight, and the signal that cancels it (emitted on its strand).
struct App::RunningCommand {
    explicit RunningCommand(asio::strand<asio::thread_pool::executor_type> s) : strand(std::move(s)) {}
    asio::strand<asio::thread_pool::executor_type> strand;
    asio::cancellation_signal signal;
    // Set on the thread that calls cancel_all() and read by the completion handler on a pool
    // thread, hence atomic.
    std::atomic<bool> cancelled{false};
};

App::~App()
{
    pool_.stop();
    asio::use_service<BlockingWork>(pool_).stop_and_join();
    // stop() does not wait for handlers already executing; join() does, so no pool thread can
    // touch the members destroyed after it.
    pool_.join();
}

void App::cancel_all()
{
    std::vector<std::shared_ptr<RunningCommand>> running;
    {
        std::lock_guard lock(running_mutex_);
        cancelling_ = true;
        for (const auto& [n, command] : running_) running.push_back(command);
    }
    for (auto& command : running) {
        command->cancelled = true;
        asio::post(command->strand, [command] { command->signal.emit(asio::cancellation_type::terminal); });
    }
    asio::co_spawn(
        pool_,
        [this]() -> asio::awaitable<void> {
            for (auto& sender : co_await registry_.take_all()) sender.fire();
        },
        asio::detached);
}

void App::call(std::string_view name, std::string_view args_json, Reply reply)
{
    const Command* command = find_command(name);
    if (command == nullptr) return reply(command_not_found(name));
    auto args = Args::parse(name, args_json);
    if (!args) return reply(args.error());
    if (auto checked = args->check(command->args); !checked) return reply(checked.error());

    if (auto ui = std::get_if<UiCommand>(&command->run)) {
        try {
            return reply(encode((*ui)(context_, *args)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tunelift: command %s failed unexpectedly: %s\n", command->name.data(), e.what());
            return reply(fail("internal error in " + std::string(name) + ": " + e.what()));
        }
    }

    if (auto deferred = std::get_if<DeferredUiCommand>(&command->run)) {
        // Exactly one reply: a command that answered and then threw has answered.
        auto pending = std::make_shared<Reply>(std::move(reply));
        UiReply answer = [pending, name = std::string(name)](Result<boost::json::value> r) {
            if (!*pending) return;
            const Reply once = std::exchange(*pending, nullptr);
            once(encode_answer(name, std::move(r)));
        };
        try {
            (*deferred)(context_, *args, answer);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tunelift: command %s failed unexpectedly: %s\n", command->name.data(), e.what());
            answer(fail("internal error in " + std::string(name) + ": " + e.what()));
        }
        return;
    }

    // Each background command runs on a strand of its own: its coroutines never run in parallel
    // with each other, while different commands use every runtime thread.
    auto running = std::make_shared<RunningCommand>(asio::make_strand(pool_));
    std::uint64_t n = 0;
    {
        std::lock_guard lock(running_mutex_);
        if (cancelling_) return reply(fail(kCancelledText));
        n = ++last_call_;
        running_.emplace(n, running);
    }
    auto body = std::get<BackgroundCommand>(command->run);
    auto done = [this, n, running, reply = std::move(reply), name = std::string(name)](std::exception_ptr e,
                                                                                       Result<boost::json::value> r) {
        {
            std::lock_guard lock(running_mutex_);
            running_.erase(n);
        }
        if (!e) return reply(encode(std::move(r)));
        if (running->cancelled) return reply(fail(kCancelledText));
        const auto what = describe(e);
        std::fprintf(stderr, "tunelift: command %s failed unexpectedly: %s\n", name.c_str(), what.c_str());
        reply(fail("internal error in " + name + ": " + what));
    };
    asio::co_spawn(running->strand, body(context_, std::move(*args)),
                   asio::bind_cancellation_slot(running->signal.slot(), std::move(done)));
}

}  // namespace tunelift
