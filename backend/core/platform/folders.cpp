#include "platform/folders.hpp"

#include "util/app_info.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelift {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> env_path(const char* name)
{
    const char* v = std::getenv(name);
    // XDG: a relative value is invalid and must be ignored.
    if (v == nullptr || *v == '\0' || v[0] != '/') return std::nullopt;
    return fs::path(v);
}

std::optional<fs::path> xdg_base(const char* variable, const char* home_relative)
{
    if (auto p = env_path(variable)) return p;
    if (auto home = env_path("HOME")) return *home / home_relative;
    return std::nullopt;
}

}  // namespace

fs::path temp_folder()
{
    return env_path("TMPDIR").value_or("/tmp");
}

Folders resolve_folders()
{
    Folders f;
    const std::string id(kAppId);
    const fs::path fallback = temp_folder() / ("tunelift-" + std::to_string(::geteuid()));
    if (auto data = xdg_base("XDG_DATA_HOME", ".local/share")) {
        f.local_data = *data / id;
        f.tools = f.local_data / "bin";
        f.work = f.local_data / "tmp";
        f.rescued = f.local_data / "rescued";
    } else {
        f.fallback = fallback;
        f.tools = fallback / "bin";
        f.work = fallback / "tmp";
        f.rescued = fallback / "rescued";
    }
    if (auto config = xdg_base("XDG_CONFIG_HOME", ".config")) {
        f.config = *config / id;
    } else {
        f.fallback = fallback;
        f.config = fallback / "config";
    }
    return f;
}

Result<void> prepare_folders(const Folders& folders)
{
    if (folders.fallback.empty()) return {};
    const std::string path = folders.fallback.string();
    // A folder made here is ours; its mode is not left to the umask.
    if (::mkdir(path.c_str(), 0700) == 0) ::chmod(path.c_str(), 0700);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700)
        return fail(Code::unsafe_fallback_folder, path);
    return {};
}

namespace {

// One entry of user-dirs.dirs: XDG_DOWNLOAD_DIR="$HOME/Downloads" (the only two forms allowed
// are "$HOME/…" and an absolute path).
std::optional<fs::path> user_dir(std::string_view key, std::string_view fallback_name)
{
    const auto home = env_path("HOME");
    const auto config = xdg_base("XDG_CONFIG_HOME", ".config");
    if (config) {
        std::ifstream in(*config / "user-dirs.dirs");
        std::string line;
        const std::string prefix = std::string(key) + "=\"";
        while (std::getline(in, line)) {
            if (!line.starts_with(prefix) || line.size() < prefix.size() + 1 || line.back() != '"') continue;
            std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
            if (value == "$HOME" || value.starts_with("$HOME/")) {
                if (!home) return std::nullopt;
                return fs::path(home->string() + value.substr(5));
            }
            if (value.starts_with('/')) return fs::path(value);
            return std::nullopt;
        }
    }
    std::error_code ec;
    if (home && fs::is_directory(*home / std::string(fallback_name), ec)) return *home / std::string(fallback_name);
    return std::nullopt;
}

}  // namespace

fs::path default_output_folder()
{
    if (auto d = user_dir("XDG_DOWNLOAD_DIR", "Downloads")) return *d;
    if (auto m = user_dir("XDG_MUSIC_DIR", "Music")) return *m;
    if (auto home = env_path("HOME")) return *home / "Downloads";
    return {};
}

WorkFolderHold::WorkFolderHold(const Folders& folders)
{
    std::error_code ec;
    fs::create_directories(folders.work.parent_path(), ec);
    const std::string lock = folders.work.string() + ".lock";
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    alone_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    // Waits while another window is in its own start-up step, which holds the lock alone.
    if (!alone_) ::flock(fd_, LOCK_SH);
}

void WorkFolderHold::share()
{
    // flock converts by releasing first: a window starting in between finds the folder unused and
    // clears it, which is harmless while this window has no job yet.
    if (fd_ >= 0 && alone_) ::flock(fd_, LOCK_SH);
}

WorkFolderHold::~WorkFolderHold()
{
    if (fd_ >= 0) ::close(fd_);
}

fs::path legacy_sibling(const fs::path& own)
{
    return own.parent_path() / std::string(kLegacyId);
}

}  // namespace tunelift
