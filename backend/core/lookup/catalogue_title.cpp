#include "lookup/catalogue_title.hpp"

#include "lookup/text_match.hpp"
#include "util/transliterate.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace tunelift {
namespace {

// Latin letters without accents, case and punctuation kept: "Nº 1" is "No 1", "Prélude" "Prelude".
constexpr std::string_view kLatinTransform = "NFKC; Any-Latin; Latin-ASCII";

// "BWV 1007", "BWV1007", "K. 331", "KV 331", "Op. 27", "No. 1", "Nr. 2", "Hob. 16", "D. 960", "RV 269".
const re2::RE2& number_pattern()
{
    static const re2::RE2 re(R"re((?i)\b(bwv|kv|k|opus|op|nr|no|hob|d|rv|hwv|woo)\.?\s*(\d+[a-z]?)\b)re");
    return re;
}

// "in G Major", "E-flat minor", "G-Dur".
const re2::RE2& key_pattern()
{
    static const re2::RE2 re(R"re((?i)\b(in\s+)?([a-g])(?:[\s-]*(flat|sharp))?[\s-]+(major|minor|dur|moll)\b)re");
    return re;
}

// A movement's numeral: "I. Prélude", "IV. Finale", or "2. Allemande" after a colon. Upper-case
// Roman numerals only, so that a word such as "i." is no movement.
const re2::RE2& movement_pattern()
{
    static const re2::RE2 re(
        R"re((?:^|[\s:;,(\[])(XV|XIV|XIII|XII|XI|IX|X|VIII|VII|VI|IV|V|III|II|I)\.(?:\s|$)|:\s*(\d{1,2})\.(?:\s|$))re");
    return re;
}

int roman_value(std::string_view numeral)
{
    constexpr std::array<std::string_view, 15> kNumerals = {"I",  "II", "III", "IV",  "V",    "VI",  "VII", "VIII",
                                                            "IX", "X",  "XI",  "XII", "XIII", "XIV", "XV"};
    const auto at = std::ranges::find(kNumerals, numeral);
    return at == kNumerals.end() ? 0 : static_cast<int>(at - kNumerals.begin()) + 1;
}

std::string canonical_catalogue(std::string name)
{
    name = fold_text(name);
    if (name == "kv") return "k";
    if (name == "opus") return "op";
    if (name == "nr") return "no";
    return name;
}

template <class T>
void sort_unique(std::vector<T>& v)
{
    std::ranges::sort(v);
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

CatalogueTitle catalogue_title(std::string_view title)
{
    CatalogueTitle out;
    const auto text = transliterate(kLatinTransform, title);

    re2::StringPiece input(text);
    std::string catalogue, number;
    while (re2::RE2::FindAndConsume(&input, number_pattern(), &catalogue, &number)) {
        out.numbers.push_back({canonical_catalogue(catalogue), fold_text(number)});
        out.classical = out.classical || out.numbers.back().catalogue != "no";
    }
    sort_unique(out.numbers);

    input = re2::StringPiece(text);
    std::string in, letter, accidental, mode;
    while (re2::RE2::FindAndConsume(&input, key_pattern(), &in, &letter, &accidental, &mode)) {
        mode = fold_text(mode);
        mode = mode == "dur" ? "major" : mode == "moll" ? "minor" : mode;
        out.keys.push_back(fold_text(letter + " " + accidental + " " + mode));
        out.classical = out.classical || !in.empty();
    }
    sort_unique(out.keys);

    const re2::StringPiece whole(text);
    std::array<re2::StringPiece, 3> groups;
    for (std::size_t at = 0;
         at < text.size() && movement_pattern().Match(whole, at, text.size(), re2::RE2::UNANCHORED, groups.data(), 3);) {
        const auto numeral = !groups[1].empty() ? groups[1] : groups[2];
        const int value = !groups[1].empty() ? roman_value(std::string_view(numeral.data(), numeral.size()))
                                             : std::stoi(std::string(numeral.data(), numeral.size()));
        const auto end = static_cast<std::size_t>(numeral.data() + numeral.size() - text.data()) + 1;  // past the dot
        if (out.movements.empty()) {
            const auto pieces = clean_title(std::string_view(text).substr(end)).pieces;
            if (!pieces.empty()) out.movement_name = pieces.front();
        }
        out.movements.push_back(value);
        at = end;
    }
    sort_unique(out.movements);

    out.rest = text;
    re2::RE2::GlobalReplace(&out.rest, number_pattern(), " ");
    re2::RE2::GlobalReplace(&out.rest, key_pattern(), " ");
    re2::RE2::GlobalReplace(&out.rest, movement_pattern(), " ");
    return out;
}

bool same_piece(const CatalogueTitle& track, const CatalogueTitle& video, std::string_view folded_video)
{
    const auto of = [](const CatalogueTitle& t, const std::string& catalogue) {
        std::vector<std::string> numbers;
        for (const auto& n : t.numbers)
            if (n.catalogue == catalogue) numbers.push_back(n.number);
        return numbers;
    };
    bool agrees = false;
    for (const auto& n : track.numbers) {
        const auto theirs = of(video, n.catalogue);
        if (theirs.empty()) continue;
        if (theirs != of(track, n.catalogue)) return false;
        agrees = true;
    }
    if (!track.numbers.empty() && !agrees) return false;
    if (!track.keys.empty() && !video.keys.empty() && track.keys != video.keys) return false;
    if (!video.movements.empty() && video.movements != track.movements) return false;
    return track.movement_name.empty() || contains_words(folded_video, track.movement_name);
}

}  // namespace tunelift
