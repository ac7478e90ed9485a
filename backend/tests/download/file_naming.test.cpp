#include "download/file_naming.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

struct NameCase {
    const char* title;
    const char* artist;
    const char* album = "";
    const char* tpl = "artist-title";
    bool spotify = false;
    const char* stem;
};

const NameCase kNames[] = {
    {.title = "Hello", .artist = "Band", .stem = "Band - Hello"},
    {.title = "Band - Hello", .artist = "Band", .stem = "Band - Hello"},
    {.title = "band hello", .artist = "Band", .stem = "band hello"},
    {.title = "Hello", .artist = "", .tpl = "title-artist", .stem = "Hello"},
    {.title = "Hello", .artist = "Band", .tpl = "title-artist", .stem = "Hello - Band"},
    {.title = "Title", .artist = "Artist", .album = "", .tpl = "artist-album-title", .stem = "Artist - Title"},
    {.title = " T ", .artist = " A ", .album = " L ", .tpl = "artist-album-title", .stem = "A - L - T"},
    {.title = "Hello", .artist = "Band", .tpl = "title", .stem = "Hello"},
    {.title = "Hello", .artist = "Band", .tpl = "Title", .stem = "Band - Hello"},
    {.title = "What? / Why: *now*", .artist = "", .stem = "What Why now"},
    {.title = "<>:|?*", .artist = "", .stem = "audio"},
    {.title = "", .artist = "", .tpl = "artist-album-title", .stem = "audio"},
    {.title = "Song (feat. B & C)", .artist = "A, B, C", .spotify = true, .stem = "A - Song ft. B & C"},
    {.title = "Song (feat. B)", .artist = "A, B", .spotify = true, .stem = "A - Song ft. B"},
    {.title = "Song (feat. B)", .artist = "B", .spotify = true, .stem = "B - Song ft. B"},
    {.title = "Song [FT Bee]", .artist = "", .spotify = true, .stem = "Song ft. Bee"},
    {.title = "A - Song", .artist = "A", .spotify = true, .stem = "A - A - Song"},
    {.title = "Song (feat. B)", .artist = "A, B", .spotify = false, .stem = "A, B - Song (feat. B)"},
};

TEST(BuildFileName, Cases)
{
    for (const auto& c : kNames) {
        const TrackInfo t{.title = c.title, .artist = c.artist, .album = c.album};
        EXPECT_EQ(build_file_name(t, c.spotify, c.tpl), c.stem) << c.title << " / " << c.artist << " / " << c.tpl;
    }
}

TEST(SanitizeFileName, Cases)
{
    const std::pair<std::string, std::string> cases[] = {
        {std::string(150, 'x'), std::string(120, 'x')},
        {"Tracks...", "Tracks"},
        {"con", "_con"},
        {"COM1", "_COM1"},
        {"COM10", "COM10"},
        {"lpt9. ", "_lpt9"},
        {"100% pure", "100 pure"},
        {"a\tb\nc\xC2\x85" "d\xE3\x80\x80" "e\xC2\x9F" "f\x7Fg", "a b c d e f g"},
        {"  \xC3\x89t\xC3\xA9  \xE6\x97\xA5\xE6\x9C\xAC  ", "\xC3\x89t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        {std::string(119, 'a') + " b", std::string(119, 'a')},  // cut at 120, then the space goes
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(sanitize_file_name(in), out) << in;
    // 120 characters, not bytes.
    std::string wide;
    for (int i = 0; i < 130; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(sanitize_file_name(wide).size(), 240u);
}

}  // namespace
}  // namespace tunelift
