// Uses Debian's real yt-dlp and ffmpeg from /usr/bin.
#include "support/sandbox.hpp"
#include "tools/tool_status.hpp"

#include <regex>

namespace tunelift {
namespace {
using test::Sandbox;

using RealToolsTest = Sandbox;

// Puts only the system folders on the search path, so an answer must come from there. The yt-dlp
// pattern covers the whole text but allows a suffix after the date; the ffmpeg one checks just the
// leading number.
TEST_F(RealToolsTest, SystemWideToolsAreFoundWithAnEmptyToolsFolder)
{
    std::filesystem::create_directories(folders.tools);
    set_path({"/usr/bin", "/bin"});
    const auto status = test::run_sync([&] { return check_tools(folders.tools); });
    ASSERT_TRUE(status.ytdlp.has_value());
    EXPECT_TRUE(std::regex_match(*status.ytdlp, std::regex(R"(\d{4}\.\d{2}\.\d{2}.*)"))) << *status.ytdlp;
    ASSERT_TRUE(status.ffmpeg.has_value());
    EXPECT_TRUE(std::regex_search(*status.ffmpeg, std::regex(R"(^\d+\.\d+)"))) << *status.ffmpeg;
}

}  // namespace
}  // namespace tunelift
