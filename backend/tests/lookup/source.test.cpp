#include "lookup/source.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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
    // Only the host counts: a site named in the path or the query, or as part of another name, does not.
    {"https://www.youtube.com/watch?v=x&ref=open.spotify.com", "youtube"},
    {"https://example.com/spotify.link/AbC", "other"},
    {"https://notspotify.com/track/abc", "other"},
    {"https://open.spotify.com.example.net/track/abc", "other"},
    {"https://open.spotify.com@example.net/track/abc", "other"},  // user name, not host
    {"https://mytiktok.com/@u/video/1", "other"},
    {"https://example.com/youtu.be/abc", "other"},
    // Host forms: port, user name, final dot, surrounding space, no scheme.
    {"https://user@www.youtube.com:443/watch?v=abc", "youtube"},
    {"https://vm.tiktok.com./ZM123/", "tiktok"},
    {"  https://youtu.be/abc \n", "youtube"},
    {"youtube.com/watch?v=abc", "youtube"},
    {"https://", "other"},
};

TEST(ClassifySource, Cases)
{
    for (const auto& c : kCases) EXPECT_EQ(classify_source(c.link), c.source) << c.link;
}

// The table the interface's extractLinks runs too, so that both sides take the same texts for
// links: "HTTPS://YOUTU.BE/abc" is one, "httpie tutorial" is words.
TEST(AsLink, TheTableBothSidesShare)
{
    std::ifstream in(std::string(TUNELIFT_SHARED_TESTS_DIR) + "/links.json");
    const auto cases = boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {})).as_array();
    ASSERT_GT(cases.size(), 10u);
    for (const auto& c : cases) {
        const std::string text(c.at("text").as_string());
        const auto& link = c.at("link");
        const auto expected = link.is_null() ? std::nullopt : std::optional<std::string>(link.as_string());
        EXPECT_EQ(as_link(text), expected) << text;
    }
}

}  // namespace
}  // namespace tunelift
