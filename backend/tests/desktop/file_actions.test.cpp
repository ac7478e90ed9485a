/*
 * Checks delete_file and default_output_dir on real files in a sandbox folder. Deletion is driven
 * by a table of names, each with the refusal text expected or none. The output folder is looked up
 * again after the home folder and user-dirs.dirs are rebuilt for each case, so no case sees what
 * an earlier one created.
 */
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
    // A folder whose name ends in .mp3 passes the name check, so its refusal carries the system's
    // reason instead of "not an mp3".
    fs::create_directories(root / "dir.mp3");
    // A null second member means the deletion must succeed. The ending matches in either case, but
    // a name that is nothing except .mp3 is refused.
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

TEST_F(FileActionsTest, DefaultOutputDirFollowsUserDirsElseHomeDownloadsAndIsCreated)
{
    const fs::path home = root / "home";
    struct Case {
        std::string user_dirs;  // the content of user-dirs.dirs; empty: no such file
        std::string existing;   // a folder of the home folder made beforehand
        fs::path expected;
    };
    const Case cases[] = {
        {.user_dirs = "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n",
         .expected = home / "Téléchargements"},
        {.user_dirs = "XDG_DOWNLOAD_DIR=\"" + (root / "saved").string() + "\"\n", .expected = root / "saved"},
        {.existing = "Music", .expected = home / "Music"},  // no Downloads: Music
        // A fresh home with neither folder: Downloads, made now, not the temporary folder.
        {.expected = home / "Downloads"},
    };
    for (const auto& c : cases) {
        // The home folder goes first, since the call of the case before may have created a folder
        // in it: a leftover Downloads would spoil the cases that need it absent.
        fs::remove_all(home);
        fs::remove(root / "config" / "user-dirs.dirs");
        fs::create_directories(root / "config");
        if (!c.user_dirs.empty()) std::ofstream(root / "config" / "user-dirs.dirs") << c.user_dirs;
        if (!c.existing.empty()) fs::create_directories(home / c.existing);
        const auto dir = default_output_dir();
        EXPECT_EQ(dir, c.expected.string()) << c.user_dirs;
        // No case makes the expected folder itself except the Music one, so in the others the call
        // must have created it.
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    }

    // Without a home folder there is no sensible default: the user chooses one.
    set_env("TMPDIR", root.string());
    // TMPDIR names an existing folder here, so falling back to the temporary folder would give a
    // path instead of the empty string.
    set_env("HOME", "");
    EXPECT_EQ(default_output_dir(), "");
}

}  // namespace
}  // namespace tunelift
