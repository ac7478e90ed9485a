#include "download/ytdlp_args.hpp"
#include "proc/run_tool.hpp"
#include "support/sandbox.hpp"
#include "support/tmpfs.hpp"

#include <algorithm>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::Sandbox;

class ToolCommandTest : public Sandbox {
protected:
    std::string env_value(const ToolCommand& cmd, std::string_view name)
    {
        // The "=" is part of the prefix, so PATH does not match an entry for a longer name that
        // begins the same way. "PATH=/bin" gives "/bin".
        const auto prefix = std::string(name) + "=";
        auto it = std::ranges::find_if(cmd.env, [&](const std::string& e) { return e.starts_with(prefix); });
        return it == cmd.env.end() ? "<unset>" : it->substr(prefix.size());
    }
};

TEST_F(ToolCommandTest, PrefersTheToolsFolderCopyOverOneOnPath)
{
    write_fake_tool(bin_on_path, "yt-dlp", "echo from-path");
    write_fake_tool(folders.tools, "yt-dlp", "echo from-tools");
    const auto cmd = tool_command(folders.tools, "yt-dlp");
    EXPECT_EQ(cmd.program, folders.tools / "yt-dlp");
    const auto ran = test::run_sync([&] { return run_tool(cmd); });
    ASSERT_TRUE(ran) << ran.error().text;
    EXPECT_EQ(ran->out, "from-tools\n");
}

// A copy in the tools folder that cannot be started does not hide the working one on PATH: one
// without execute permission, and one on a file system mounted noexec, whose mode says it could.
TEST_F(ToolCommandTest, ACopyInTheToolsFolderThatCannotBeStartedLeavesTheOneOnPath)
{
    if (!test::own_mount_namespace()) GTEST_SKIP() << "no mount namespace of our own (the tests run as root)";
    write_fake_tool(bin_on_path, "yt-dlp", "echo from-path");
    write_fake_tool(bin_on_path, "ffmpeg", "echo from-path");
    struct Case {
        const char* what;
        bool noexec;  // on a tmpfs mounted noexec, else on the sandbox's own file system
        fs::perms mode;
    };
    const Case cases[] = {
        {.what = "a copy without execute permission", .noexec = false, .mode = fs::perms::owner_read | fs::perms::owner_write},
        {.what = "a copy on a noexec file system", .noexec = true, .mode = fs::perms::owner_all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<test::Tmpfs> mounted;
        if (c.noexec) {
            mounted = test::Tmpfs::mount(folders.tools, {.noexec = true});
            ASSERT_TRUE(mounted) << "cannot mount a tmpfs";
        }
        for (const char* name : {"yt-dlp", "ffmpeg"}) {
            write_fake_tool(folders.tools, name, "echo from-tools");
            fs::permissions(folders.tools / name, c.mode);
        }
        const auto cmd = tool_command(folders.tools, "yt-dlp");
        EXPECT_EQ(cmd.program, bin_on_path / "yt-dlp");
        const auto ran = test::run_sync([&] { return run_tool(cmd); });
        ASSERT_TRUE(ran) << ran.error().text;
        EXPECT_EQ(ran->out, "from-path\n");
        // Nor is yt-dlp told to take ffmpeg from there.
        EXPECT_EQ(ffmpeg_location_args(folders.tools), ArgList{});
        for (const char* name : {"yt-dlp", "ffmpeg"}) fs::remove(folders.tools / name);
    }
}

TEST_F(ToolCommandTest, FallsBackToPathWhenTheToolsFolderIsEmpty)
{
    fs::create_directories(folders.tools);
    write_fake_tool(bin_on_path, "yt-dlp", "echo from-path");
    EXPECT_EQ(tool_command(folders.tools, "yt-dlp").program, bin_on_path / "yt-dlp");
}

TEST_F(ToolCommandTest, ChildSeesToolsFolderFirstOnPathAndUtf8Variables)
{
    set_path({bin_on_path, "/usr/bin", "/bin"});
    write_fake_tool(folders.tools, "yt-dlp", "printf '%s|%s|%s' \"$PATH\" \"$PYTHONUTF8\" \"$PYTHONIOENCODING\"");
    const auto cmd = tool_command(folders.tools, "yt-dlp");
    const auto expected_path = folders.tools.string() + ":" + bin_on_path.string() + ":/usr/bin:/bin";
    EXPECT_EQ(env_value(cmd, "PATH"), expected_path);
    const auto ran = test::run_sync([&] { return run_tool(cmd); });
    ASSERT_TRUE(ran) << ran.error().text;
    EXPECT_EQ(ran->out, expected_path + "|1|utf-8");
}

TEST_F(ToolCommandTest, ToolsFolderThatCannotJoinPathLeavesPathAlone)
{
    set_path({bin_on_path});
    // A colon separates PATH entries, so this folder would be read as two: one ending in "odd",
    // and "folder".
    const fs::path odd = root / "odd:folder";
    EXPECT_EQ(tool_path_value(odd, bin_on_path.c_str()), std::nullopt);
    EXPECT_EQ(env_value(tool_command(odd, "yt-dlp"), "PATH"), bin_on_path.string());
}

TEST_F(ToolCommandTest, MissingToolFailsOnlyWhenStarted)
{
    const auto cmd = tool_command(folders.tools, "yt-dlp");
    // A failed lookup leaves the program empty; the error comes from run_tool.
    EXPECT_TRUE(cmd.program.empty());
    const auto ran = test::run_sync([&] { return run_tool(cmd); });
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().text, "yt-dlp: No such file or directory");
}

}  // namespace
}  // namespace tunelift
