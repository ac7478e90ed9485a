#include "lookup/catalogue_title.hpp"

#include "lookup/text_match.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

struct ReadCase {
    const char* title;
    std::vector<CatalogueNumber> numbers;
    std::vector<std::string> keys;
    std::vector<int> movements;
    const char* movement_name;
    bool classical;
};

TEST(CatalogueTitle, ReadsNumbersKeysAndMovements)
{
    const ReadCase cases[] = {
        {.title = "Bach: Cello Suite No. 1 in G Major, BWV 1007: I. Prélude",
         .numbers = {{"bwv", "1007"}, {"no", "1"}},
         .keys = {"g major"},
         .movements = {1},
         .movement_name = "prelude",
         .classical = true},
        {.title = "Piano Sonata No.14 in C-sharp minor, Op.27/2 \"Moonlight\": III. Presto agitato",
         .numbers = {{"no", "14"}, {"op", "27"}},
         .keys = {"c sharp minor"},
         .movements = {3},
         .movement_name = "presto agitato",
         .classical = true},
        {.title = "Sinfonie Nr. 5 c-Moll, Op. 67: 1. Allegro con brio",
         .numbers = {{"no", "5"}, {"op", "67"}},
         .keys = {"c minor"},
         .movements = {1},
         .movement_name = "allegro con brio",
         .classical = true},
        {.title = "Mozart - Rondo alla turca KV331 (Piano Sonata No. 11)",
         .numbers = {{"k", "331"}, {"no", "11"}},
         .keys = {},
         .movements = {},
         .movement_name = "",
         .classical = true},
        {.title = "Yo-Yo Ma - Bach: Cello Suite No. 1 in G Major, Prelude (Official Video)",
         .numbers = {{"no", "1"}},
         .keys = {"g major"},
         .movements = {},
         .movement_name = "",
         .classical = true},
        // Not classical: a number alone, a key not written "in …", a pronoun that looks like a numeral.
        {.title = "Mambo No. 5 (A Little Bit of...)",
         .numbers = {{"no", "5"}},
         .keys = {},
         .movements = {},
         .movement_name = "",
         .classical = false},
        {.title = "A Minor Incident", .numbers = {}, .keys = {"a minor"}, .movements = {}, .movement_name = "", .classical = false},
        {.title = "When I. Was Young",
         .numbers = {},
         .keys = {},
         .movements = {1},
         .movement_name = "was young",
         .classical = false},
    };
    for (const auto& c : cases) {
        const auto t = catalogue_title(c.title);
        EXPECT_EQ(t.numbers, c.numbers) << c.title;
        EXPECT_EQ(t.keys, c.keys) << c.title;
        EXPECT_EQ(t.movements, c.movements) << c.title;
        EXPECT_EQ(t.movement_name, c.movement_name) << c.title;
        EXPECT_EQ(t.classical, c.classical) << c.title;
    }
}

TEST(CatalogueTitle, TheRestKeepsTheWordsAroundTheNumbers)
{
    EXPECT_EQ(clean_title(catalogue_title("Bach: Cello Suite No. 1 in G Major, BWV 1007: I. Prélude").rest).whole,
              "bach cello suite prelude");
    EXPECT_EQ(clean_title(catalogue_title("Yo-Yo Ma - Bach: Cello Suite No. 1 in G Major, Prelude (Official Video)").rest).pieces,
              (std::vector<std::string>{"yo yo ma", "bach cello suite prelude"}));
}

struct PieceCase {
    const char* video;
    bool same;
};

TEST(CatalogueTitle, SamePieceOnlyForTheSameWorkAndMovement)
{
    const auto track = catalogue_title("Bach: Cello Suite No. 1 in G Major, BWV 1007: I. Prélude");
    const PieceCase cases[] = {
        {"Bach: Cello Suite No. 1 in G Major, BWV 1007: I. Prélude", true},
        {"Yo-Yo Ma - Bach: Cello Suite No. 1 in G Major, Prelude (Official Video)", true},
        {"Cello Suite BWV1007 - Prelude", true},
        {"Bach: Cello Suite No. 1 in G Major, BWV 1007: II. Allemande", false},
        {"Yo-Yo Ma - Bach: Cello Suite No. 1 in G Major, Allemande", false},
        {"Bach: Cello Suite No. 2 in D Minor, BWV 1008: I. Prélude", false},
        {"Yo-Yo Ma - Bach: Cello Suite No. 2, Prelude", false},
        {"Bach - Cello Suite in G Major, BWV 1008: Prelude", false},
        {"Bach: Cello Suite No. 1 in D Minor: Prelude", false},  // a key of its own
        {"Bach - Cello Suite Prelude", false},                   // no number to agree on
        {"Bach: Cello Suite No. 1, BWV 1007: I. Prélude, II. Allemande, III. Courante", false},
    };
    for (const auto& c : cases) EXPECT_EQ(same_piece(track, catalogue_title(c.video), fold_text(c.video)), c.same) << c.video;
}

}  // namespace
}  // namespace tunelift
