#pragma once
// The titles of classical works as streaming services and uploaders write them ("Bach: Cello Suite
// No. 1 in G Major, BWV 1007: I. Prélude"): the catalogue numbers, the key and the movement say
// which piece it is, while the words around them are worded differently from one upload to the next.
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

struct CatalogueNumber {
    std::string catalogue;  // "bwv", "k" (also "KV"), "op" (also "Opus"), "no" (also "Nr."), "hob", "d", "rv", "hwv", "woo"
    std::string number;     // "1007", "331a"

    bool operator==(const CatalogueNumber&) const = default;
    auto operator<=>(const CatalogueNumber&) const = default;
};

struct CatalogueTitle {
    std::vector<CatalogueNumber> numbers;  // sorted, without repeats
    std::vector<std::string> keys;         // "g major", "e flat minor" ("G-Dur" is "g major"); sorted
    std::vector<int> movements;            // the movements' numerals ("I." is 1, "2." after a colon is 2); sorted
    std::string movement_name;             // the folded words after the first movement's numeral ("prelude")
    std::string rest;                      // the title without its numbers, keys and movement numerals, unfolded
    bool classical = false;                // a catalogue number other than "No.", or a key written "in G Major"
};

[[nodiscard]] CatalogueTitle catalogue_title(std::string_view title);

// Whether a video whose title is `video` (folded: `folded_video`) can be the piece the track's title
// names: none of its catalogue numbers, keys or movements differs from the track's, at least one
// number agrees when the track has any, and it names the track's movement when the track has one.
// Another movement ("II. Allemande") or another work number ("No. 2") never is.
[[nodiscard]] bool same_piece(const CatalogueTitle& track, const CatalogueTitle& video, std::string_view folded_video);

}  // namespace tunelift
