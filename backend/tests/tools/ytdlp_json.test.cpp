#include "tools/ytdlp_json.hpp"
#include "support/fake_ytdlp.hpp"

#include <boost/json/serialize.hpp>


namespace tunelift {
namespace {

struct SummaryCase {
    const char* name;
    const char* error_output;
    const char* summary;
};

constexpr SummaryCase kSummaries[] = {
    {.name = "last ERROR line wins over a later plain line, both prefixes go",
     .error_output = "WARNING: slow\nERROR: ERROR: boom\nsome other words\n", .summary = "boom"},
    {.name = "ffprobe", .error_output = "Postprocessing: ffprobe not found", .summary = "@ffmpeg_missing"},
    {.name = "ffmpeg any case", .error_output = "ERROR: FFmpeg not found. Please install", .summary = "@ffmpeg_missing"},
    {.name = "empty", .error_output = "", .summary = "@unknown"},
    {.name = "white space only", .error_output = " \n\t\n", .summary = "@unknown"},
    {.name = "sign in", .error_output = "ERROR: [youtube] abc: Sign in to confirm you're not a bot", .summary = "@yt_signin"},
    {.name = "403", .error_output = "ERROR: unable to download: HTTP Error 403: Forbidden", .summary = "@http_403"},
    {.name = "format", .error_output = "ERROR: [youtube] x: Requested format is not available", .summary = "@no_format"},
    {.name = "lower-case error is no ERROR line", .error_output = "ERROR: first\nerror: something", .summary = "first"},
    {.name = "lower-case error alone", .error_output = "error: something\n", .summary = "error: something"},
    {.name = "yt-dlp's update advice is no sign-in demand",
     .error_output = "ERROR: [generic] Unable to download webpage: HTTP Error 404: File not found; please report this "
                     "issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the appropriate issue template. "
                     "Confirm you are on the latest version using  yt-dlp -U",
     .summary = "[generic] Unable to download webpage: HTTP Error 404: File not found; please report this issue on  "
                "https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the appropriate issue template. Confirm you "
                "are on the latest version using  yt-dlp -U"},
    {.name = "a bot check without sign in", .error_output = "ERROR: [youtube] x: Please confirm you\u2019re not a bot",
     .summary = "@yt_signin"},
    {.name = "CRLF lines", .error_output = "ERROR: Unsupported URL: x\r\n", .summary = "Unsupported URL: x"},
};

TEST(SummarizeYtdlpError, Cases)
{
    for (const auto& c : kSummaries) EXPECT_EQ(summarize_ytdlp_error(c.error_output), c.summary) << c.name;
}

class YtdlpJsonTest : public test::FakeYtdlpSandbox {
protected:
    Result<boost::json::value> run(std::vector<std::string> a)
    {
        return test::run_sync([&] { return ytdlp_json(folders.tools, a); });
    }
};

TEST_F(YtdlpJsonTest, ParsesTheAnswerAndPassesTheArgumentsAsGiven)
{
    fake_ytdlp(R"({"title":"x","entries":[]})");
    const auto r = run({"-J", "--flat-playlist", "ytsearch10:two  words"});
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(boost::json::serialize(*r), R"({"title":"x","entries":[]})");
    EXPECT_EQ(recorded_args(), "-J\n--flat-playlist\nytsearch10:two  words\n");
}

TEST_F(YtdlpJsonTest, FailuresBecomeOneText)
{
    fake_ytdlp("", "WARNING: x\nERROR: [generic] Unsupported URL: http://a\n", 1);
    EXPECT_EQ(run({"-J"}).error().text, "[generic] Unsupported URL: http://a");

    fake_ytdlp("{\"a\":\n  [1,,2]}");
    EXPECT_EQ(run({"-J"}).error().text, "syntax error at line 2 column 6");

    fake_ytdlp("");
    EXPECT_TRUE(run({"-J"}).error().text.starts_with("incomplete JSON")) << run({"-J"}).error().text;

    std::filesystem::remove(folders.tools / "yt-dlp");
    EXPECT_EQ(run({"-J"}).error().text, "@ytdlp_run|yt-dlp: No such file or directory");
}

}  // namespace
}  // namespace tunelift
