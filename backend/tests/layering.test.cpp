// The backend's folders are stacked: each may include only the folders below it. This test reads
// every source file and checks each `#include "folder/…"` against the table of allowed pairs, so a
// wrong include fails here rather than in a later reading of the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each folder may include besides itself: folders, or single headers where a folder is
// reached only for one thing. A folder missing from this table fails the test, so a new one gets a
// row of its own.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"core/util", {}},
    // The records that cross to the window and the terminal, with their JSON: below every subsystem
    // that makes or reads them.
    {"core/wire", {"util"}},
    {"core/net", {"util"}},
    {"core/platform", {"util"}},
    {"core/desktop", {"platform", "util"}},
    {"core/proc", {"platform", "util"}},
    {"core/tools", {"proc", "platform", "net", "wire", "util"}},
    {"core/lookup", {"tools", "proc", "platform", "net", "wire", "util"}},
    {"core/download", {"lookup", "tools", "proc", "platform", "net", "wire", "util"}},
    {"core/app", {"download", "lookup", "tools", "proc", "desktop", "platform", "net", "wire", "util"}},
    // The window implements the core's MainWindow and keeps window.json through WinPrefsStore.
    {"host", {"app", "desktop", "platform", "util"}},
    // A front end like the page: commands through app/, the wire's own records (the request it
    // sends, the progress event's payload) and what counts as a link.
    {"cli", {"app", "platform", "wire", "util", "lookup/source.hpp"}},
    {"main", {"cli", "host", "platform", "util"}},
};

// "core/lookup" for backend/core/lookup/x.cpp, "host" for backend/host/x.cpp, "main" for main.cpp.
std::string folder_of(const fs::path& relative)
{
    auto it = relative.begin();
    const std::string first = it->string();
    if (first == "core") return first + "/" + (++it)->string();
    return relative.has_parent_path() ? first : "main";
}

// The folder a quoted include names ("tools" for "tools/installer.hpp"); empty for a bare name.
std::string included_folder(const std::string& include)
{
    const auto slash = include.find('/');
    return slash == std::string::npos ? std::string() : include.substr(0, slash);
}

bool allowed(const std::string& folder, const std::string& include)
{
    const auto own = folder.starts_with("core/") ? folder.substr(5) : folder;
    const auto target = included_folder(include);
    if (target == own) return true;
    const auto& row = kAllowed.at(folder);
    return row.contains(target) || row.contains(include);
}

std::vector<std::string> quoted_includes(const fs::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    const std::string prefix = "#include \"";
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(prefix)) continue;
        const auto end = line.find('"', prefix.size());
        if (end != std::string::npos) out.push_back(line.substr(prefix.size(), end - prefix.size()));
    }
    return out;
}

TEST(Layering, EveryIncludeGoesDownTheStack)
{
    const fs::path backend = fs::path(TUNELIFT_SOURCE_DIR) / "backend";
    std::vector<std::string> wrong;
    std::size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(backend)) {
        const auto relative = fs::relative(entry.path(), backend);
        if (*relative.begin() == "tests" || !entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".in") continue;
        const auto folder = folder_of(relative);
        if (!kAllowed.contains(folder)) {
            wrong.push_back(relative.string() + ": the folder " + folder + " has no row in the table");
            continue;
        }
        for (const auto& include : quoted_includes(entry.path())) {
            ++checked;
            if (!allowed(folder, include)) wrong.push_back(relative.string() + " includes \"" + include + "\"");
        }
    }
    EXPECT_GT(checked, 200u) << "the sources were not found under " << backend;
    std::string report;
    for (const auto& w : wrong) report += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << "includes against the backend's layering:" << report;
}

}  // namespace
