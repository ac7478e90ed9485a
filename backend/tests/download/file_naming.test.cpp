#include "download/file_naming.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

// Rows use designated initialisers, so their fields must follow this order. Title, artist and stem
// have no default: a row that leaves one out holds a null pointer there.
struct NameCase {
    const char* title;
    const char* artist;
    const char* album = "";
    NameTemplate tpl = NameTemplate::artist_title;
    bool spotify = false;
    const char* stem;
};

// The artist is not put in front again when the title already holds it, whatever the letter case,
// but Spotify titles are taken as they are: "A - Song" by "A" gives "A - A - Song". For Spotify,
// featured names also leave the artist list: "A, B, C" with "(feat. B & C)" keeps only "A", while
// a sole artist stays.
const NameCase kNames[] = {
    {.title = "Hello", .artist = "Band", .stem = "Band - Hello"},
    {.title = "Band - Hello", .artist = "Band", .stem = "Band - Hello"},
    {.title = "band hello", .artist = "Band", .stem = "band hello"},
    {.title = "Hello", .artist = "", .tpl = NameTemplate::title_artist, .stem = "Hello"},
    {.title = "Hello", .artist = "Band", .tpl = NameTemplate::title_artist, .stem = "Hello - Band"},
    {.title = "Title", .artist = "Artist", .album = "", .tpl = NameTemplate::artist_album_title, .stem = "Artist - Title"},
    {.title = " T ", .artist = " A ", .album = " L ", .tpl = NameTemplate::artist_album_title, .stem = "A - L - T"},
    {.title = "Hello", .artist = "Band", .tpl = NameTemplate::title, .stem = "Hello"},
    {.title = "What? / Why: *now*", .artist = "", .stem = "What Why now"},
    {.title = "<>:|?*", .artist = "", .stem = "audio"},
    {.title = "", .artist = "", .tpl = NameTemplate::artist_album_title, .stem = "audio"},
    {.title = "Song (feat. B & C)", .artist = "A, B, C", .spotify = true, .stem = "A - Song ft. B & C"},
    {.title = "Song (feat. B)", .artist = "A, B", .spotify = true, .stem = "A - Song ft. B"},
    {.title = "Song (feat. B)", .artist = "B", .spotify = true, .stem = "B - Song ft. B"},
    {.title = "Song [FT Bee]", .artist = "", .spotify = true, .stem = "Song ft. Bee"},
    {.title = "A - Song", .artist = "A", .spotify = true, .stem = "A - A - Song"},
    {.title = "Song (feat. B)", .artist = "A, B", .spotify = false, .stem = "A, B - Song (feat. B)"},
    {.title = "\u202Egnp.exe", .artist = "", .stem = "gnp.exe"},
    {.title = "\u200B\uFEFF\u2066", .artist = "", .stem = "audio"},
    {.title = "-x", .artist = "", .tpl = NameTemplate::title, .stem = "_-x"},
};

TEST(BuildFileName, Cases)
{
    for (const auto& c : kNames) {
        const TrackInfo t{.title = c.title, .artist = c.artist, .album = c.album};
        EXPECT_EQ(build_file_name(t, c.spotify, c.tpl), c.stem)
            << c.title << " / " << c.artist << " / " << to_text(kNameTemplateTexts, c.tpl);
    }
}

// The count is of pieces, not bytes: 150 copies of a three-byte character make 450 bytes.
std::string repeat(std::string_view piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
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
        {"a\tb\nc\xC2\x85"
         "d\xE3\x80\x80"
         "e\xC2\x9F"
         "f\x7Fg",
         "a b c d e f g"},
        {"  \xC3\x89t\xC3\xA9  \xE6\x97\xA5\xE6\x9C\xAC  ", "\xC3\x89t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        {std::string(119, 'a') + " b", std::string(119, 'a')},  // cut at 120, then the space goes
        {"", ""},
        // A Linux name holds 255 bytes: at most 200 here, cut between characters.
        {repeat("\xE6\x97\xA5", 150), repeat("\xE6\x97\xA5", 66)},         // 198 bytes, 66 characters
        {repeat("\xF0\x9F\x8E\xB5", 60), repeat("\xF0\x9F\x8E\xB5", 50)},  // 200 bytes
        {"a" + repeat("\xC3\xA9", 130), "a" + repeat("\xC3\xA9", 99)},     // a 201st byte would split a character
        // Hidden files and option-like names.
        {".hidden", "hidden"},
        {". . .x", "x"},
        {"...", ""},
        {"-rf", "_-rf"},
        {".-x", "_-x"},
        {"a -b", "a -b"},
        {"-" + std::string(130, 'x'), "_-" + std::string(118, 'x')},
        // Bidirectional overrides, marks and isolates, zero-width characters and the BOM are dropped.
        {"\u202Egnp.exe.mp3", "gnp.exe.mp3"},
        {"\uFEFFa\u200Bb\u200Cc\u200Dd\u2060e", "abcde"},
        {"\u202Ax\u202B\u202C\u202D \u2066y\u2067\u2068\u2069 \u200Ez\u200F\u061C", "x y z"},
        {"\u202E.\u202Dcon", "_con"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(sanitize_file_name(in), out) << in;
}

}  // namespace
}  // namespace tunelift
