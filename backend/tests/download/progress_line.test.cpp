#include "download/progress_line.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tunelift {
namespace {

struct ProgressCase {
    const char* line;
    std::optional<Stage> stage;  // nullopt: no event
    float percent = 0;
    const char* speed = "";
    const char* eta = "";
};

const ProgressCase kCases[] = {
    {.line = "[PROG]  42.3%|  1.52MiB/s|00:07",
     .stage = Stage::downloading,
     .percent = 42.3f,
     .speed = "1.52MiB/s",
     .eta = "00:07"},
    {.line = "[PROG]100.0%|  3.40MiB/s|00:00", .stage = Stage::converting, .percent = 100},
    {.line = "[PROG]N/A%|x|y", .stage = Stage::downloading, .percent = 0, .speed = "x", .eta = "y"},
    {.line = "[PROG]55%", .stage = Stage::downloading, .percent = 55},
    {.line = "[PROG] 7.5 %% |a|b|c", .stage = Stage::downloading, .percent = 7.5f, .speed = "a", .eta = "b"},
    {.line = "\x1b[0;94m[PROG]\x1b[0m \x1b[0;32m 12.0%\x1b[0m|\x1b[0;32m1KiB/s\x1b[0m|00:01",
     .stage = Stage::downloading,
     .percent = 12,
     .speed = "1KiB/s",
     .eta = "00:01"},
    // A line that a terminal's erase-line code starts.
    {.line = "\x1b[2K\x1b[0;94m[PROG]\x1b[0m 33.0%|2KiB/s|00:02",
     .stage = Stage::downloading,
     .percent = 33,
     .speed = "2KiB/s",
     .eta = "00:02"},
    {.line = "[PROG]nan%|s|e", .stage = Stage::downloading, .percent = 0, .speed = "s", .eta = "e"},
    {.line = "[PROG]250%|s|e", .stage = Stage::converting, .percent = 100},
    {.line = "[download] 42.3% of 3MiB", .stage = std::nullopt},
    {.line = "[prog]42%|a|b", .stage = std::nullopt},
    {.line = "", .stage = std::nullopt},
};

TEST(ProgressLine, Cases)
{
    for (const auto& c : kCases) {
        const auto p = parse_progress_line("job-1", c.line);
        if (!c.stage) {
            EXPECT_FALSE(p) << c.line;
            continue;
        }
        ASSERT_TRUE(p) << c.line;
        EXPECT_EQ(p->stage, *c.stage) << c.line;
        EXPECT_EQ(p->percent, c.percent) << c.line;
        EXPECT_EQ(p->speed, c.speed) << c.line;
        EXPECT_EQ(p->eta, c.eta) << c.line;
        EXPECT_EQ(p->message, c.stage == Stage::downloading ? "@m_downloading" : "") << c.line;
    }
}

}  // namespace
}  // namespace tunelift
