// Where the per-user folders are, and the private fallback in the shared temporary folder.
#include "platform/folders.hpp"
#include "support/sandbox.hpp"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

// No usable home folder: HOME and the XDG base folders empty, the temporary folder our own.
class FallbackFoldersTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        set_env("TMPDIR", root.string());
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) set_env(name, "");
        own = root / ("tunelift-" + std::to_string(::geteuid()));
    }
    fs::path own;
};

unsigned mode_of(const fs::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(FallbackFoldersTest, TheFoldersLiveInAPrivateFolderMadeForUsNeverInTheSharedOne)
{
    EXPECT_TRUE(Sandbox::folders.fallback.empty());  // with home folders: nothing to prepare

    const Folders f = resolve_folders();
    EXPECT_TRUE(f.local_data.empty());
    EXPECT_EQ(f.fallback, own);
    EXPECT_EQ(f.tools, own / "bin");
    EXPECT_EQ(f.work, own / "tmp");
    EXPECT_EQ(f.rescued, own / "rescued");
    EXPECT_EQ(f.config, own / "config");
    EXPECT_FALSE(fs::exists(own));  // resolving creates nothing

    ASSERT_TRUE(prepare_folders(f));
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_EQ(mode_of(own), 0700u);
    EXPECT_TRUE(prepare_folders(f));  // the next start finds it ours
}

TEST_F(FallbackFoldersTest, AFallbackFolderThatIsNotOursAloneIsRefused)
{
    struct Case {
        const char* what;
        void (*make)(const fs::path& own, const fs::path& root);
    };
    const Case cases[] = {
        {"a file", [](const fs::path& own, const fs::path&) { std::ofstream(own) << "x"; }},
        {"a folder others may enter",
         [](const fs::path& own, const fs::path&) {
             fs::create_directory(own);
             fs::permissions(own, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
         }},
        {"a link to a private folder of ours",
         [](const fs::path& own, const fs::path& root) {
             fs::create_directory(root / "elsewhere");
             fs::permissions(root / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(root / "elsewhere", own);
         }},
        {"another user's private folder",
         [](const fs::path& own, const fs::path&) {
             fs::create_directory(own);
             fs::permissions(own, fs::perms::owner_all);
             ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
         }},
    };
    for (const auto& c : cases) {
        if (std::string_view(c.what) == "another user's private folder" && ::geteuid() != 0) continue;  // needs chown
        fs::remove_all(own);
        c.make(own, root);
        const auto ready = prepare_folders(resolve_folders());
        ASSERT_FALSE(ready) << c.what;
        EXPECT_EQ(ready.error().text, "@unsafe_fallback_folder|" + own.string()) << c.what;
        EXPECT_FALSE(fs::exists(own / "bin")) << c.what;
    }
    fs::remove_all(own);
}

using WorkFolderHoldTest = test::Sandbox;

TEST_F(WorkFolderHoldTest, OnlyAWindowThatFindsNoOtherMayClearTheWorkFolder)
{
    auto first = std::make_unique<WorkFolderHold>(folders);
    EXPECT_TRUE(first->alone());
    EXPECT_TRUE(fs::exists(folders.work.string() + ".lock"));
    EXPECT_FALSE(fs::exists(folders.work));  // the lock is beside the work folder, not in it
    first->share();

    // A second window while the first runs, then a third after the first has ended.
    auto second = std::make_unique<WorkFolderHold>(folders);
    EXPECT_FALSE(second->alone());
    second->share();
    first.reset();
    EXPECT_FALSE(WorkFolderHold(folders).alone());
    second.reset();
    EXPECT_TRUE(WorkFolderHold(folders).alone());
}

}  // namespace
}  // namespace tunelift
