#include "desktop/file_presence.hpp"
#include "support/sandbox.hpp"

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

using FilePresenceTest = test::Sandbox;

// Real files, folders and links in a temporary folder: only what is not there at all is missing.
TEST_F(FilePresenceTest, OnlyPathsWithNothingBehindThemAreMissing)
{
    std::ofstream(root / "kept.mp3") << "a";
    std::ofstream(root / "gone.mp3") << "a";
    fs::remove(root / "gone.mp3");
    fs::create_directories(root / "folder");
    fs::create_symlink(root / "kept.mp3", root / "link.mp3");
    fs::create_symlink(root / "gone.mp3", root / "dangling.mp3");
    const auto at = [&](const char* name) { return (root / name).string(); };

    const std::pair<std::string, bool> cases[] = {
        {at("kept.mp3"), false},
        {at("Kept.MP3"), true},  // names are exact
        {at("gone.mp3"), true},
        {at("folder"), false},  // something is there: not called gone
        {at("link.mp3"), false},
        {at("dangling.mp3"), true},
        {at("kept.mp3") + "/x.mp3", true},  // through a file: ENOTDIR
        {at("no-folder") + "/x.mp3", true},
        {"kept.mp3", true},  // relative: no saved file is named so
        {"", true},
        {at("kept.mp3") + std::string(1, '\0'), true},
        {at(std::string(300, 'x').c_str()), true},  // longer than any file name
    };
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    for (const auto& [path, missing] : cases) {
        EXPECT_EQ(file_is_missing(path), missing) << path;
        paths.push_back(path);
        if (missing) expected.push_back(path);
        EXPECT_EQ(static_cast<bool>(require_file(path)), !missing) << path;
    }
    EXPECT_EQ(missing_files(paths), expected);

    // Deleted after a check: the next check says so.
    fs::remove(root / "kept.mp3");
    EXPECT_TRUE(file_is_missing(at("kept.mp3")));
    EXPECT_TRUE(file_is_missing(at("link.mp3")));
}

// The refusal's detail is the path as one readable line, whatever the caller sent.
TEST_F(FilePresenceTest, TheRefusalShowsThePathAsOneReadableLine)
{
    const std::string dir = (root / "gone").string();
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/B\xC3\xA0i h\xC3\xA1t.mp3", dir + "/B\xC3\xA0i h\xC3\xA1t.mp3"},
        {dir + "/a\x1b[2J\n\xC2\x85\xFF.mp3", dir + "/a\xEF\xBF\xBD[2J\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.mp3"},
        // 60 characters, "…", and the last 139.
        {dir + "/" + std::string(300, 'x') + "/song.mp3",
         (dir + "/" + std::string(100, 'x')).substr(0, 60) + "\xE2\x80\xA6" + std::string(130, 'x') + "/song.mp3"},
    };
    for (const auto& [path, shown] : cases) {
        const auto r = require_file(path);
        ASSERT_FALSE(r) << path;
        EXPECT_EQ(r.error().text, "@file_missing|" + shown);
    }
}

}  // namespace
}  // namespace tunelift
