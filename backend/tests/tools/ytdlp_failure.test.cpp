#include "tools/ytdlp_failure.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tunelift {
namespace {

// The code part of a message: what comes before the first "|".
std::string code_of(const std::string& message)
{
    // Without a bar, find gives npos and substr returns the whole message, so "@unknown" is its
    // own code.
    return message.substr(0, message.find('|'));
}

// The real texts: yt-dlp run against loopback servers and offline, and messages of its extractors
// as yt-dlp prints them. Each comes out as its code, with the chosen line itself (without
// "ERROR: ") as the detail.
TEST(SummarizeYtdlpError, RealFailuresTable)
{
    std::ifstream in(std::filesystem::path(TUNELIFT_FAILURE_CASES_FILE));
    ASSERT_TRUE(in) << TUNELIFT_FAILURE_CASES_FILE;
    std::stringstream text;
    text << in.rdbuf();
    const auto cases = boost::json::parse(text.str()).as_array();
    // Guards against a file that parses but holds few or no cases, with which the loop below would
    // pass without checking much.
    ASSERT_GT(cases.size(), 30u);
    for (const auto& c : cases) {
        const std::string from(c.at("from").as_string());
        const std::string stderr_text(c.at("stderr").as_string());
        const auto summary = summarize_ytdlp_error(stderr_text);
        EXPECT_EQ(code_of(summary), c.at("code").as_string()) << from << "\n" << summary;
        const auto bar = summary.find('|');
        // Every recorded failure must keep a detail, so a bare code such as "@unknown" fails here.
        // Stopping also keeps the substr below from working with npos.
        ASSERT_NE(bar, std::string::npos) << from;
        auto detail = summary.substr(bar + 1);
        EXPECT_FALSE(detail.empty() || detail.starts_with("ERROR")) << from << ": " << detail;
        // The ellipsis is added by the summary and is not in yt-dlp's output. It has to go, all
        // three bytes of it, before the rest can be looked up in the original text.
        if (detail.ends_with("\u2026")) detail.resize(detail.size() - std::string_view("\u2026").size());  // cut at 400
        EXPECT_NE(stderr_text.find(detail), std::string::npos) << from << ": the detail is not one of its lines: " << detail;
    }
}

struct SummaryCase {
    const char* name;
    const char* error_output;
    const char* summary;
};

constexpr SummaryCase kSummaries[] = {
    {.name = "last ERROR line wins over a later plain line, both prefixes go",
     .error_output = "WARNING: slow\nERROR: ERROR: boom\nsome other words\n",
     .summary = "@ytdlp_failed|boom"},
    {.name = "an empty ERROR line: the line after it",
     .error_output = "ERROR: \n[download] Got error: HTTP Error 503: Service Unavailable. Giving up after 10 retries\n",
     .summary = "@server_error|[download] Got error: HTTP Error 503: Service Unavailable. Giving up after 10 retries"},
    {.name = "ffprobe",
     .error_output = "Postprocessing: ffprobe not found",
     .summary = "@ffmpeg_missing|Postprocessing: ffprobe not found"},
    {.name = "ffmpeg any case",
     .error_output = "ERROR: FFmpeg not found. Please install",
     .summary = "@ffmpeg_missing|FFmpeg not found. Please install"},
    {.name = "empty", .error_output = "", .summary = "@unknown"},
    {.name = "white space only", .error_output = " \n\t\n", .summary = "@unknown"},
    {.name = "an error line of colour codes only", .error_output = "ERROR: \x1b[0;31m\x1b[0m\n", .summary = "@unknown"},
    {.name = "control characters only", .error_output = "\x01\x02\x7f\n", .summary = "@unknown"},
    {.name = "403",
     .error_output = "ERROR: unable to download: HTTP Error 403: Forbidden",
     .summary = "@http_403|unable to download: HTTP Error 403: Forbidden"},
    {.name = "format",
     .error_output = "ERROR: [youtube] x: Requested format is not available",
     .summary = "@no_format|[youtube] x: Requested format is not available"},
    {.name = "lower-case error is no ERROR line",
     .error_output = "ERROR: first\nerror: something",
     .summary = "@ytdlp_failed|first"},
    {.name = "lower-case error alone", .error_output = "error: something\n", .summary = "@ytdlp_failed|error: something"},
    {.name = "CRLF lines", .error_output = "ERROR: Unsupported URL: x\r\n", .summary = "@unsupported_link|Unsupported URL: x"},
    // Links and the extractor's video id are names, not words of the message.
    {.name = "a 403 inside a link",
     .error_output = "ERROR: Unsupported URL: https://x.com/a/1403",
     .summary = "@unsupported_link|Unsupported URL: https://x.com/a/1403"},
    {.name = "ffmpeg and a bot check inside a link",
     .error_output = "ERROR: Unsupported URL: http://Example.com/FFmpeg?confirm%20you=sign+in",
     .summary = "@unsupported_link|Unsupported URL: http://Example.com/FFmpeg?confirm%20you=sign+in"},
    {.name = "a 403 inside a video id",
     .error_output = "ERROR: [twitter] 1790403512: No video could be found in this tweet",
     .summary = "@unsupported_link|[twitter] 1790403512: No video could be found in this tweet"},
    {.name = "a 403 beside a link still counts",
     .error_output = "ERROR: unable to download video data: HTTP Error 403: Forbidden (https://r1.example.com/v?id=7)",
     .summary = "@http_403|unable to download video data: HTTP Error 403: Forbidden (https://r1.example.com/v?id=7)"},
    {.name = "a sign-in demand naming its video",
     .error_output = "ERROR: [youtube] a403b: Sign in to confirm your age",
     .summary = "@yt_signin|[youtube] a403b: Sign in to confirm your age"},
    {.name = "a bot check without sign in",
     .error_output = "ERROR: [youtube] x: Please confirm you\u2019re not a bot",
     .summary = "@yt_signin|[youtube] x: Please confirm you\u2019re not a bot"},
    // A status is the one yt-dlp names, whatever other numbers the line holds.
    {.name = "a 404 whose byte count holds 403",
     .error_output = "ERROR: unable to download video data: HTTP Error 404: Not Found after 14030 bytes",
     .summary = "@page_not_found|unable to download video data: HTTP Error 404: Not Found after 14030 bytes"},
    // yt-dlp's advice to update is no bot check.
    {.name = "an unexpected error with the update advice",
     .error_output = "ERROR: [generic] None: An extractor error has occurred. (caused by KeyError('title')); please report "
                     "this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the appropriate issue "
                     "template. Confirm you are on the latest version using  yt-dlp -U",
     .summary = "@ytdlp_failed|[generic] None: An extractor error has occurred. (caused by KeyError('title')); please "
                "report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the appropriate issue "
                "template. Confirm you are on the latest version using  yt-dlp -U"},
};

TEST(SummarizeYtdlpError, Cases)
{
    for (const auto& c : kSummaries) EXPECT_EQ(summarize_ytdlp_error(c.error_output), c.summary) << c.name;
}

// What the attempt loop reads to choose its next run: a refusal tries another client. A link or a
// video id is no such word.
struct RetryCase {
    std::string_view error_output;
    bool blocked;
};

constexpr RetryCase kRetryCases[] = {
    {.error_output = "ERROR: [youtube] abc: HTTP Error 403: Forbidden", .blocked = true},
    {.error_output = "ERROR: unable to download video data: HTTP Error 403", .blocked = true},
    {.error_output = "ERROR: Postprocessing: Error opening output files", .blocked = false},
    {.error_output = "WARNING: unable to embed thumbnail\nERROR: Conversion failed!", .blocked = false},
    {.error_output = "ERROR: Unable to download webpage: https://x.example/403/metadata (caused by timeout)", .blocked = false},
    {.error_output = "ERROR: [youtube] 403embedAbc: Video unavailable", .blocked = false},
    {.error_output = "ERROR: [generic] Unsupported URL", .blocked = false},
};

TEST(YtdlpRetryWords, Cases)
{
    for (const auto& c : kRetryCases) EXPECT_EQ(says_blocked(c.error_output), c.blocked) << c.error_output;
}

TEST(ReadableMessage, IsValidTextWithoutControlCharacters)
{
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"a\x01"
         "b\x7f"
         "\tc\nd\re\x00"
         "f"s,
         "ab\tc\ndef"},
        {"\x1b[0;31mERROR:\x1b[0m boom", "ERROR: boom"},
        {"a\xc2\x85"
         "b\xc2\xa0"
         "c",
         "ab\u00a0c"},  // a C1 control goes, a no-break space stays
        {"caf\xe9 \xff", "caf\uFFFD \uFFFD"},
        {std::string(400, 'x'), std::string(400, 'x')},
    };
    for (const auto& [text, readable] : cases) EXPECT_EQ(readable_message(text), readable) << text;
}

// The limit counts characters, not bytes: of 1000 two-byte letters, 399 stay and the ellipsis
// makes 400, which is 801 bytes. A cut by bytes could split a letter and leave invalid text.
TEST(ReadableMessage, ALongTextIsCutAtACharacterBoundary)
{
    std::string long_text;
    for (int i = 0; i < 1000; ++i) long_text += "\u00e9";  // two bytes each
    std::string cut;
    for (int i = 0; i < 399; ++i) cut += "\u00e9";
    EXPECT_EQ(readable_message(long_text), cut + "\u2026");
    // The same cut applies to the detail of a summary, and the code and its bar are not counted in
    // the 400.
    EXPECT_EQ(summarize_ytdlp_error("ERROR: " + std::string(100'000, 'x') + "\n"),
              "@ytdlp_failed|" + std::string(399, 'x') + "\u2026");
}

}  // namespace
}  // namespace tunelift
