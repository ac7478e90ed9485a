#include "download/id3v1.hpp"
#include "support/sandbox.hpp"

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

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
        EXPECT_LE(field.size(), 30u) << c.name;
    }
}

TEST(Id3v1, TheRecordsLayout)
{
    const auto record = id3v1_record({.title = "Beyoncé", .artist = "米津玄師", .album = "Ünïcödé", .year = "2021-05-03"});
    const std::string_view r(record.data(), record.size());
    EXPECT_EQ(r.substr(0, 3), "TAG");
    EXPECT_EQ(r.substr(3, 30), std::string("Beyonc\xE9") + std::string(23, '\0'));
    EXPECT_EQ(r.substr(33, 30), "mi jin xuan shi" + std::string(15, '\0'));
    EXPECT_EQ(r.substr(63, 30), std::string("\xDCn\xEF"
                                            "c\xF6"
                                            "d\xE9") +
                                    std::string(23, '\0'));
    EXPECT_EQ(r.substr(93, 4), "2021");
    EXPECT_EQ(r.substr(97, 30), std::string(30, '\0'));  // no comment
    EXPECT_EQ(static_cast<unsigned char>(r[127]), 255);  // no genre

    // A year that does not start with four digits is left out.
    for (const char* year : {"", "21", "c. 1990", "１９９０"}) {
        const auto without = id3v1_record({.title = "T", .year = year});
        EXPECT_EQ(std::string_view(without.data() + 93, 4), std::string(4, '\0')) << year;
    }
}

using Id3v1File = test::Sandbox;

// The record goes after the audio, or over the record a file already ends with: never two.
TEST_F(Id3v1File, AppendedOrReplacedNeverDoubled)
{
    const std::string audio(1000, '\xAA');
    const fs::path mp3 = root / "a.mp3";
    std::ofstream(mp3, std::ios::binary) << audio;
    ASSERT_TRUE(write_id3v1(mp3, {.title = "First"}));
    ASSERT_TRUE(write_id3v1(mp3, {.title = "Second"}));
    const auto file = test::read_file(mp3);
    ASSERT_EQ(file.size(), audio.size() + kId3v1Size);
    EXPECT_EQ(file.substr(0, audio.size()), audio);
    const auto record = id3v1_record({.title = "Second"});
    EXPECT_EQ(file.substr(audio.size()), std::string(record.data(), record.size()));

    // A file shorter than a record gets one after it.
    std::ofstream(mp3, std::ios::binary) << "ID3";
    ASSERT_TRUE(write_id3v1(mp3, {.title = "T"}));
    EXPECT_EQ(test::read_file(mp3).size(), 3 + kId3v1Size);

    EXPECT_FALSE(write_id3v1(root / "missing.mp3", {.title = "T"}));
    EXPECT_FALSE(fs::exists(root / "missing.mp3"));
}

}  // namespace
}  // namespace tunelift
