#include "platform/executable.hpp"

#include <unistd.h>

namespace tunelift {
namespace fs = std::filesystem;

std::string executable_file_name(std::string_view tool)
{
    return std::string(tool);
}

std::vector<std::string> split_path_list(std::string_view value)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    // For "a::b" the passes add "a", nothing, then "b"; start is then 5, past the size of 4.
    while (start <= value.size()) {
        auto end = value.find(kPathListSeparator, start);
        if (end == std::string_view::npos) end = value.size();
        if (end > start) entries.emplace_back(value.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::optional<std::string> join_path_list(const std::vector<std::string>& entries)
{
    std::string joined;
    for (const auto& e : entries) {
        // The separator cannot be escaped, so such an entry would be read back as two.
        if (e.find(kPathListSeparator) != std::string::npos) return std::nullopt;
        if (!joined.empty()) joined += kPathListSeparator;
        joined += e;
    }
    return joined;
}

bool is_executable_file(const fs::path& file)
{
    std::error_code ec;
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

std::optional<fs::path> find_in_path(std::string_view name, std::string_view path_value)
{
    for (const auto& dir : split_path_list(path_value)) {
        fs::path candidate = fs::path(dir) / std::string(name);
        if (is_executable_file(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace tunelift
