#pragma once
// Titles and names as they are compared when a YouTube recording is matched to a track: folded to
// plain lower-case Latin letters and digits, stripped of dressing, and compared by edit distance.
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// The text as compared: compatibility forms unified (NFKC), other scripts written in Latin
// letters, accents removed, lower case; apostrophes dropped ("don't" = "dont") and every other run
// of characters but ASCII letters and digits one space; no space at either end. "Beyoncé" and
// "BEYONCE" fold alike, and two titles in one non-Latin script still compare.
[[nodiscard]] std::string fold_text(std::string_view text);

// A title without its dressing, folded: bracketed or dash-separated parts made only of words such
// as "Official Video", "Lyrics", "MV", "HD", "Remastered 2011", "Visualizer" are removed, and so
// are "feat." / "ft." / "featuring" / "with" parts and "From <film>" parts. A bracket that carries a
// version word ("(Live)", "(Acoustic)") or anything else is kept as words. `pieces` are the parts
// the title's separators (" - ", "|", " / ", 「」, 『』) make; `whole` is them joined by spaces.
struct CleanTitle {
    std::string whole;
    std::vector<std::string> pieces;
};
[[nodiscard]] CleanTitle clean_title(std::string_view title);

// 1 − edit distance / the longer length, over the bytes of two folded texts: 1 for equal texts,
// 0 when either is empty.
[[nodiscard]] double similarity(std::string_view a, std::string_view b);

// Whether the folded `phrase` appears in the folded `text` as whole words ("alive" holds no "live").
[[nodiscard]] bool contains_words(std::string_view text, std::string_view phrase);

// The version words a folded text carries, each under one canonical name ("en vivo" is "live",
// "rmx" is "remix", "10 hours" is "hour"): live, karaoke, instrumental, cover, remix, acoustic,
// sped up, slowed, reverb, nightcore, 8d, extended, hour, loop, reaction, tutorial, lesson, bass
// boosted, teaser, trailer, and a few more kinds of recording that are not the song's (fan edits,
// short films, mash-ups). Sorted, without repeats.
[[nodiscard]] std::vector<std::string> version_words(std::string_view folded);

// How well a video's title names the track's title: the best similarity of the track's clean title
// to the video's clean title, to each of its pieces, and to those without the folded `names`
// (artists and channels, removed as whole words), so "Artist - Title (Official Video)" names "Title".
[[nodiscard]] double title_similarity(std::string_view track_title, std::string_view video_title,
                                      const std::vector<std::string>& names);

// Whether the text has letters of a script other than Latin ("米津玄師", "아이유").
[[nodiscard]] bool has_other_script(std::string_view text);

// The text without the letters of scripts other than Latin ("Kenshi Yonezu 米津玄師" → "Kenshi Yonezu ").
[[nodiscard]] std::string latin_part(std::string_view text);

}  // namespace tunelift
