#include "download/id3v1.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

std::string times(std::string_view text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

struct TextCase {
    const char* name;
    std::string utf8;
    std::string latin1;  // the field's bytes
};

const TextCase kTexts[] = {
    {"Latin-1 letters stay one byte each", "Beyoncé", "Beyonc\xE9"},
    {"Vietnamese: letters outside Latin-1 lose their marks, the others keep them", "Sơn Tùng M-TP", "Son T\xF9ng M-TP"},
    {"Vietnamese đ", "Đen Vâu", "Den V\xE2u"},
    {"Han romanised, without tone marks", "米津玄師", "mi jin xuan shi"},
    {"kana", "ひらがなカタカナ", "hiraganakatakana"},
    {"Hangul", "방탄소년단", "bangtansonyeondan"},
    {"Cyrillic, with its dash", "Кино – Группа крови", "Kino - Gruppa krovi"},
    {"typographic punctuation", "“Quoted” — dash…", "\"Quoted\" - dash..."},
    {"an accent given as a combining mark", "Beyonce\xCC\x81", "Beyonc\xE9"},
    {"an emoji is dropped", "Song 🔥", "Song"},
    {"a symbol without a Latin-1 form is dropped", "ABBA™ Gold", "ABBA Gold"},
    {"nothing readable is left", "🔥🔥", ""},
    {"controls become one space", "A\tB\n\nC", "A B C"},
    {"cut at 30 characters, one byte each", "É" + times("é", 30), "\xC9" + times("\xE9", 29)},
    {"a romanised title is cut too, its trailing space trimmed", "東京事変 - 群青日和 (Gunjou Biyori)",
     "dong jing shi bian - qun qing"},
    {"empty", "", ""},
};

TEST(Id3v1, TextsAsLatin1Fields)
{
    for (const auto& c : kTexts) {
        const auto field = id3v1_text(c.utf8, 30);
        EXPECT_EQ(field, c.latin1) << c.name;
        // The text may be shorter than the field; filling it up with zeros is left to the record.
        EXPECT_LE(field.size(), 30u) << c.name;
    }
}

}  // namespace
}  // namespace tunelift
