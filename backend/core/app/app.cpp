#include "app/app.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <exception>

namespace tunelift {
namespace asio = boost::asio;

namespace {

Result<std::string> encode(Result<boost::json::value> r)
{
    if (!r) return r.error();
    return boost::json::serialize(*r);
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
      state_(pool_.get_executor()),
      jobs_{.tools_dir = folders_.tools,
            .work_dir = config.jobs_dir.empty() ? folders_.work : config.jobs_dir,
            .events = config.events,
            .registry = state_.jobs,
            .executor = pool_.get_executor()},
      context_{state_, folders_, config.events, config.window, jobs_, config.window_prefs}
{
}

App::~App()
{
    pool_.stop();
    pool_.join();
}

void App::call(std::string_view name, std::string_view args_json, Reply reply)
{
    const Command* command = find_command(name);
    if (command == nullptr) return reply(command_not_found(name));
    auto args = Args::parse(name, args_json);
    if (!args) return reply(args.error());

    if (auto ui = std::get_if<UiCommand>(&command->run)) {
        try {
            return reply(encode((*ui)(context_, *args)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tunelift: command %s failed unexpectedly: %s\n", command->name.data(), e.what());
            return reply(fail("internal error in " + std::string(name) + ": " + e.what()));
        }
    }

    // Each background command runs on a strand of its own: its coroutines never run in parallel
    // with each other, while different commands use every runtime thread.
    auto body = std::get<BackgroundCommand>(command->run);
    asio::co_spawn(asio::make_strand(pool_), body(context_, std::move(*args)),
                   [reply = std::move(reply), name = std::string(name)](std::exception_ptr e,
                                                                        Result<boost::json::value> r) {
                       if (!e) return reply(encode(std::move(r)));
                       const auto what = describe(e);
                       std::fprintf(stderr, "tunelift: command %s failed unexpectedly: %s\n", name.c_str(), what.c_str());
                       reply(fail("internal error in " + name + ": " + what));
                   });
}

}  // namespace tunelift
