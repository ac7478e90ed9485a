#include "proc/tool_command.hpp"

#include "platform/executable.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char** environ;

namespace tunelift {
namespace fs = std::filesystem;
namespace {

bool starts_with_name(std::string_view entry, std::string_view name)
{
    return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
}

}  // namespace

std::optional<std::string> tool_path_value(const fs::path& tools_dir, const char* current)
{
    std::vector<std::string> entries{tools_dir.string()};
    if (current != nullptr) {
        for (auto& e : split_path_list(current)) entries.push_back(std::move(e));
    }
    return join_path_list(entries);
}

ToolCommand tool_command(const fs::path& tools_dir, std::string_view name)
{
    ToolCommand cmd;
    cmd.name = std::string(name);

    const char* current_path = std::getenv("PATH");
    // The child's PATH: ours with the tools folder first, or ours as it is when that cannot be formed.
    const auto joined = tool_path_value(tools_dir, current_path);
    const std::string child_path = joined.value_or(current_path ? current_path : "");

    // The environment: ours, with PATH and the two UTF-8 variables set or replaced.
    const std::vector<std::pair<std::string_view, std::string>> overrides = {
        {"PATH", child_path},
        {"PYTHONUTF8", "1"},
        {"PYTHONIOENCODING", "utf-8"},
    };
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        for (const auto& [key, value] : overrides) replaced = replaced || starts_with_name(entry, key);
        if (!replaced) cmd.env.emplace_back(entry);
    }
    for (const auto& [key, value] : overrides) {
        if (key == "PATH" && !joined && current_path == nullptr) continue;
        cmd.env.push_back(std::string(key) + "=" + value);
    }

    // The program: the tools folder's copy when it can be started, else a search of the child's
    // PATH. A copy that cannot (the data folder's file system is mounted noexec, say) must not hide
    // a working one on PATH.
    const fs::path own = tools_dir / executable_file_name(name);
    if (is_executable_file(own)) cmd.program = own;
    else if (auto found = find_in_path(executable_file_name(name), child_path)) cmd.program = *found;
    return cmd;
}

Result<SpawnSpec> ToolCommand::spawn_spec() const
{
    if (program.empty()) return fail(std::strerror(ENOENT));
    SpawnSpec spec{.program = program, .argv = {name}, .env = env};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    return spec;
}

}  // namespace tunelift
