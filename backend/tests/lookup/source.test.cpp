#include "lookup/source.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tunelift {
namespace {

struct SourceCase {
    const char* link;
    Source source;
};

constexpr SourceCase kCases[] = {
    {"https://open.spotify.com/intl-de/track/4uLU6hMCjMI75M1A2tKUQC?si=x", Source::spotify},
    {"https://spotify.link/AbCdEf", Source::spotify},
    {"HTTPS://OPEN.SPOTIFY.COM/TRACK/ABC", Source::spotify},
    {"https://www.tiktok.com/@user/video/123?ref=https://www.youtube.com/watch?v=x", Source::tiktok},
    {"https://music.youtube.com/watch?v=abc", Source::youtube},
    {"https://m.youtube.com/watch?v=abc", Source::youtube},
    {"https://YOUTU.BE/abc", Source::youtube},
    {"https://www.ti\xE2\x84\xAAtok.com/@u/video/1", Source::tiktok},  // Kelvin sign lower-cases to k
    {"https://soundcloud.com/a/b", Source::other},
    {"dQw4w9WgXcQ", Source::other},
    {"never gonna give you up", Source::other},
    // Only the host counts: a site named in the path or the query, or as part of another name, does not.
    {"https://www.youtube.com/watch?v=x&ref=open.spotify.com", Source::youtube},
    {"https://example.com/spotify.link/AbC", Source::other},
    {"https://notspotify.com/track/abc", Source::other},
    {"https://open.spotify.com.example.net/track/abc", Source::other},
    {"https://open.spotify.com@example.net/track/abc", Source::other},  // user name, not host
    {"https://mytiktok.com/@u/video/1", Source::other},
    {"https://example.com/youtu.be/abc", Source::other},
    // Host forms: port, user name, final dot, surrounding space, no scheme.
    {"https://user@www.youtube.com:443/watch?v=abc", Source::youtube},
    {"https://vm.tiktok.com./ZM123/", Source::tiktok},
    {"  https://youtu.be/abc \n", Source::youtube},
    {"youtube.com/watch?v=abc", Source::youtube},
    {"https://", Source::other},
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
