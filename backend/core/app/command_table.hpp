#pragma once
// The table of named commands: a name and one JSON object in, one JSON value or one failure text
// out. UI-thread commands are short and run on the caller's (the window's) thread; deferred ones
// start there and answer there later, for what the window's thread must not wait for (the
// clipboard's transfer from another program); background commands run as coroutines on the runtime.
#include "app/args.hpp"
#include "desktop/main_window.hpp"
#include "desktop/win_prefs.hpp"
#include "download/job.hpp"
#include "platform/folders.hpp"
#include "util/event_sink.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <span>
#include <string_view>
#include <variant>

namespace tunelift {

// What a command may reach. Lives as long as the App.
struct CommandContext {
    const Folders& folders;
    EventSink& events;
    MainWindow* window;  // null without a window
    JobEnv& jobs;
    WinPrefsStore* window_prefs;  // null without a window
};

using UiCommand = Result<boost::json::value> (*)(CommandContext&, const Args&);
// Calls `reply` once, on the UI thread, before or after it returns.
using UiReply = std::function<void(Result<boost::json::value>)>;
using DeferredUiCommand = void (*)(CommandContext&, const Args&, UiReply reply);
using BackgroundCommand = boost::asio::awaitable<Result<boost::json::value>> (*)(CommandContext&, Args);

// A row of the table: the command's name, how it runs, and the arguments it reads, which
// App::call holds the caller's against before the command runs.
struct Command {
    std::string_view name;
    std::variant<UiCommand, DeferredUiCommand, BackgroundCommand> run;
    std::span<const ArgSpec> args = {};
};

[[nodiscard]] std::span<const Command> command_table();
// Exact, case-sensitive match; null when there is no such command.
[[nodiscard]] const Command* find_command(std::string_view name);

}  // namespace tunelift
