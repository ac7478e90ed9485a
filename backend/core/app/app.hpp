#pragma once
// The composition root: the job registry, the runtime and command dispatch. The desktop host and the
// command-line front end each own one App.
#include "app/command_table.hpp"

#include <boost/asio/thread_pool.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tunelift {

struct AppConfig {
    Folders folders;
    EventSink& events;
    MainWindow* window = nullptr;
    unsigned threads = 2;  // runtime threads for background commands
    // Where job folders go; the work folder when empty. The command-line front end uses a folder of
    // its own, so that a window starting meanwhile (which clears the work folder) cannot touch it.
    std::filesystem::path jobs_dir = {};
    WinPrefsStore* window_prefs = nullptr;  // the window's preferences; none without a window
};

class App {
public:
    explicit App(AppConfig config);
    // Stops the runtime, then stops and awaits the blocking calls in flight, then joins the runtime's
    // threads; running commands and jobs are abandoned (their tools are killed, their transfers
    // dropped) before anything they report to is destroyed.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Gets the JSON text of the result, or the failure text.
    using Reply = std::function<void(Result<std::string>)>;

    // Runs one command from its name and the JSON text of its arguments. `reply` is called exactly
    // once: for an unknown command, bad arguments or a UI-thread command, before call() returns on
    // the calling thread (which must be the UI thread); for a deferred UI-thread command, on that
    // thread, before or after call() returns; for a background command, later, on a runtime
    // thread. No exception escapes: a command that throws replies with an error text.
    void call(std::string_view name, std::string_view args_json, Reply reply);

    // Cancels every running background command (each replies "cancelled", unless it had finished)
    // and every download job (each ends with its "cancelled" event), and refuses background
    // commands from now on with "cancelled". For a front end that is ending (Ctrl+C). Any thread.
    void cancel_all();

    // The running download jobs; starts empty at every launch.
    [[nodiscard]] JobRegistry& jobs() { return registry_; }
    [[nodiscard]] boost::asio::any_io_executor executor() { return pool_.get_executor(); }

private:
    struct RunningCommand;

    boost::asio::thread_pool pool_;
    Folders folders_;
    JobRegistry registry_;
    JobEnv jobs_;
    CommandContext context_;
    std::mutex running_mutex_;
    std::map<std::uint64_t, std::shared_ptr<RunningCommand>> running_;  // background commands
    std::uint64_t last_call_ = 0;
    bool cancelling_ = false;
};

}  // namespace tunelift
