// Runs the built executable's command-line front end as a script would.
#include "app/command_table.hpp"
#include "support/cli_runner.hpp"
#include "support/sandbox.hpp"
#include "util/version.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>
#include <map>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::Sandbox;

class CliTest : public Sandbox {
protected:
    static ToolOutput run(std::vector<std::string> args) { return test::run_tunelift(std::move(args)); }

    // Runs it with `input` as its standard input.
    ToolOutput run_with_input(std::vector<std::string> args, const std::string& input)
    {
        const auto file = root / "input";
        std::ofstream(file, std::ios::binary) << input;
        const auto tunelift = test::tunelift_command(std::move(args));
        ToolCommand sh{.name = "sh",
                       .program = "/bin/sh",
                       .args = {"-c", R"(f=$1; shift; exec "$@" < "$f")", "sh", file.string(), tunelift.program.string()},
                       .env = tunelift.env};
        sh.args.insert(sh.args.end(), tunelift.args.begin(), tunelift.args.end());
        const auto ran = test::run_sync([&] { return run_tool(sh, std::chrono::seconds(60)); });
        EXPECT_TRUE(ran) << ran.error().text;
        return ran ? *ran : ToolOutput{};
    }
};

struct InvokeCase {
    std::vector<std::string> args;
    int exit_code;
    // Held without the final newline. The test adds it and compares the whole output, so a second
    // line would fail.
    std::string out;
};

