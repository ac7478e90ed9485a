#include "cli/cli_session.hpp"

#include <future>
#include <unistd.h>

namespace tunelift::cli {
namespace {

// The folders of runs that ended without removing theirs (killed): their locks are free.
void remove_left_over_runs(const std::filesystem::path& work)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with("cli-")) remove_unless_in_use(it->path());
    }
}

}  // namespace

CliSession::CliSession(bool print_lines, std::function<void()> on_interrupt)
    : watch_(print_lines), on_interrupt_(std::move(on_interrupt))
{
    signals_ = std::make_unique<SignalWatch>([this] { act_on_signal(); });
    Folders folders = resolve_folders();
    hold_ = std::make_unique<WorkFolderHold>(folders);
    hold_->share();
    jobs_dir_ = folders.work / ("cli-" + std::to_string(::getpid()));
    remove_left_over_runs(folders.work);  // a killed run's folder with this pid too
    jobs_lock_ = std::make_unique<FolderLock>(jobs_dir_);
    {
        const std::lock_guard lock(app_mutex_);
        app_ = std::make_unique<App>(AppConfig{.folders = folders, .events = watch_, .jobs_dir = jobs_dir_});
    }
    if (signals_->caught()) act_on_signal();
}

void CliSession::act_on_signal()
{
    const std::lock_guard lock(app_mutex_);
    if (!app_) return;  // caught() keeps it until the App exists
    app_->cancel_all();
    if (on_interrupt_) on_interrupt_();
}

CliSession::~CliSession()
{
    signals_.reset();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(jobs_dir_, ec);
    jobs_lock_.reset();
    hold_.reset();
}

Result<std::string> CliSession::call(std::string_view name, std::string_view args_json)
{
    std::promise<Result<std::string>> done;
    // This thread plays the UI thread: UI-thread commands reply before call() returns.
    app_->call(name, args_json, [&done](Result<std::string> r) { done.set_value(std::move(r)); });
    return done.get_future().get();
}

}  // namespace tunelift::cli
