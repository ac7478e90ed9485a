// What a download job makes of yt-dlp's error output and of the way its runs end.
#include "download/job.hpp"
#include "support/job_harness.hpp"
#include "util/text.hpp"

#include <boost/json/serialize.hpp>

namespace tunelift {
namespace {
using test::JobHarness;

using YtdlpOutputTest = JobHarness;

struct ClassifyCase {
    const char* name;
    const char* plan;
    std::size_t runs;
    const char* message;  // the final event's
};

// Links and video ids are names: a "403" or an "embed" inside one is no refusal and no failed embedding.
const ClassifyCase kClassified[] = {
    {.name = "a 403 inside a link climbs no ladder",
     .plan = R"([{"stderr":"ERROR: Unsupported URL: https://x.com/a/1403\n","exit":1}])",
     .runs = 1,
     .message = "@unsupported_link|Unsupported URL: https://x.com/a/1403"},
    {.name = "an embed link is no failed embedding",
     .plan = R"([{"stderr":"ERROR: [youtube] abc: Video unavailable. See https://www.youtube.com/embed/abc\n","exit":1}])",
     .runs = 1,
     .message = "@video_unavailable|[youtube] abc: Video unavailable. See https://www.youtube.com/embed/abc"},
    {.name = "a refusal beside a link still climbs it",
     .plan = R"([{"stderr":"ERROR: unable to download video data: HTTP Error 403: Forbidden https://r.example.com/v\n","exit":1}])",
     .runs = 5,
     .message = "@http_403|unable to download video data: HTTP Error 403: Forbidden https://r.example.com/v"},
};

TEST_F(YtdlpOutputTest, PatternsAreMatchedOnTheMessageWithoutItsLinks)
{
    int n = 0;
    for (const auto& c : kClassified) {
        plan(c.plan);
        const auto events = download("cls-" + std::to_string(n++), "https://www.youtube.com/watch?v=abc");
        EXPECT_EQ(events.back().at("stage").as_string(), "error") << c.name;
        EXPECT_EQ(events.back().at("message").as_string(), c.message) << c.name;
        EXPECT_EQ(runs().size(), c.runs) << c.name;
    }
}

// A crash is no silence: the signal that ended yt-dlp is what the user is told, whatever it printed.
TEST_F(YtdlpOutputTest, ACrashedRunIsReportedWithItsSignal)
{
    plan(R"([{"progress":["[PROG]  10.0%|1MiB/s|00:07"],"signal":11}])");
    auto events = download("crash-a", "https://example.com/a");
    EXPECT_EQ(events.back().at("stage").as_string(), "error");
    EXPECT_EQ(events.back().at("message").as_string(), "@ytdlp_crashed|SIGSEGV");
    EXPECT_EQ(runs().size(), 1u);

    write_fake_tool(folders.tools, "yt-dlp", "echo 'ERROR: [generic] a: Unable to extract title' >&2; kill -KILL $$");
    events = download("crash-b", "https://example.com/a");
    EXPECT_EQ(events.back().at("message").as_string(), "@ytdlp_crashed|SIGKILL");
}

bool is_valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto start = i;
        if (next_code_point(text, i) == 0xFFFD && text.substr(start, i - start) != "\uFFFD") return false;
    }
    return true;
}

// yt-dlp gone wrong: 100 MB of binary junk on standard error, then an error line of 10 MB. The
// message is a code with one short line of text as its detail.
TEST_F(YtdlpOutputTest, AFloodOfJunkOnStandardErrorEndsInAShortReadableMessage)
{
    // Every byte value but line feeds and digits, so that no pattern can match by chance.
    write_fake_tool(folders.tools, "yt-dlp",
                    "exec /usr/bin/python3 -c \"import sys\n"
                    "junk = bytes(b for b in range(256) if b not in b'0123456789\\n') * 4\n"
                    "for _ in range(100 * 1000): sys.stderr.buffer.write(junk + b'\\n')\n"
                    "sys.stderr.buffer.write(b'ERROR: ' + junk * 10 * 1000)\n"
                    "sys.exit(1)\"");
    const auto events = download("flood", "https://example.com/a");
    ASSERT_EQ(events.back().at("stage").as_string(), "error");
    const std::string whole(events.back().at("message").as_string());
    ASSERT_TRUE(whole.starts_with("@ytdlp_failed|")) << whole;
    const std::string message = whole.substr(whole.find('|') + 1);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < message.size(); ++chars) {
        const auto c = next_code_point(message, i);
        EXPECT_TRUE(c == '\t' || (c >= 0x20 && (c < 0x7F || c > 0x9F))) << "a control character " << static_cast<unsigned>(c);
    }
    EXPECT_LE(chars, 400u);
    EXPECT_GE(chars, 300u);  // the message is cut, not dropped
    EXPECT_TRUE(message.ends_with("\u2026")) << message;
    EXPECT_TRUE(is_valid_utf8(message));
}

}  // namespace
}  // namespace tunelift