TEST_F(CliTest, InvokePrintsOneResultOrErrorLine)
{
    write_fake_tool(folders.tools, "deno", "echo 'deno 1.46.3 (stable)'");
    const InvokeCase cases[] = {
        {.args = {"invoke", "check_tools"}, .exit_code = 0, .out = R"({"result":{"ytdlp":null,"ffmpeg":null,"deno":"1.46.3"}})"},
        {.args = {"invoke", "check_tools", "{}"},
         .exit_code = 0,
         .out = R"({"result":{"ytdlp":null,"ffmpeg":null,"deno":"1.46.3"}})"},
        {.args = {"invoke", "nope", "{}"}, .exit_code = 1, .out = R"({"error":"Command nope not found"})"},
        {.args = {"invoke", "check_tools", "[]"},
         .exit_code = 1,
         .out = R"({"error":"invalid args `args` for command `check_tools`: expected an object, found an array"})"},
        {.args = {"invoke", "show_main"},
         .exit_code = 1,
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
    // No window is started: a plain folder stands for its job. It has to exist before the run,
    // which must not empty the work folder on its way up or down.
    fs::create_directories(folders.work / "job");
    run({"invoke", "check_tools"});
    EXPECT_TRUE(fs::exists(folders.work / "job"));
}

TEST_F(CliTest, PathsAndVersion)
{
    const auto paths = boost::json::parse(run({"paths"}).out);
    EXPECT_EQ(paths.at("tools").as_string(), folders.tools.string());
    EXPECT_EQ(paths.at("work").as_string(), folders.work.string());
    EXPECT_EQ(paths.at("rescued").as_string(), folders.rescued.string());
    EXPECT_EQ(paths.at("config").as_string(), folders.config.string());
    EXPECT_EQ(run({"--version"}).out, "Tunelift " + std::string(kVersion) + "\n");  // the version of project()
    EXPECT_NE(run({"--help"}).out.find("invoke NAME [JSON|-]"), std::string::npos);
}

// A script gets one error line and exit status 1 for anything it sends, never a crash, a second
// answer or a file changed outside the job folders.
TEST_F(CliTest, InvokeAnswersEveryBadInputWithOneErrorLine)
{
    const std::string huge(2 << 20, 'x');
    struct BadInvoke {
        std::string args;
        bool on_stdin = false;      // past what a command line may hold
        bool every_command = true;  // else only the first command: the App test sends each kind to every command
    };
    const BadInvoke kBad[] = {
        {.args = R"({"k":1,"k":2})"},
        {.args = std::string(100000, '[')},
        {.args = "{\"" + huge + "\":1,\"" + huge + "\":2}", .on_stdin = true},
        {.args = "{", .every_command = false},
        {.args = "[]", .every_command = false},
        {.args = "1e400", .every_command = false},
        {.args = "{\"k\":\"\xFF\xFE\"}", .every_command = false},
        {.args = huge, .on_stdin = true, .every_command = false},
    };
    fs::create_directories(root / "home");
    std::ofstream(root / "home" / "keep.mp3") << "song";
    fs::create_directories(folders.local_data);  // the session's own lock goes there
    const auto before = test::file_listing(root, {folders.local_data, root / "input"});

    std::vector<std::string> names;
    for (const auto& command : command_table()) names.emplace_back(command.name);
    const auto check = [](const ToolOutput& out, const std::string& at) {
        EXPECT_EQ(out.status.code, 1) << at;
        EXPECT_EQ(out.err, "") << at;
        ASSERT_TRUE(out.out.ends_with("\n")) << at;
        EXPECT_EQ(out.out.find('\n'), out.out.size() - 1) << at << ": more than one line";
        boost::system::error_code ec;
        const auto line = boost::json::parse(out.out, ec);
        ASSERT_FALSE(ec) << at << ": " << out.out.substr(0, 200);
        ASSERT_TRUE(line.is_object() && line.as_object().size() == 1 && line.as_object().contains("error")) << at;
        EXPECT_LE(line.at("error").as_string().size(), 400u) << at;
    };
    for (const auto& name : names) {
        for (const auto& bad : kBad) {
            if (!bad.every_command && name != names.front()) continue;
            const auto at = name + " " + bad.args.substr(0, 20);
            check(bad.on_stdin ? run_with_input({"invoke", name, "-"}, bad.args) : run({"invoke", name, bad.args}), at);
        }
    }
    for (const auto& name : {std::string(), std::string("\xFF"), std::string(100000, 'n')}) check(run({"invoke", name}), "unknown");
    EXPECT_EQ(test::file_listing(root, {folders.local_data, root / "input"}), before);
}

// "-" takes the arguments from standard input, so they may be longer than the kernel lets one
// command-line argument be (128 KiB).
TEST_F(CliTest, InvokeReadsItsArgumentsFromStandardInput)
{
    // 200 << 10 is 204800 bytes, more than the 131072 allowed for one argument.
    const std::string long_text(200 << 10, 'a');
    const auto id = run_with_input({"invoke", "cancel_download", "-"}, R"({"id":")" + long_text + R"("})");
    // No job was started in this test, so this also pins that cancelling an id nobody has is a
    // success with a null result, not an error.
    EXPECT_EQ(id.status.code, 0) << id.out;
    EXPECT_EQ(id.out, "{\"result\":null}\n");

    // The duplicate at the very end is seen: all of it was read.
    const auto whole = run_with_input({"invoke", "fetch_info", "-"}, R"({"pad":")" + long_text + R"(","url":"a","url":"b"})");
    EXPECT_EQ(whole.status.code, 1);
    EXPECT_EQ(whole.out, R"({"error":"invalid args `url` for command `fetch_info`: duplicate key `url`"})"
                         "\n");

    write_fake_tool(folders.tools, "deno", "echo 'deno 1.46.3 (stable)'");
    // Empty standard input counts as no arguments: the answer is the same as for {} or for no
    // third word.
    const auto empty = run_with_input({"invoke", "check_tools", "-"}, "");
    EXPECT_EQ(empty.out, R"({"result":{"ytdlp":null,"ffmpeg":null,"deno":"1.46.3"}})"
                         "\n");
}

// Asked for, usage goes to standard output with status 0; after a mistake, to standard error with 2.
TEST_F(CliTest, HelpOnStandardOutputUsageErrorsOnStandardError)
{
    struct UsageCase {
        std::vector<std::string> args;
        int exit_code;
        // Compared with starts_with, so the rest of the text may change freely. The command's name
        // in it shows that the right usage was chosen.
        std::string usage;  // how the usage text starts
    };
    // A help flag wins wherever it stands, even after other arguments, as in get song --out /x
    // --help. A missing, unknown or surplus argument without one gives 2.
    const UsageCase cases[] = {
        {.args = {"--help"}, .exit_code = 0, .usage = "Usage:\n  tunelift "},
        {.args = {"-h"}, .exit_code = 0, .usage = "Usage:\n  tunelift "},
        {.args = {"help"}, .exit_code = 0, .usage = "Usage:\n  tunelift "},
        {.args = {"get", "--help"}, .exit_code = 0, .usage = "usage: tunelift get "},
        {.args = {"get", "-h"}, .exit_code = 0, .usage = "usage: tunelift get "},
        {.args = {"get", "song", "--out", "/x", "--help"}, .exit_code = 0, .usage = "usage: tunelift get "},
        {.args = {"tools", "--help"}, .exit_code = 0, .usage = "usage: tunelift tools "},
        {.args = {"tools", "install", "-h"}, .exit_code = 0, .usage = "usage: tunelift tools "},
        {.args = {"invoke", "--help"}, .exit_code = 0, .usage = "usage: tunelift invoke NAME [JSON | -]"},
        {.args = {"invoke", "fetch_info", "-h"}, .exit_code = 0, .usage = "usage: tunelift invoke NAME [JSON | -]"},
        {.args = {"paths", "--help"}, .exit_code = 0, .usage = "usage: tunelift paths "},
        {.args = {"get"}, .exit_code = 2, .usage = "usage: tunelift get "},
        {.args = {"get", "song", "--bogus"}, .exit_code = 2, .usage = "usage: tunelift get "},
        {.args = {"tools", "bogus"}, .exit_code = 2, .usage = "usage: tunelift tools "},
        {.args = {"invoke"}, .exit_code = 2, .usage = "usage: tunelift invoke NAME [JSON | -]"},
        {.args = {"invoke", "check_tools", "{}", "{}"}, .exit_code = 2, .usage = "usage: tunelift invoke NAME [JSON | -]"},
        {.args = {"paths", "extra"}, .exit_code = 2, .usage = "usage: tunelift paths "},
    };
    for (const auto& c : cases) {
        const auto out = run(c.args);
        const auto at = c.args[0] + (c.args.size() > 1 ? " " + c.args.back() : "");
        EXPECT_EQ(out.status.code, c.exit_code) << at;
        // The exit status decides which stream must hold the usage. The other must be empty, so
        // text printed to both fails as well.
        const auto& usage = c.exit_code == 0 ? out.out : out.err;
        const auto& other = c.exit_code == 0 ? out.err : out.out;
        EXPECT_TRUE(usage.starts_with(c.usage)) << at << ": " << usage;
        EXPECT_EQ(other, "") << at;
    }
}

}  // namespace
}  // namespace tunelift
