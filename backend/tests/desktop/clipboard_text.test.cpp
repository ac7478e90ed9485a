#include "desktop/clipboard_text.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

using namespace std::string_view_literals;

struct PrefixCase {
    const char* name;
    std::string_view text;
    std::size_t max_bytes;
    std::string_view prefix;
};

const PrefixCase kPrefixes[] = {
    {"shorter than the bound", "https://youtu.be/abc  ", 64, "https://youtu.be/abc  "},
    {"exactly the bound", "https://youtu.be/abc", 20, "https://youtu.be/abc"},
    {"up to the first NUL", "copied \0hidden"sv, 64, "copied "},
    {"a NUL past the bound", "one two three\0x"sv, 8, "one two"},
    {"the bound between words", "https://youtu.be/abc rest of it", 20, "https://youtu.be/abc"},
    {"a link the bound cuts is left out", "see https://youtu.be/abcdef", 20, "see"},
    {"the last line break before the bound", "https://youtu.be/a\nhttps://youtu.be/bcdef", 30, "https://youtu.be/a"},
    {"one long word: whole characters", "\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9"},
    {"one long word of ASCII", "abcdefgh", 5, "abcde"},
    {"a four-byte character across the bound", "\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5", 6, "\xF0\x9F\x8E\xB5"},
    {"nothing whole fits", "\xF0\x9F\x8E\xB5", 2, ""},
    {"empty", "", 4, ""},
};

TEST(ClipboardText, PrefixRules)
{
    for (const auto& c : kPrefixes) EXPECT_EQ(clipboard_prefix(c.text, c.max_bytes), c.prefix) << c.name;
}

}  // namespace
}  // namespace tunelift
