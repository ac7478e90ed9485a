#include "desktop/file_actions.hpp"
#include "support/sandbox.hpp"

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

using FileActionsTest = test::Sandbox;

TEST_F(FileActionsTest, DeletesOnlyMp3FilesWithTheSystemsTextOnRefusal)
{
    for (const char* name : {"x.MP3", "y.mp3", "x.mp3.bak", "x.wav", "noext", ".mp3"}) std::ofstream(root / name) << "a";
    fs::create_directories(root / "dir.mp3");
    const std::pair<const char*, const char*> cases[] = {
        {"x.MP3", nullptr},
        {"y.mp3", nullptr},
        {"x.mp3.bak", "@delete_failed|not an mp3"},
        {"x.wav", "@delete_failed|not an mp3"},
        {"noext", "@delete_failed|not an mp3"},
        {".mp3", "@delete_failed|not an mp3"},
        {"missing.mp3", "@delete_failed|No such file or directory"},
        {"dir.mp3", "@delete_failed|Is a directory"},
    };
    for (const auto& [name, failure] : cases) {
        const auto r = delete_file((root / name).string());
        if (failure == nullptr) {
            EXPECT_TRUE(r) << name;
            EXPECT_FALSE(fs::exists(root / name)) << name;
        } else {
            EXPECT_EQ(r.error().text, failure) << name;
        }
    }
    EXPECT_TRUE(fs::exists(root / "x.mp3.bak") && fs::exists(root / "dir.mp3"));
}

TEST_F(FileActionsTest, DefaultOutputDirFollowsUserDirsAndIsCreated)
{
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n";
    const auto dir = default_output_dir();
    EXPECT_EQ(dir, (root / "home" / "Téléchargements").string());
    EXPECT_TRUE(fs::is_directory(dir));

    fs::remove(root / "config" / "user-dirs.dirs");
    fs::create_directories(root / "home" / "Music");
    EXPECT_EQ(default_output_dir(), (root / "home" / "Music").string());  // no Downloads: Music
}

}  // namespace
}  // namespace tunelift
