#include "lookup/text_match.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

struct FoldCase {
    const char* text;
    const char* folded;
};

TEST(TextMatch, FoldText)
{
    // An apostrophe vanishes while a hyphen becomes a space, so Don’t gives dont but M-TP gives m
    // tp. Runs of separators shrink to one space and none stay at the ends, which is why dots and
    // spaces alone fold to nothing.
    const FoldCase cases[] = {
        {"Beyoncé", "beyonce"},
        {"BEYONCE", "beyonce"},
        {"Don’t Stop Me Now", "dont stop me now"},
        {"ROSALÍA – DESPECHÁ", "rosalia despecha"},
        {"Sơn Tùng M-TP", "son tung m tp"},
        {"Ｆｕｌｌｗｉｄｔｈ", "fullwidth"},
        {"Straße", "strasse"},
        {"  ...  ", ""},
        {"夜に駆ける", "yeni qukeru"},  // two titles in one script fold alike
    };
    for (const auto& c : cases) EXPECT_EQ(fold_text(c.text), c.folded) << c.text;
}

struct CleanCase {
    const char* title;
    const char* whole;
    // In each row these, joined by single spaces, give whole; a change to the splitting has to
    // keep both in step.
    std::vector<std::string> pieces;
};

TEST(TextMatch, CleanTitle)
{
    const CleanCase cases[] = {
        {"Adele - Hello (Official Music Video)", "adele hello", {"adele", "hello"}},
        {"Hello [Official Audio] [HD]", "hello", {"hello"}},
        {"Hey Jude - Remastered 2015", "hey jude", {"hey jude"}},
        {"Hotel California (2013 Remaster)", "hotel california", {"hotel california"}},
        {"Stay (with Justin Bieber)", "stay", {"stay"}},
        {"Levitating (feat. DaBaby)", "levitating", {"levitating"}},
        {"Calvin Harris - This Is What You Came For (Official Video) ft. Rihanna",
         "calvin harris this is what you came for",
         {"calvin harris", "this is what you came for"}},
        {"Let It Go - From \"Frozen\"/Soundtrack Version", "let it go", {"let it go"}},
        {"Hello (Live at the NRJ Awards)", "hello live at the nrj awards", {"hello live at the nrj awards"}},
        {"Hello (Acoustic)", "hello acoustic", {"hello acoustic"}},
        {"Love Story (Taylor's Version)", "love story taylors version", {"love story taylors version"}},
        {"米津玄師 MV「Lemon」", "mi jin xuan shi lemon", {"mi jin xuan shi", "lemon"}},
        {"【MV】YOASOBI「夜に駆ける」", "yoasobi yeni qukeru", {"yoasobi", "yeni qukeru"}},
        {"SƠN TÙNG M-TP | HÃY TRAO CHO ANH ft. Snoop Dogg | Official MV",
         "son tung m tp hay trao cho anh",
         {"son tung m tp", "hay trao cho anh"}},
        {"DESPECHÁ - Rosalía (Letra/Lyrics)", "despecha rosalia", {"despecha", "rosalia"}},
        {"Adele Hello Official Video HD", "adele hello", {"adele hello"}},
        {"Video Games", "video games", {"video games"}},
        {"Music", "music", {"music"}},
        {"Cupid - Twin Ver.", "cupid twin ver", {"cupid", "twin ver"}},
        {"BTS (방탄소년단) 'Dynamite' Official MV", "bts bangtansonyeondan dynamite", {"bts bangtansonyeondan", "dynamite"}},
        {"Don't Stop 'Til You Get Enough", "dont stop til you get enough", {"dont stop til you get enough"}},
        {"[MV] IU(아이유) _ Through the Night(밤편지)",
         "iu aiyu through the night bampyeonji",
         {"iu aiyu", "through the night bampyeonji"}},
    };
    for (const auto& c : cases) {
        const auto clean = clean_title(c.title);
        EXPECT_EQ(clean.whole, c.whole) << c.title;
        EXPECT_EQ(clean.pieces, c.pieces) << c.title;
    }
}

struct VersionCase {
    const char* title;
    // Order counts in the comparison, and it is alphabetical rather than the title's: Sped Up +
    // Reverb expects reverb before sped up.
    std::vector<std::string> words;
};

