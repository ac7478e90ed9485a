#include "download/cover_picture.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {
using namespace std::string_view_literals;

TEST(CoverPicture, OnlyAJpegPngOrWebpSignatureIsAPicture)
{
    struct Case {
        std::string_view head;
        PictureFormat format;
    };
    constexpr Case kPictures[] = {
        {.head = "\xFF\xD8\xFF\xE0\0\x10JFIF"sv, .format = PictureFormat::jpeg},
        {.head = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, .format = PictureFormat::png},
        {.head = "RIFF\x24\x10\0\0WEBPVP8 "sv, .format = PictureFormat::webp},
    };
    for (const auto& c : kPictures) EXPECT_EQ(picture_format(c.head), c.format) << picture_extension(c.format);

    constexpr std::string_view kRefused[] = {
        "#EXTM3U\n#EXT-X-TARGETDURATION:10\n",  // a playlist ffmpeg would follow
        "<!doctype html><html>",                // a page in place of the picture
        "RIFF\x24\x10\0\0WAVEfmt "sv,           // RIFF, but sound
        "RIFF\x24\x10\0\0WEB"sv,                // cut short
        "\x89PNG"sv,                            // a PNG signature's start only
        "\xFF\xD8"sv,
        "GIF89a",
        "",
    };
    for (const auto head : kRefused) EXPECT_EQ(picture_format(head), std::nullopt) << head;
}

}  // namespace
}  // namespace tunelift
