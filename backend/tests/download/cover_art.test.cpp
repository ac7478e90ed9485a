#include "download/cover_art.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {
using namespace std::string_literals;
using namespace std::string_view_literals;

// A YouTube thumbnail smaller than the largest is tried as maxresdefault first; any other address
// is tried as it is.
TEST(CoverArt, CandidatesTryYoutubesLargestFirst)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"https://i.ytimg.com/vi/abc/hqdefault.jpg",
         {"https://i.ytimg.com/vi/abc/maxresdefault.jpg", "https://i.ytimg.com/vi/abc/hqdefault.jpg"}},
        {"https://i.ytimg.com/vi/abc/maxresdefault.jpg", {"https://i.ytimg.com/vi/abc/maxresdefault.jpg"}},
        {"https://i.ytimg.com/vi_webp/abc/maxresdefault.webp", {"https://i.ytimg.com/vi_webp/abc/maxresdefault.webp"}},
        {"https://i.scdn.co/image/ab67616d0000b273", {"https://i.scdn.co/image/ab67616d0000b273"}},
        {"http://127.0.0.1:8080/vi/abc/hqdefault.jpg", {"http://127.0.0.1:8080/vi/abc/hqdefault.jpg"}},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(cover_candidates(address), expected) << address;
}

// The frame header after the segments before it: its size, and whether it is baseline (SOF0).
TEST(CoverArt, AJpegsSizeAndKindFromItsFrameHeader)
{
    const auto app0 = "\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"sv;
    const auto frame = [](char marker) { return "\xFF"s + marker + "\x00\x11\x08\x02\xD0\x05\x00\x03"s; };  // 1280x720
    const std::string soi = "\xFF\xD8";
    const auto baseline = jpeg_size(soi + std::string(app0) + frame('\xC0'));
    ASSERT_TRUE(baseline);
    EXPECT_EQ(baseline->width, 1280);
    EXPECT_EQ(baseline->height, 720);
    EXPECT_TRUE(baseline->baseline);
    const auto progressive = jpeg_size(soi + std::string(app0) + frame('\xC2'));
    ASSERT_TRUE(progressive);
    EXPECT_FALSE(progressive->baseline);

    const std::string refused[] = {
        soi + std::string(app0),                               // no frame
        soi + std::string(app0) + frame('\xC0').substr(0, 6),  // cut short
        soi + "\xFF\xDA\x00\x02"s + frame('\xC0'),             // the scan before any frame
        "\x89PNG\r\n\x1A\n"s + frame('\xC0'),                  // no JPEG
    };
    for (const auto& bytes : refused) EXPECT_FALSE(jpeg_size(bytes)) << bytes.size();
}

}  // namespace
}  // namespace tunelift
