#pragma once
// Test support: the built tunelift executable, run as a script would run it.
#include "proc/run_tool.hpp"
#include "support/sandbox.hpp"

#include <gtest/gtest.h>

namespace tunelift::test {

inline ToolCommand tunelift_command(std::vector<std::string> args)
{
    auto cmd = tool_command(std::filesystem::path(TUNELIFT_BINARY).parent_path(), "tunelift");
    cmd.args = std::move(args);
    return cmd;
}

// Runs it to its end (60 s at most) with the sandbox's environment, in the test's working folder or
// in `working_folder` (through env -C, so that the test's own stays as it is).
inline ToolOutput run_tunelift(std::vector<std::string> args, const std::filesystem::path& working_folder = {})
{
    auto cmd = tunelift_command(std::move(args));
    if (!working_folder.empty()) {
        cmd.args.insert(cmd.args.begin(), {"-C", working_folder.string(), "--", cmd.program.string()});
        cmd.program = "/usr/bin/env";
    }
    const auto ran = run_sync([&] { return run_tool(cmd, std::chrono::seconds(60)); });
    EXPECT_TRUE(ran) << ran.error().text;
    return ran ? *ran : ToolOutput{};
}

}  // namespace tunelift::test
