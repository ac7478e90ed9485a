#include "platform/folders.hpp"

#include "util/app_info.hpp"

#include <cstdlib>
#include <string>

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
    if (auto data = xdg_base("XDG_DATA_HOME", ".local/share")) {
        f.local_data = *data / id;
        f.tools = f.local_data / "bin";
        f.work = f.local_data / "tmp";
    } else {
        f.tools = temp_folder() / "bin";
        f.work = temp_folder() / "tmp";
    }
    if (auto config = xdg_base("XDG_CONFIG_HOME", ".config")) f.config = *config / id;
    else f.config = temp_folder() / id;
    return f;
}

fs::path legacy_sibling(const fs::path& own)
{
    return own.parent_path() / std::string(kLegacyId);
}

}  // namespace tunelift
