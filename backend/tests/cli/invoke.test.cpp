// Runs the built executable's command-line front end as a script would.
#include "support/cli_runner.hpp"
#include "support/sandbox.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::Sandbox;

class CliTest : public Sandbox {
protected:
    static ToolOutput run(std::vector<std::string> args) { return test::run_tunelift(std::move(args)); }
};

struct InvokeCase {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
};

TEST_F(CliTest, InvokePrintsOneResultOrErrorLine)
{
    write_fake_tool(folders.tools, "deno", "echo 'deno 1.46.3 (stable)'");
    const InvokeCase cases[] = {
        {.args = {"invoke", "check_tools"}, .exit_code = 0, .out = R"({"result":{"ytdlp":null,"ffmpeg":null,"deno":"1.46.3"}})"},
        {.args = {"invoke", "check_tools", "{}"}, .exit_code = 0, .out = R"({"result":{"ytdlp":null,"ffmpeg":null,"deno":"1.46.3"}})"},
        {.args = {"invoke", "nope", "{}"}, .exit_code = 1, .out = R"({"error":"Command nope not found"})"},
        {.args = {"invoke", "check_tools", "[]"}, .exit_code = 1,
         .out = R"({"error":"invalid args `args` for command `check_tools`: expected an object, found an array"})"},
        {.args = {"invoke", "show_main"}, .exit_code = 1,
         .out = R"({"error":"command show_main needs the main window, and there is none"})"},
    };
    for (const auto& c : cases) {
        const auto out = run(c.args);
        EXPECT_EQ(out.status.code, c.exit_code) << c.args[1];
        EXPECT_EQ(out.out, c.out + "\n") << c.args[1];
    }
}

TEST_F(CliTest, InvokeLeavesTheWorkFolderOfARunningWindowAlone)
{
    fs::create_directories(folders.work / "job");
    run({"invoke", "check_tools"});
    EXPECT_TRUE(fs::exists(folders.work / "job"));
}

TEST_F(CliTest, PathsAndVersion)
{
    const auto paths = boost::json::parse(run({"paths"}).out);
    EXPECT_EQ(paths.at("tools").as_string(), folders.tools.string());
    EXPECT_EQ(paths.at("work").as_string(), folders.work.string());
    EXPECT_EQ(paths.at("config").as_string(), folders.config.string());
    EXPECT_EQ(run({"--version"}).out, "Tunelift 0.5.0\n");
    EXPECT_NE(run({"--help"}).out.find("invoke NAME [JSON]"), std::string::npos);
}

}  // namespace
}  // namespace tunelift
