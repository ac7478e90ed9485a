#pragma once
// One run of a front-end command: the App, the event watch and Ctrl+C handling. Jobs keep their
// folders in a work folder of this process ("tmp/cli-<pid>"), removed at the end, so that a window
// starting meanwhile cannot remove them: it clears the work folder only when nothing holds it. The
// run holds that folder's lock too; a run that starts removes the "cli-*" folders whose lock is
// free, which are what a killed run left.
#include "app/app.hpp"
#include "cli/job_watch.hpp"
#include "cli/signal_watch.hpp"
#include "platform/folder_lock.hpp"
#include "platform/folders.hpp"

#include <memory>
#include <mutex>
#include <string>

namespace tunelift::cli {

class CliSession {
public:
    // When Ctrl+C, SIGTERM or SIGHUP arrives, every running command and job is cancelled (see
    // App::cancel_all), then `on_interrupt` runs, on the signal thread. A signal that arrives before
    // the App exists (while a starting window holds the work folder) is acted on as soon as it does,
    // so that no command runs at all.
    CliSession(bool print_lines, std::function<void()> on_interrupt = {});
    ~CliSession();

    // Runs a command and waits for its answer (JSON text or failure text).
    Result<std::string> call(std::string_view name, std::string_view args_json);

    JobWatch& watch() { return watch_; }
    [[nodiscard]] bool interrupted() const { return signals_->caught(); }

private:
    void act_on_signal();

    JobWatch watch_;
    std::function<void()> on_interrupt_;
    std::unique_ptr<SignalWatch> signals_;
    std::filesystem::path jobs_dir_;
    std::unique_ptr<WorkFolderHold> hold_;   // a window starting meanwhile leaves the work folder alone
    std::unique_ptr<FolderLock> jobs_lock_;  // another run leaves jobs_dir_ alone
    std::mutex app_mutex_;                   // app_ against the signal thread
    std::unique_ptr<App> app_;
};

}  // namespace tunelift::cli
