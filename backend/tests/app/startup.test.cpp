#include "app/startup.hpp"
#include "platform/folder_lock.hpp"
#include "support/sandbox.hpp"

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::Sandbox;

using StartupTest = Sandbox;

// An ofstream creates no folders, so the parents come first; the temporary stream closes within
// its statement, so the text is written before the step runs.
void write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A missing file reads as empty text, so a comparison fails instead of throwing.
std::string read(const fs::path& p)
{
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(StartupTest, WipesTheWorkFolderWithHalfFinishedJobs)
{
    write(folders.work / "1a2b3c4d" / "part.webm", "x");
    run_startup_step(folders);
    EXPECT_FALSE(fs::exists(folders.work));
}

// A command-line run's folder is in use while the run holds its lock; once it is free, it goes.
TEST_F(StartupTest, SparesOnlyAFolderInUse)
{
    write(folders.work / "job-a-123456" / "part.webm", "x");
    write(folders.work / "cli-1" / "job-b-123456" / "part.webm", "x");
    write(folders.work / "stray.txt", "x");
    auto in_use = std::make_unique<FolderLock>(folders.work / "cli-2");
    ASSERT_TRUE(in_use->held());
    write(folders.work / "cli-2" / "job-c-123456" / "part.webm", "x");
    run_startup_step(folders);
    EXPECT_TRUE(fs::exists(folders.work / "cli-2" / "job-c-123456" / "part.webm"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.work), fs::directory_iterator()), 1);
    in_use.reset();
    run_startup_step(folders);
    EXPECT_FALSE(fs::exists(folders.work));
}

TEST_F(StartupTest, CopiesALegacyToolsFolderOnlyWhenOursIsMissing)
{
    const auto legacy = legacy_sibling(folders.local_data);
    write(legacy / "bin" / "yt-dlp", "legacy yt-dlp");
    write(legacy / "bin" / "nested" / "ffprobe", "legacy ffprobe");
    run_startup_step(folders);
    EXPECT_EQ(read(folders.tools / "yt-dlp"), "legacy yt-dlp");
    EXPECT_EQ(read(folders.tools / "nested" / "ffprobe"), "legacy ffprobe");
    EXPECT_TRUE(fs::exists(legacy / "bin" / "yt-dlp"));  // nothing is taken away
}

// The folder's existence decides, not its contents: even without yt-dlp in it, nothing is copied.
TEST_F(StartupTest, AnExistingEmptyToolsFolderDisablesTheMigration)
{
    write(legacy_sibling(folders.local_data) / "bin" / "yt-dlp", "legacy");
    fs::create_directories(folders.tools);
    run_startup_step(folders);
    EXPECT_FALSE(fs::exists(folders.tools / "yt-dlp"));
}

TEST_F(StartupTest, CopiesLegacyWindowPreferencesUnlessOursExist)
{
    write(legacy_sibling(folders.config) / "window.json", R"({"mode":"maximized"})");
    run_startup_step(folders);
    EXPECT_EQ(read(folders.config / "window.json"), R"({"mode":"maximized"})");

    // Replaces the copy made by the first run; copying again would bring back the legacy text.
    write(folders.config / "window.json", "ours");
    run_startup_step(folders);
    EXPECT_EQ(read(folders.config / "window.json"), "ours");
}

TEST_F(StartupTest, FoldersFollowTheXdgVariables)
{
    EXPECT_EQ(folders.local_data, root / "data" / "org.tunelift.Tunelift");
    EXPECT_EQ(folders.tools, folders.local_data / "bin");
    EXPECT_EQ(folders.work, folders.local_data / "tmp");
    EXPECT_EQ(folders.config, root / "config" / "org.tunelift.Tunelift");
    // The tests above build their legacy paths with legacy_sibling itself, so only this check pins
    // the actual folder name.
    EXPECT_EQ(legacy_sibling(folders.local_data), root / "data" / "com.myproject.tunelift");
}

}  // namespace
}  // namespace tunelift
