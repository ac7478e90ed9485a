#include "app/startup.hpp"

#include "platform/folder_lock.hpp"

namespace tunelift {
namespace fs = std::filesystem;
namespace {

// Copies every file of `from` whose target does not exist yet, creating folders as it goes.
// Nothing is deleted or overwritten; unreadable parts are skipped.
void copy_missing(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const auto target = to / it->path().filename();
        std::error_code kind_ec;
        if (it->is_directory(kind_ec)) {
            // A linked folder could loop back on itself; real folders are enough.
            if (!it->is_symlink(kind_ec)) copy_missing(it->path(), target);
        } else if (!fs::exists(target, kind_ec)) {
            std::error_code copy_ec;
            fs::copy_file(it->path(), target, fs::copy_options::none, copy_ec);
        }
    }
}

void migrate_tools(const Folders& folders)
{
    std::error_code ec;
    // An existing tools folder, even an empty one, means there is nothing to migrate.
    if (folders.local_data.empty() || fs::exists(folders.tools, ec) || ec) return;
    const auto legacy_bin = legacy_sibling(folders.local_data) / "bin";
    if (fs::is_directory(legacy_bin, ec)) copy_missing(legacy_bin, folders.tools);
}

void migrate_window_prefs(const Folders& folders)
{
    std::error_code ec;
    const auto ours = folders.config / "window.json";
    if (fs::exists(ours, ec) || ec) return;
    const auto legacy = legacy_sibling(folders.config) / "window.json";
    if (!fs::is_regular_file(legacy, ec)) return;
    fs::create_directories(folders.config, ec);
    fs::copy_file(legacy, ours, fs::copy_options::none, ec);
}

// Everything in the work folder but a folder in use: a command-line run's, whose lock it holds
// for as long as it runs. The work folder goes too once nothing is left in it.
void clear_work_folder(const fs::path& work)
{
    std::error_code ec;
    for (fs::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        if (it->is_directory(kind_ec) && !it->is_symlink(kind_ec)) remove_unless_in_use(it->path());
        else fs::remove(it->path(), kind_ec);
    }
    fs::remove(work, ec);
}

}  // namespace

void run_startup_step(const Folders& folders)
{
    clear_work_folder(folders.work);
    migrate_tools(folders);
    migrate_window_prefs(folders);
}

}  // namespace tunelift
