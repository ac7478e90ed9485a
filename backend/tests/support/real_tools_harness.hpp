#pragma once
// Test support for jobs with Debian's real ffmpeg (and yt-dlp) on the PATH: media made with ffmpeg,
// files read back with ffprobe.
#include "proc/run_tool.hpp"
#include "support/job_harness.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace tunelift::test {

class RealToolsHarness : public JobHarness {
protected:
    void SetUp() override
    {
        JobHarness::SetUp();
        set_path({bin_on_path, "/usr/bin", "/bin"});
    }

    // ffmpeg -y -v error with `args`; the test fails when it does.
    void ffmpeg(std::vector<std::string> args)
    {
        auto cmd = tool_command(folders.tools, "ffmpeg");
        cmd.args = {"-y", "-v", "error"};
        cmd.args.insert(cmd.args.end(), args.begin(), args.end());
        const auto ran = run_sync([&] { return run_tool(cmd); });
        ASSERT_TRUE(ran && ran->status.success()) << (ran ? ran->err : ran.error().text);
    }

    // ffprobe's view of a file: format tags and streams.
    boost::json::value probe(const std::filesystem::path& file)
    {
        auto cmd = tool_command(folders.tools, "ffprobe");
        cmd.args = {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", file.string()};
        const auto ran = run_sync([&] { return run_tool(cmd); });
        EXPECT_TRUE(ran && ran->status.success());
        return boost::json::parse(ran ? ran->out : "{}");
    }
};

}  // namespace tunelift::test
