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

// Runs it to its end (60 s at most) with the sandbox's environment.
inline ToolOutput run_tunelift(std::vector<std::string> args)
{
    const auto cmd = tunelift_command(std::move(args));
    const auto ran = run_sync([&] { return run_tool(cmd, std::chrono::seconds(60)); });
    EXPECT_TRUE(ran) << ran.error().text;
    return ran ? *ran : ToolOutput{};
}

}  // namespace tunelift::test
