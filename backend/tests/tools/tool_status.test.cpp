/*
 * Checks how the versions of the three tools are found by running them. Fake shell scripts stand
 * in for the tools, check_tools or probe_version runs them, and the result is compared as JSON or
 * as an optional string. A tool that is missing or fails gives no value, while one that runs but
 * prints no version gives an empty string.
 */
#include "tools/tool_status.hpp"
#include "support/sandbox.hpp"

#include <boost/json/serialize.hpp>

namespace tunelift {
namespace {
using test::Sandbox;

using CheckToolsTest = Sandbox;

TEST_F(CheckToolsTest, NoToolsAnywhereGivesThreeNulls)
{
    const auto status = test::run_sync([&] { return check_tools(folders.tools); });
    EXPECT_EQ(boost::json::serialize(to_json(status)), R"({"ytdlp":null,"ffmpeg":null,"deno":null})");
}

TEST_F(CheckToolsTest, ReadsEachToolsVersionTheWayItPrintsIt)
{
    // Each script prints only for its own flag, and ffmpeg's has a single dash, so a wrong flag
    // would lose the version. Deno lies on the search path instead of in the tools folder, which
    // covers the fallback.
    write_fake_tool(folders.tools, "yt-dlp", R"([ "$1" = --version ] && printf '  2024.12.13\nextra\n')");
    write_fake_tool(folders.tools, "ffmpeg", R"([ "$1" = -version ] && echo 'ffmpeg version 7.1-static Copyright (c)')");
    write_fake_tool(bin_on_path, "deno", R"([ "$1" = --version ] && printf 'deno 2.1.4 (stable, release)\nv8 13\n')");
    const auto status = test::run_sync([&] { return check_tools(folders.tools); });
    EXPECT_EQ(boost::json::serialize(to_json(status)), R"({"ytdlp":"2024.12.13","ffmpeg":"7.1-static","deno":"2.1.4"})");
}

struct ProbeCase {
    const char* name;
    const char* script;
    // Counted from zero: in "ffmpeg version" word 2 would be the third, so the answer is empty.
    std::optional<std::size_t> word;
    std::optional<std::string> expected;
};

const ProbeCase kProbeCases[] = {
    {.name = "two-word line", .script = "echo 'ffmpeg version'", .word = 2, .expected = ""},
    {.name = "no output", .script = "exit 0", .word = std::nullopt, .expected = ""},
    {.name = "non-zero exit", .script = "echo 1.0; exit 1", .word = std::nullopt, .expected = std::nullopt},
    {.name = "crash", .script = "echo 1.0; kill -SEGV $$", .word = std::nullopt, .expected = std::nullopt},
    {.name = "version on stderr only", .script = "echo 1.0 >&2", .word = std::nullopt, .expected = ""},
};

TEST_F(CheckToolsTest, ProbeVersionCases)
{
    for (const auto& c : kProbeCases) {
        write_fake_tool(folders.tools, "tool", c.script);
        const auto got = test::run_sync([&] { return probe_version(folders.tools, "tool", "--version", c.word); });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tunelift
