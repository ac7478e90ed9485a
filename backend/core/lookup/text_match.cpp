#include "lookup/text_match.hpp"

#include "util/text.hpp"
#include "util/transliterate.hpp"

#include <edlib.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tunelift {
namespace {

// Unified forms, Latin letters, no accents, lower case; punctuation still there.
constexpr std::string_view kFoldTransform = "NFKC; Any-Latin; Latin-ASCII; Any-Lower";

// Words that only dress a title up; a part made of nothing else is no part of the song's name.
constexpr std::array<std::string_view, 64> kDressing = {
    "official", "officiel",  "oficial",     "offical",    "video",      "videoclip", "clip",       "music",
    "musica",   "musical",   "audio",       "lyric",      "lyrics",     "lyrical",   "letra",      "letras",
    "mv",       "m",         "v",           "pv",         "hd",         "hq",        "4k",         "8k",
    "uhd",      "1080p",     "720p",        "visualizer", "visualiser", "remaster",  "remastered", "remasterizado",
    "version",  "ver",       "album",       "original",   "explicit",   "clean",     "radio",      "edit",
    "single",   "color",     "colour",      "coded",      "han",        "rom",       "eng",        "sub",
    "subs",     "subtitles", "subtitulado", "english",    "espanol",    "vietsub",   "the",        "and",
    "stereo",   "mono",      "high",        "quality",    "premiere",   "dolby",     "full",       "gasa"};
// Dressing words that mark a run of dressing at a title's end even without brackets ("... Official
// Video"); weaker ones alone ("Video Games", "Music") are titles.
constexpr std::array<std::string_view, 13> kStrongDressing = {
    "official", "oficial", "officiel", "lyrics", "lyric", "letra", "mv", "pv", "hd", "hq", "4k", "visualizer", "videoclip"};
// A part that starts with one of these names guests, producers or a film, not the song.
constexpr std::array<std::string_view, 6> kGuestWords = {"feat", "ft", "featuring", "with", "prod", "from"};
// Where a piece ends inside a part: the guest list runs to the part's end.
constexpr std::array<std::string_view, 4> kCutWords = {"feat", "ft", "featuring", "prod"};

struct VersionWord {
    std::string_view phrase;
    std::string_view name;
};
// clang-format off: packed by hand, a phrase and its name each
constexpr std::array<VersionWord, 74> kVersionWords = {{
    {"live", "live"},
    {"en vivo", "live"},
    {"ao vivo", "live"},
    {"unplugged", "live"},
    {"karaoke", "karaoke"},
    {"off vocal", "karaoke"},
    {"instrumental", "instrumental"},
    {"inst", "instrumental"},
    {"cover", "cover"},
    {"covered", "cover"},
    {"remix", "remix"},
    {"rmx", "remix"},
    {"acoustic", "acoustic"},
    {"acustico", "acoustic"},
    {"acustica", "acoustic"},
    {"sped up", "sped up"},
    {"speed up", "sped up"},
    {"slowed", "slowed"},
    {"reverb", "reverb"},
    {"nightcore", "nightcore"},
    {"8d", "8d"},
    {"extended", "extended"},
    {"loop", "loop"},
    {"reaction", "reaction"},
    {"react", "reaction"},
    {"reacts", "reaction"},
    {"tutorial", "tutorial"},
    {"how to play", "tutorial"},
    {"lesson", "lesson"},
    {"bass boosted", "bass boosted"},
    {"teaser", "teaser"},
    {"trailer", "trailer"},
    {"fan edit", "fan edit"},
    {"fanmade", "fan edit"},
    {"fan made", "fan edit"},
    {"amv", "fan edit"},
    {"short film", "short film"},
    {"full album", "full album"},
    {"mashup", "mashup"},
    {"medley", "medley"},
    {"lofi", "lofi"},
    {"demo", "demo"},
    {"spedup", "sped up"},
    {"daycore", "slowed"},
    {"piano", "piano"},
    {"8 bit", "8 bit"},
    {"a cappella", "a cappella"},
    {"acapella", "a cappella"},
    {"vocals only", "a cappella"},
    {"backing track", "karaoke"},
    {"minus one", "karaoke"},
    {"beat", "instrumental"},
    {"parody", "parody"},
    {"ringtone", "ringtone"},
    {"session", "session"},
    {"sessions", "session"},
    {"concert", "live"},
    {"tour", "live"},
    {"snippet", "snippet"},
    {"preview", "snippet"},
    {"leak", "snippet"},
    {"leaked", "snippet"},
    {"dance practice", "dance"},
    {"dance cover", "cover"},
    {"choreography", "dance"},
    {"remake", "cover"},
    {"megamix", "remix"},
    {"bootleg", "remix"},
    {"tiktok", "tiktok"},
    // Japanese and Korean words as they fold: 歌ってみた, 弾いてみた, 踊ってみた ("tried singing,
    // playing, dancing it"), ライブ and 라이브 ("live").
    {"gettemita", "cover"},
    {"danitemita", "cover"},
    {"yongttemita", "cover"},
    {"raibu", "live"},
    {"laibeu", "live"},
}};
// clang-format on
constexpr std::array<std::string_view, 4> kHourWords = {"hour", "hours", "hr", "hrs"};
// "edit" is a fan's edit unless it is one of the releases' own edits.
constexpr std::array<std::string_view, 6> kReleaseEdits = {"radio", "single", "album", "clean", "explicit", "original"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& set, std::string_view word)
{
    return std::ranges::find(set, word) != set.end();
}

bool is_number(std::string_view word)
{
    return !word.empty() && std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_dressing(std::string_view word)
{
    return one_of(kDressing, word) || is_number(word);
}

std::string join(const std::vector<std::string_view>& words, std::size_t from, std::size_t to)
{
    std::string out;
    for (auto i = from; i < to; ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

// Whether a bracketed part (folded) is dressing or a guest list and leaves the title.
bool bracket_is_dressing(std::string_view folded)
{
    if (!version_words(folded).empty()) return false;
    const auto words = split_words(folded);
    return words.empty() || one_of(kGuestWords, words.front()) || std::ranges::all_of(words, is_dressing);
}

// One part, folded: cut at a guest list, without a trailing run of dressing that holds a strong
// dressing word; empty when nothing of the song's name is left.
std::string clean_piece(std::string_view raw, bool first)
{
    const auto folded = fold_text(raw);
    const bool keeps_version = !version_words(folded).empty();
    auto words = split_words(folded);
    if (!first && !keeps_version && !words.empty() && one_of(kGuestWords, words.front())) return {};
    auto end = words.size();
    if (auto cut = std::ranges::find_if(words, [](auto w) { return one_of(kCutWords, w); }); cut != words.end())
        end = static_cast<std::size_t>(cut - words.begin());
    auto start_of_run = end;
    while (start_of_run > 0 && is_dressing(words[start_of_run - 1])) --start_of_run;
    bool strong = false;
    for (auto i = start_of_run; i < end; ++i) strong = strong || one_of(kStrongDressing, words[i]);
    // A first part of dressing words alone is a title ("Music", "Video Games"); a later one is not.
    if (strong || (start_of_run == 0 && !first)) end = start_of_run;
    return join(words, 0, end);
}

// The closing character of an opening bracket, or 0; `apart` for 「」 and 『』, which hold a
// title apart from the artist's name.
char32_t closer_of(char32_t c, bool& apart)
{
    apart = false;
    switch (c) {
    case U'(': return U')';
    case U'[': return U']';
    case U'{': return U'}';
    case U'\u3010': return U'\u3011';                // 【】
    case U'\u3014': return U'\u3015';                // 〔〕
    case U'\u3008': return U'\u3009';                // 〈〉
    case U'\u300A': return U'\u300B';                // 《》
    case U'\u300C': apart = true; return U'\u300D';  // 「」
    case U'\u300E': apart = true; return U'\u300F';  // 『』
    default: return 0;
    }
}

// Where the bracket that `c` (at `start`, its content from `from`) opens closes, or npos when `c`
// opens none or it stays open. A quote opens a part of its own ("BTS 'Dynamite' Official MV") when
// it starts a word and closes before a space or the end; an apostrophe inside a word opens nothing.
std::size_t closing_of(std::string_view text, std::size_t start, std::size_t from, char32_t c, bool& apart, std::size_t& size)
{
    if (c == U'\'' || c == U'"') {
        apart = true;
        size = 1;
        if (start > 0 && text[start - 1] != ' ') return std::string_view::npos;
        for (auto end = text.find(static_cast<char>(c), from); end != std::string_view::npos;
             end = text.find(static_cast<char>(c), end + 1))
            if (end > from && (end + 1 == text.size() || text[end + 1] == ' ')) return end;
        return std::string_view::npos;
    }
    const auto closer = closer_of(c, apart);
    if (closer == 0) return std::string_view::npos;
    std::string closing;
    append_utf8(closing, closer);
    size = closing.size();
    return text.find(closing, from);  // an unclosed bracket is only a separator
}

double edit_score(std::string_view a, std::string_view b, EdlibAlignMode mode)
{
    const auto result = edlibAlign(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                   edlibNewAlignConfig(-1, mode, EDLIB_TASK_DISTANCE, nullptr, 0));
    const int distance = result.editDistance;
    edlibFreeAlignResult(result);
    return distance < 0 ? 0.0 : static_cast<double>(distance);
}

// The folded text without the folded names as whole words.
std::string without_names(std::string_view text, const std::vector<std::string>& names)
{
    std::string out = " " + std::string(text) + " ";
    for (const auto& name : names) {
        if (name.empty()) continue;
        const auto needle = " " + name + " ";
        for (auto at = out.find(needle); at != std::string::npos; at = out.find(needle, at)) out.replace(at, needle.size(), " ");
    }
    return std::string(trim(out)).empty() ? std::string{} : join(split_words(out), 0, split_words(out).size());
}

}  // namespace

std::string fold_text(std::string_view text)
{
    const auto latin = transliterate(kFoldTransform, text);
    std::string out;
    out.reserve(latin.size());
    for (const char c : latin) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
        else if (c == '\'' || c == '`') continue;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

CleanTitle clean_title(std::string_view title)
{
    const auto text = transliterate(kFoldTransform, title);
    // Split into parts at separators; brackets removed, kept as words, or made parts of their own.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size();) {
        const auto start = i;
        const auto c = next_code_point(text, i);
        bool apart = false;
        std::size_t closing_size = 0;
        if (const auto end = closing_of(text, start, i, c, apart, closing_size); end != std::string::npos) {
            const auto content = std::string_view(text).substr(i, end - i);
            i = end + closing_size;
            if (apart) {
                parts.emplace_back(content);
                parts.emplace_back();
            } else if (!bracket_is_dressing(fold_text(content))) {
                parts.back() += ' ';
                parts.back() += content;
                parts.back() += ' ';
            }
            continue;
        }
        const bool spaced = start > 0 && text[start - 1] == ' ' && i < text.size() && text[i] == ' ';
        if (c == U'|' || (spaced && (c == U'-' || c == U'/' || c == U'~' || c == U'_'))) parts.emplace_back();
        else append_utf8(parts.back(), c);
    }
    CleanTitle out;
    bool first = true;
    for (const auto& part : parts) {
        if (fold_text(part).empty()) continue;
        if (auto piece = clean_piece(part, first); !piece.empty()) {
            if (!out.whole.empty()) out.whole += ' ';
            out.whole += piece;
            out.pieces.push_back(std::move(piece));
        }
        first = false;
    }
    return out;
}

double similarity(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty()) return 0.0;
    return 1.0 - edit_score(a, b, EDLIB_MODE_NW) / static_cast<double>(std::max(a.size(), b.size()));
}

bool contains_words(std::string_view text, std::string_view phrase)
{
    if (phrase.empty()) return false;
    for (auto at = text.find(phrase); at != std::string_view::npos; at = text.find(phrase, at + 1)) {
        const bool starts = at == 0 || text[at - 1] == ' ';
        const bool ends = at + phrase.size() == text.size() || text[at + phrase.size()] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

std::vector<std::string> version_words(std::string_view folded)
{
    std::vector<std::string> out;
    for (const auto& [phrase, name] : kVersionWords)
        if (contains_words(folded, phrase)) out.emplace_back(name);
    const auto words = split_words(folded);
    for (std::size_t i = 1; i < words.size(); ++i)
        if (one_of(kHourWords, words[i]) && is_number(words[i - 1])) out.emplace_back("hour");
    for (std::size_t i = 0; i < words.size(); ++i)
        if ((words[i] == "edit" || words[i] == "edits") && (i == 0 || !one_of(kReleaseEdits, words[i - 1])))
            out.emplace_back("edit");
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

double title_similarity(std::string_view track_title, std::string_view video_title, const std::vector<std::string>& names)
{
    const auto track = clean_title(track_title).whole;
    const auto video = clean_title(video_title);
    std::vector<std::string> views = video.pieces;
    views.push_back(video.whole);
    for (std::size_t i = 0, n = views.size(); i < n; ++i) views.push_back(without_names(views[i], names));
    double best = 0.0;
    for (const auto& view : views) best = std::max(best, similarity(track, view));
    return best;
}

bool has_other_script(std::string_view text)
{
    return !trim(transliterate("[[:Latin:][:Common:][:Inherited:]] Remove", text)).empty();
}

std::string latin_part(std::string_view text)
{
    return transliterate("[^[:Latin:][:Common:][:Inherited:]] Remove", text);
}

}  // namespace tunelift
