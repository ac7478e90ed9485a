#include "lookup/source.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

struct SourceCase {
    const char* link;
    const char* source;
};

constexpr SourceCase kCases[] = {
    {"https://open.spotify.com/intl-de/track/4uLU6hMCjMI75M1A2tKUQC?si=x", "spotify"},
    {"https://spotify.link/AbCdEf", "spotify"},
    {"HTTPS://OPEN.SPOTIFY.COM/TRACK/ABC", "spotify"},
    {"https://www.tiktok.com/@user/video/123?ref=https://www.youtube.com/watch?v=x", "tiktok"},
    {"https://music.youtube.com/watch?v=abc", "youtube"},
    {"https://m.youtube.com/watch?v=abc", "youtube"},
    {"https://YOUTU.BE/abc", "youtube"},
    {"https://www.ti\xE2\x84\xAAtok.com/@u/video/1", "tiktok"},  // Kelvin sign lower-cases to k
    {"https://soundcloud.com/a/b", "other"},
    {"dQw4w9WgXcQ", "other"},
    {"never gonna give you up", "other"},
};

TEST(ClassifySource, Cases)
{
    for (const auto& c : kCases) EXPECT_EQ(classify_source(c.link), c.source) << c.link;
}

}  // namespace
}  // namespace tunelift