TEST(TextMatch, VersionWordsAreWholeWords)
{
    // Variants are reported under one word: 10 hours gives hour and En Vivo gives live. Alive and
    // Recovery guard against matching live and cover inside longer words, and Radio Edit gives
    // nothing although edit without radio does.
    const VersionCase cases[] = {
        {"Alive", {}},
        {"Adele - Hello (Live at the NRJ Awards)", {"live"}},
        {"Hello - En Vivo", {"live"}},
        {"Bad Romance | Karaoke Version", {"karaoke"}},
        {"Heat Waves (Sped Up + Reverb)", {"reverb", "sped up"}},
        {"Ocean Eyes (1 Hour Loop)", {"hour", "loop"}},
        {"ocean eyes 10 hours", {"hour"}},
        {"Recovery", {}},
        {"Say You Won't Let Go (Piano Cover)", {"cover", "piano"}},
        {"Heat Waves (Radio Edit)", {}},
        {"heat waves edit audio", {"edit"}},
        {"Lemon / 米津玄師 (Cover) 歌ってみた", {"cover"}},
        {"Remixed Feelings", {}},
        {"Song (8D Audio)", {"8d"}},
        {"Bass Boosted", {"bass boosted"}},
    };
    for (const auto& c : cases) EXPECT_EQ(version_words(fold_text(c.title)), c.words) << c.title;
}

TEST(TextMatch, Similarity)
{
    EXPECT_DOUBLE_EQ(similarity("hello", "hello"), 1.0);
    EXPECT_DOUBLE_EQ(similarity("hello", "hallo"), 0.8);
    // Eight added characters over the longer length of 12 leave 4/12, just as one changed letter
    // in five gives 0.8 above.
    EXPECT_DOUBLE_EQ(similarity("stay", "stay with me"), 4.0 / 12.0);
    EXPECT_DOUBLE_EQ(similarity("", "hello"), 0.0);
    // Two empty texts score 0, not 1, so titles that fold to nothing do not count as a match.
    EXPECT_DOUBLE_EQ(similarity("", ""), 0.0);
}

struct TitleCase {
    const char* track;
    const char* video;
    // Artist names, already folded, that may stand in the video title without lowering the score.
    std::vector<std::string> names;
    double at_least;
    // Exclusive bound, while at_least is inclusive; a perfect score is therefore written as 1.0
    // and 1.01.
    double below;
};

TEST(TextMatch, TitleSimilarity)
{
    // With sam smith set aside, Stay faces stay with me and gets about 0.33, under the 0.5 limit.
    // Lemon against Lemonade shares 5 of 8 characters, 0.625, hence the looser 0.7.
    const TitleCase cases[] = {
        {"Hello", "Adele - Hello (Official Music Video)", {"adele"}, 1.0, 1.01},
        {"Hello", "Hello - Adele (Lyrics)", {}, 1.0, 1.01},
        {"Hello", "Adele Hello Lyrics", {"adele"}, 1.0, 1.01},
        {"Beyoncé - Halo", "BEYONCE - HALO", {}, 1.0, 1.01},
        {"Lemon", "米津玄師 MV「Lemon」", {"mi jin xuan shi"}, 1.0, 1.01},
        {"Stay", "Sam Smith - Stay With Me (Official Video)", {"rihanna", "sam smith"}, 0.0, 0.5},
        {"Hello", "Adele - Hello (Live at the NRJ Awards)", {"adele"}, 0.0, 0.5},
        {"Lemon", "Lemonade", {}, 0.0, 0.7},
        {"", "Hello", {}, 0.0, 0.01},
    };
    for (const auto& c : cases) {
        const auto s = title_similarity(c.track, c.video, c.names);
        EXPECT_GE(s, c.at_least) << c.track << " / " << c.video;
        EXPECT_LT(s, c.below) << c.track << " / " << c.video;
    }
}

TEST(TextMatch, OtherScripts)
{
    EXPECT_TRUE(has_other_script("米津玄師"));
    // One foreign character is enough, even beside Latin text; accents, digits and punctuation
    // below are not.
    EXPECT_TRUE(has_other_script("아이유 IU"));
    EXPECT_FALSE(has_other_script("Beyoncé"));
    EXPECT_FALSE(has_other_script("Sơn Tùng M-TP & 2 friends!"));
    EXPECT_EQ(fold_text(latin_part("Kenshi Yonezu 米津玄師")), "kenshi yonezu");
}

}  // namespace
}  // namespace tunelift
