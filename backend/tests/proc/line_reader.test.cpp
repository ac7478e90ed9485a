#include "proc/line_reader.hpp"
#include "proc/run_tool.hpp"
#include "support/sandbox.hpp"

#include <boost/asio/this_coro.hpp>

namespace tunelift {
namespace {
namespace asio = boost::asio;
using test::Sandbox;

using LineReaderTest = Sandbox;

// Runs the fake tool and returns every line its standard output gave.
std::vector<std::string> lines_of(const ToolCommand& cmd)
{
    return test::run_sync([&]() -> asio::awaitable<std::vector<std::string>> {
        auto child = spawn_tool(co_await asio::this_coro::executor, cmd);
        EXPECT_TRUE(child) << child.error().text;
        std::vector<std::string> lines;
        LineReader reader(child->stdout_pipe());
        while (auto line = co_await reader.next_line()) lines.push_back(*line);
        co_await child->wait();
        co_return lines;
    });
}

TEST_F(LineReaderTest, SplitsAtLineFeedsTrimsAndDecodes)
{
    write_fake_tool(folders.tools, "yt-dlp", R"(printf '  [PROG] 1%%\r\n\nbad \377 byte\nlast without newline  ')");
    EXPECT_EQ(lines_of(tool_command(folders.tools, "yt-dlp")),
              (std::vector<std::string>{"[PROG] 1%", "", "bad \xEF\xBF\xBD byte", "last without newline"}));
}

TEST_F(LineReaderTest, JoinsALineLongerThanOneChunk)
{
    write_fake_tool(folders.tools, "yt-dlp", "/usr/bin/head -c 20000 /dev/zero | /usr/bin/tr '\\0' x; echo; echo next");
    const auto lines = lines_of(tool_command(folders.tools, "yt-dlp"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(20000, 'x'));
    EXPECT_EQ(lines[1], "next");
}

// A tool writing without line feeds cannot fill the memory: a line keeps its first kMaxLine bytes,
// cut where a character starts.
TEST_F(LineReaderTest, CutsAnOverlongLineAtACharacterBoundary)
{
    // "é" is two bytes: the byte at kMaxLine is the second half of one.
    write_fake_tool(
        folders.tools, "yt-dlp",
        "printf x; /usr/bin/head -c 100000 /dev/zero | /usr/bin/tr '\\0' '\\303' | /usr/bin/sed 's/\\o303/\\o303\\o251/g'; "
        "echo; echo next");
    const auto lines = lines_of(tool_command(folders.tools, "yt-dlp"));
    ASSERT_EQ(lines.size(), 2u);
    std::string expected = "x";
    while (expected.size() + 2 <= LineReader::kMaxLine) expected += "\u00e9";
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(lines[1], "next");
}

}  // namespace
}  // namespace tunelift
