#include "util/text.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

struct DecodeCase {
    const char* name;
    std::string_view bytes;
    std::string_view text;
};

// U+FFFD is "\xEF\xBF\xBD"; each maximal invalid subpart becomes one of them.
constexpr DecodeCase kDecodeCases[] = {
    {.name = "ascii", .bytes = "abc", .text = "abc"},
    {.name = "valid multibyte",
     .bytes = "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
     .text = "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {.name = "lone continuation", .bytes = "a\x80z", .text = "a\xEF\xBF\xBDz"},
    {.name = "latin-1 byte", .bytes = "caf\xE9", .text = "caf\xEF\xBF\xBD"},
    {.name = "truncated at end", .bytes = "x\xE2\x82", .text = "x\xEF\xBF\xBD"},
    {.name = "truncated before ascii", .bytes = "\xE2\x82z", .text = "\xEF\xBF\xBDz"},
    {.name = "overlong", .bytes = "\xC0\xAF", .text = "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {.name = "surrogate", .bytes = "\xED\xA0\x80", .text = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {.name = "above U+10FFFF", .bytes = "\xF4\x90\x80\x80", .text = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {.name = "nul kept", .bytes = std::string_view("a\0b", 3), .text = std::string_view("a\0b", 3)},
};

TEST(DecodeUtf8Lossy, ReplacesEachInvalidSubpart)
{
    // The bytes E2 82 begin a valid three-byte sequence, so cut short they give one mark. In ED A0
    // 80 the A0 may not follow ED, so each of the three bytes gives its own.
    for (const auto& c : kDecodeCases) EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text) << c.name;
}

TEST(TextHelpers, TrimFirstLineAndWords)
{
    EXPECT_EQ(trim(" \t2024.01.01\r\n"), "2024.01.01");
    EXPECT_EQ(trim(" \n "), "");
    EXPECT_EQ(first_line("one\ntwo"), "one");
    EXPECT_EQ(first_line("no newline"), "no newline");
    EXPECT_EQ(first_line(""), "");
    const auto words = split_words("  ffmpeg   version\t6.0-1 Copyright ");
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[2], "6.0-1");
    EXPECT_TRUE(split_words(" \t ").empty());
}

TEST(TextHelpers, WithoutControls)
{
    using namespace std::string_literals;
    EXPECT_EQ(without_controls("So\0ng\x01\x1f\x7f!"s), "Song!");
    // Carriage return and line feed each become a space, hence two before the last word.
    EXPECT_EQ(without_controls("one\ttwo\r\nthree"), "one two  three");  // white space parts words
    EXPECT_EQ(without_controls("caf\xC3\xA9 \xEF\xBF\xBD \xC2\x85"), "caf\xC3\xA9 \xEF\xBF\xBD \xC2\x85");  // only C0 and DEL
}

TEST(PercentEncode, IsByteWise)
{
    EXPECT_EQ(percent_encode("Rock & Roll ~_.-"), "Rock%20%26%20Roll%20~_.-");
    EXPECT_EQ(percent_encode("\xC3\xA9"), "%C3%A9");
}

TEST(TextHelpers, WithoutTerminalCodes)
{
    const std::pair<std::string_view, std::string_view> kCases[] = {
        {"\x1b[0;31mERROR:\x1b[0m boom", "ERROR: boom"},  // colours
        {"\x1b[2K\x1b[1G[PROG] 5%", "[PROG] 5%"},         // erasing the line, moving to its start
        {"a\x1b[?25lb", "ab"},                            // private parameters
        {"x\x1b[3\xC3\xA9m y", "x y"},                    // any bytes before the final character
        {"tail\x1b[0;3", "tail"},                         // unfinished: to the end
        {"lone \x1b escape", "lone \x1b escape"},         // no "[": not a sequence
    };
    for (const auto& [text, plain] : kCases) EXPECT_EQ(without_terminal_codes(text), plain) << text;
}

}  // namespace
}  // namespace tunelift
