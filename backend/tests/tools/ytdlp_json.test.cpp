#include "tools/ytdlp_json.hpp"
#include "support/fake_ytdlp.hpp"

#include <boost/json/serialize.hpp>

#include <fstream>

namespace tunelift {
namespace {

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
    {.name = "a word that only starts like one is no value", .text = R"({"d":NaNa})", .parsed = "syntax error at line 1 column 9"},
    // yt-dlp writes half an emoji when a title was cut inside one.
    {.name = "a lone high or low surrogate is U+FFFD; a pair stays",
     .text = R"({"t":"a\ud83d","u":"\udc00b\uD83D\uDE00","v":["\ud83d\ud83d\ude00"]})",
     .parsed = "{\"t\":\"a\uFFFD\",\"u\":\"\uFFFDb\U0001F600\",\"v\":[\"\uFFFD\U0001F600\"]}"},
    {.name = "an escaped backslash before u is no escape", .text = R"({"t":"\\ud83d"})", .parsed = R"({"t":"\\ud83d"})"},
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
    // One argument per line: the two spaces inside the last one show that it was neither split nor
    // squeezed.
    EXPECT_EQ(recorded_args(), "-J\n--flat-playlist\nytsearch10:two  words\n");
}

TEST_F(YtdlpJsonTest, FailuresBecomeOneText)
{
    fake_ytdlp("", "WARNING: x\nERROR: [generic] Unsupported URL: http://a\n", 1);
    EXPECT_EQ(run({"-J"}).error().text, "@unsupported_link|[generic] Unsupported URL: http://a");

    fake_ytdlp("{\"a\":\n  [1,,2]}");
    EXPECT_EQ(run({"-J"}).error().text, "syntax error at line 2 column 6");

    fake_ytdlp("");
    EXPECT_TRUE(run({"-J"}).error().text.starts_with("incomplete JSON")) << run({"-J"}).error().text;

    // The shell kills itself, so the run ends by a signal rather than an exit code, and the
    // signal's name wins over the warning on stderr.
    write_fake_tool(folders.tools, "yt-dlp", "echo 'WARNING: x' >&2; kill -SEGV $$");
    EXPECT_EQ(run({"-J"}).error().text, "@ytdlp_crashed|SIGSEGV");

    std::filesystem::remove(folders.tools / "yt-dlp");
    EXPECT_EQ(run({"-J"}).error().text, "@ytdlp_run|yt-dlp: No such file or directory");
}

// A lookup that never answers ends at its time limit, and its yt-dlp with it.
TEST_F(YtdlpJsonTest, AHangingLookupEndsAtItsLimit)
{
    const auto pid_file = root / "pid";
    // exec keeps the shell's pid for sleep, so the pid in the file is that of the process the time
    // limit has to end.
    write_fake_tool(folders.tools, "yt-dlp", "echo $$ > '" + pid_file.string() + "'; exec /bin/sleep 60");
    const auto r = test::run_sync([&] { return ytdlp_json(folders.tools, {"-J"}, std::chrono::milliseconds(300)); });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "@ytdlp_timeout");
    int pid = 0;
    std::ifstream(pid_file) >> pid;
    // A missing or empty pid file leaves 0, which names no single process to look for.
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::process_gone_soon(pid));
}

}  // namespace
}  // namespace tunelift
