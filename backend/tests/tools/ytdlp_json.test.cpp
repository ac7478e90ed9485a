#include "tools/ytdlp_json.hpp"
#include "support/fake_ytdlp.hpp"

#include <boost/json/serialize.hpp>

#include <fstream>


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
    {.name = "an error line of colour codes only", .error_output = "ERROR: \x1b[0;31m\x1b[0m\n", .summary = "@unknown"},
    {.name = "control characters only", .error_output = "\x01\x02\x7f\n", .summary = "@unknown"},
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
    // Links and the extractor's video id are names, not words of the message.
    {.name = "a 403 inside a link", .error_output = "ERROR: Unsupported URL: https://x.com/a/1403",
     .summary = "Unsupported URL: https://x.com/a/1403"},
    {.name = "ffmpeg and a bot check inside a link",
     .error_output = "ERROR: Unsupported URL: http://Example.com/FFmpeg?confirm%20you=sign+in",
     .summary = "Unsupported URL: http://Example.com/FFmpeg?confirm%20you=sign+in"},
    {.name = "a 403 inside a video id", .error_output = "ERROR: [twitter] 1790403512: No video could be found in this tweet",
     .summary = "[twitter] 1790403512: No video could be found in this tweet"},
    {.name = "a 403 beside a link still counts",
     .error_output = "ERROR: unable to download video data: HTTP Error 403: Forbidden (https://r1.example.com/v?id=7)",
     .summary = "@http_403"},
    {.name = "a sign-in demand naming its video", .error_output = "ERROR: [youtube] a403b: Sign in to confirm your age",
     .summary = "@yt_signin"},
};

TEST(SummarizeYtdlpError, Cases)
{
    for (const auto& c : kSummaries) EXPECT_EQ(summarize_ytdlp_error(c.error_output), c.summary) << c.name;
}

TEST(ReadableMessage, IsValidTextWithoutControlCharacters)
{
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"a\x01" "b\x7f" "\tc\nd\re\x00" "f"s, "ab\tc\ndef"},
        {"\x1b[0;31mERROR:\x1b[0m boom", "ERROR: boom"},
        {"a\xc2\x85" "b\xc2\xa0" "c", "ab\u00a0c"},  // a C1 control goes, a no-break space stays
        {"caf\xe9 \xff", "caf\uFFFD \uFFFD"},
        {std::string(400, 'x'), std::string(400, 'x')},
    };
    for (const auto& [text, readable] : cases) EXPECT_EQ(readable_message(text), readable) << text;
}

TEST(ReadableMessage, ALongTextIsCutAtACharacterBoundary)
{
    std::string long_text;
    for (int i = 0; i < 1000; ++i) long_text += "\u00e9";  // two bytes each
    std::string cut;
    for (int i = 0; i < 399; ++i) cut += "\u00e9";
    EXPECT_EQ(readable_message(long_text), cut + "\u2026");
    EXPECT_EQ(summarize_ytdlp_error("ERROR: " + std::string(100'000, 'x') + "\n"), std::string(399, 'x') + "\u2026");
}

// Python's JSON writer, and so yt-dlp, writes NaN, Infinity and -Infinity as bare words: they
// stand for values that are not known.
struct AnswerCase {
    const char* name;
    const char* text;
    const char* parsed;  // serialized, or the failure text
};

constexpr AnswerCase kAnswers[] = {
    {.name = "not-a-number and infinities are missing values",
     .text = R"({"duration":NaN,"a":[Infinity,-Infinity, NaN ],"n":-1.5})",
     .parsed = R"({"duration":null,"a":[null,null,null],"n":-1.5E0})"},
    {.name = "the words inside texts stay",
     .text = R"({"t":"NaN \" Infinity","NaN":"-Infinity"})",
     .parsed = R"({"t":"NaN \" Infinity","NaN":"-Infinity"})"},
    {.name = "an error after a NaN names its place in the answer as written",
     .text = "{\"d\":NaN,\n  \"e\":[1,,2]}",
     .parsed = "syntax error at line 2 column 10"},
    {.name = "a word that only starts like one is no value", .text = R"({"d":NaNa})",
     .parsed = "syntax error at line 1 column 9"},
    // yt-dlp writes half an emoji when a title was cut inside one.
    {.name = "a lone high or low surrogate is U+FFFD; a pair stays",
     .text = R"({"t":"a\ud83d","u":"\udc00b\uD83D\uDE00","v":["\ud83d\ud83d\ude00"]})",
     .parsed = "{\"t\":\"a\uFFFD\",\"u\":\"\uFFFDb\U0001F600\",\"v\":[\"\uFFFD\U0001F600\"]}"},
    {.name = "an escaped backslash before u is no escape",
     .text = R"({"t":"\\ud83d"})", .parsed = R"({"t":"\\ud83d"})"},
    {.name = "an error after a lone surrogate names its place in the answer as written",
     .text = "{\"t\":\"\\ud83d\",\n \"e\":[1,,2]}",
     .parsed = "syntax error at line 2 column 9"},
};

TEST(ParseJsonAnswer, Cases)
{
    for (const auto& c : kAnswers) {
        const auto r = parse_json_answer(c.text);
        EXPECT_EQ(r ? boost::json::serialize(*r) : r.error().text, c.parsed) << c.name;
    }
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

    write_fake_tool(folders.tools, "yt-dlp", "echo 'WARNING: x' >&2; kill -SEGV $$");
    EXPECT_EQ(run({"-J"}).error().text, "@ytdlp_crashed|SIGSEGV");

    std::filesystem::remove(folders.tools / "yt-dlp");
    EXPECT_EQ(run({"-J"}).error().text, "@ytdlp_run|yt-dlp: No such file or directory");
}

// A lookup that never answers ends at its time limit, and its yt-dlp with it.
TEST_F(YtdlpJsonTest, AHangingLookupEndsAtItsLimit)
{
    const auto pid_file = root / "pid";
    write_fake_tool(folders.tools, "yt-dlp", "echo $$ > '" + pid_file.string() + "'; exec /bin/sleep 60");
    const auto r = test::run_sync([&] { return ytdlp_json(folders.tools, {"-J"}, std::chrono::milliseconds(300)); });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "@ytdlp_timeout");
    int pid = 0;
    std::ifstream(pid_file) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::process_gone_soon(pid));
}

}  // namespace
}  // namespace tunelift
