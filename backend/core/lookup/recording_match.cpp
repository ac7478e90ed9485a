#include "lookup/recording_match.hpp"

#include "lookup/catalogue_title.hpp"
#include "lookup/text_match.hpp"
#include "util/text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace tunelift {
namespace {

// Words around an artist's name in the names of its own channels ("AdeleVEVO", "TWICE JAPAN
// OFFICIAL YouTube Channel", "Official Adele").
constexpr std::array<std::string_view, 16> kChannelAffixes = {"official", "officiel", "oficial", "vevo",  "music",   "musica",
                                                              "channel",  "youtube",  "tv",      "topic", "records", "band",
                                                              "japan",    "jp",       "kr",      "hq"};

// The score's weights. A candidate needs kAccept; a version word that the track's title does not
// share (or a version word of the track's title that the candidate lacks) costs more than any
// other evidence can make up, for a live take or a karaoke track is never the track.
constexpr double kAccept = 4.2;
constexpr double kVersionPenalty = 4.0;
constexpr double kMusicBonus = 0.5;
constexpr double kTopicBonus = 0.5;
constexpr double kVerifiedBonus = 0.25;
constexpr double kPositionCost = 0.02;  // per place in the listing, for the first 20 places

// Durations in seconds.
constexpr std::uint64_t kSameLength = 2;    // Spotify and YouTube round differently
constexpr std::int64_t kShorterAtMost = 6;  // a shorter recording is another edit or version
constexpr std::int64_t kAudioLongerAtMost = 6;
constexpr std::int64_t kVideoLongerAtMost = 90;  // a music video's intro and outro
constexpr std::uint64_t kLongestSong = 10 * 60;  // with no duration known, anything longer is a film or a mix
constexpr std::uint64_t kLongSong = 7 * 60;

// A classical title worded differently from the track's ("Prelude" for "I. Prélude", without
// "BWV 1007") must match this well once its numbers, key and movement numeral are set aside.
constexpr double kCatalogueTitle = 0.9;

// With a title alone, the entries of each listing that must agree on one artist.
constexpr std::size_t kLeadingEntries = 3;

bool is_topic(const Recording& r)
{
    return r.channel.ends_with(kTopicSuffix) || r.uploader.ends_with(kTopicSuffix);
}

bool knows_names(const Recording& r)
{
    return !r.channel.empty() || !r.artist.empty();
}

std::string compact(std::string_view folded)
{
    std::string out;
    for (const char c : folded)
        if (c != ' ') out += c;
    return out;
}

// A channel's folded name without the words around an artist's name.
std::string without_affixes(std::string folded)
{
    auto words = split_words(folded);
    const auto affix = [](std::string_view w) { return std::ranges::find(kChannelAffixes, w) != kChannelAffixes.end(); };
    while (words.size() > 1 && affix(words.back())) words.pop_back();
    while (words.size() > 1 && affix(words.front())) words.erase(words.begin());
    std::string joined;
    for (const auto w : words) joined += std::string(w) + ' ';
    auto squeezed = compact(joined);
    for (bool cut = true; cut;) {  // "adelevevo", "officialadele"
        cut = false;
        for (const auto a : kChannelAffixes) {
            if (squeezed.size() > a.size() + 2 && squeezed.ends_with(a)) squeezed.resize(squeezed.size() - a.size()), cut = true;
            if (squeezed.size() > a.size() + 2 && squeezed.starts_with(a)) squeezed.erase(0, a.size()), cut = true;
        }
    }
    return squeezed;
}

// Folded names from a text of names: the whole text and its parts ("A, B", "A & B", "A x B"), and
// the Latin part of a name that gives both scripts ("Kenshi Yonezu 米津玄師", "IU (아이유)").
std::vector<std::string> names_of(std::string_view text)
{
    std::vector<std::string> out;
    const auto add = [&](std::string_view name) {
        if (auto folded = fold_text(name); !folded.empty() && std::ranges::find(out, folded) == out.end())
            out.push_back(std::move(folded));
    };
    add(text);
    for (const auto separator : {",", " & ", " x ", " X ", " feat. ", " ft. ", " and ", "\u3001", "/"})
        for (const auto& part : split_trimmed(text, separator)) add(part);
    if (has_other_script(text)) add(latin_part(text));
    return out;
}

// The names a candidate goes by: its artist field and its channel and uploader without " - Topic".
std::vector<std::string> candidate_names(const Recording& r)
{
    auto out = names_of(r.artist);
    for (const auto& channel : {r.channel, r.uploader}) {
        for (auto& name : names_of(without_topic_suffix(channel)))
            if (std::ranges::find(out, name) == out.end()) out.push_back(std::move(name));
    }
    return out;
}

double artist_similarity(const std::vector<std::string>& artists, const std::vector<std::string>& names)
{
    double best = 0.0;
    for (const auto& a : artists)
        for (const auto& n : names)
            best =
                std::max({best, similarity(a, n), similarity(compact(a), compact(n)), similarity(compact(a), without_affixes(n))});
    return best;
}

// What the judge knows of the track, folded once.
struct Track {
    const TrackInfo& info;
    std::vector<std::string> artists;         // those who can have made the recording (a composer named in the title is not)
    std::vector<std::string> title_versions;  // the version words of the track's own title
    std::vector<std::string> own_words;       // those of its title and artists, which no candidate pays for
    bool other_script;
    std::optional<CatalogueTitle> catalogue;  // for a classical work's title
};

struct Fit {
    bool eligible = false;
    double score = 0.0;
    bool clear = false;  // complete and beyond doubt: no lookup can do better
    std::string name;    // the folded name the candidate goes by (for a track without an artist)
};

// The duration's part of the score, or nullopt when the lengths rule the candidate out.
std::optional<double> duration_fit(const Track& t, const Recording& r, bool audio)
{
    if (t.info.duration == 0) {
        if (r.duration > kLongestSong) return std::nullopt;
        return r.duration > kLongSong ? 0.2 : 0.5;
    }
    if (r.duration == 0) return std::nullopt;  // a flat entry without a length is looked up first
    const auto delta = static_cast<std::int64_t>(r.duration) - static_cast<std::int64_t>(t.info.duration);
    const auto distance = static_cast<std::uint64_t>(delta < 0 ? -delta : delta);
    if (delta < -kShorterAtMost || delta > (audio ? kAudioLongerAtMost : kVideoLongerAtMost)) return std::nullopt;
    if (distance <= kSameLength) return 1.0;
    if (distance <= 6) return 1.0 - 0.1 * static_cast<double>(distance - kSameLength);
    if (delta <= 60) return 0.5 - 0.25 * static_cast<double>(delta - 6) / 54.0;
    return 0.15;
}

// The cost of version words that the track and the candidate do not share.
double version_penalty(const Track& t, std::string_view folded_title)
{
    const auto versions = version_words(folded_title);
    for (const auto& v : versions)
        if (std::ranges::find(t.own_words, v) == t.own_words.end()) return kVersionPenalty;
    for (const auto& v : t.title_versions)
        if (std::ranges::find(versions, v) == versions.end()) return kVersionPenalty;
    return 0.0;
}

// How well the candidate's title names the track's. For a classical work, a title naming another
// movement or work number does not at all, and one worded differently around the same numbers,
// key and movement does as well as its words without them.
double title_fit(const Track& t, const Recording& r, std::string_view folded_title, const std::vector<std::string>& names)
{
    const double title = title_similarity(t.info.title, r.title, names);
    if (!t.catalogue) return title;
    const auto theirs = catalogue_title(r.title);
    if (!same_piece(*t.catalogue, theirs, folded_title)) return 0.0;
    const double loose = title_similarity(t.catalogue->rest, theirs.rest, names);
    return loose >= kCatalogueTitle ? std::max(title, loose) : title;
}

Fit fit_of(const Track& t, const Recording& r, std::size_t position)
{
    Fit fit;
    const auto names = candidate_names(r);
    auto title_names = names_of(t.info.artist);
    title_names.insert(title_names.end(), names.begin(), names.end());
    const auto folded_title = fold_text(r.title);
    const double title = title_fit(t, r, folded_title, title_names);
    const double penalty = version_penalty(t, folded_title);

    const bool topic = is_topic(r);
    const bool audio = r.music || topic;
    const auto duration = duration_fit(t, r, audio);
    if (!duration || r.title.empty() || !knows_names(r)) return fit;
    const bool same_length = t.info.duration != 0 && *duration >= 1.0;
    const double bonus = (r.music ? kMusicBonus : 0) + (topic ? kTopicBonus : 0) + (r.verified ? kVerifiedBonus : 0) -
                         kPositionCost * static_cast<double>(std::min<std::size_t>(position, 20));
    fit.name = names.empty() ? std::string{} : names.front();

    if (t.artists.empty()) {
        // Only a title: an audio upload of exactly that title and length, and nothing less.
        fit.eligible = same_length && r.music && (topic || !r.artist.empty()) && title >= 0.95 && penalty == 0.0;
        fit.score = 2 * title + 2 * *duration + bonus;
        return fit;
    }

    double artist = artist_similarity(t.artists, names);
    bool artist_ok = artist >= 0.8;
    if (!artist_ok && t.info.duration != 0 && title >= 0.9) {
        // An artist written in another script on YouTube than on Spotify: an official upload of
        // exactly the length vouches for it.
        const bool scripts_differ = t.other_script != (has_other_script(r.artist) || has_other_script(r.channel));
        if (scripts_differ && same_length && (topic || r.verified)) artist = 0.8, artist_ok = true;
        // Someone else's upload whose title names the artist, at exactly the length: most likely the
        // same audio, but any of the artist's own uploads goes first.
        else if (same_length && std::ranges::any_of(t.artists, [&](const auto& a) { return contains_words(folded_title, a); }))
            artist = 0.3, artist_ok = true;
    }
    const bool vouched = t.info.duration != 0 || audio || r.verified || artist >= 0.9;
    const double title_floor = t.info.duration != 0 ? 0.8 : 0.85;
    fit.score = 2 * title + 2 * artist + 2 * *duration + bonus - penalty;
    fit.eligible = title >= title_floor && artist_ok && vouched && fit.score >= kAccept;
    fit.clear = fit.eligible && penalty == 0.0 && title >= 0.95 && artist >= 0.9 && (audio || r.verified) &&
                (same_length || (t.info.duration == 0 && audio));
    return fit;
}

// The candidate with its missing fields filled as well as they could turn out.
Recording hoped_for(const Track& t, Recording r)
{
    if (r.title.empty()) r.title = t.info.title;
    if (!knows_names(r)) {
        r.artist = t.info.artist.empty() ? "?" : t.info.artist;
        r.channel = r.artist + std::string(kTopicSuffix);
    }
    if (r.duration == 0) r.duration = t.info.duration != 0 ? t.info.duration : 200;
    return r;
}

bool incomplete(const Recording& r)
{
    return !r.full && (r.title.empty() || !knows_names(r) || r.duration == 0);
}

// The folded name an audio upload is the artist's by: its Topic channel's, else its artist field's
// first name.
std::string artist_of(const Recording& r)
{
    if (is_topic(r)) return fold_text(without_topic_suffix(r.channel.ends_with(kTopicSuffix) ? r.channel : r.uploader));
    const auto parts = split_trimmed(r.artist, ",");
    return parts.empty() ? std::string{} : fold_text(parts.front());
}

// With a title alone, nothing tells several songs of that title apart; only the leading entries of
// both listings agreeing on one artist do. Those that are official uploads (song search, Topic,
// verified) of exactly that title, of a song's length and without a version word must all be that
// artist's, and the artist's audio upload among them is taken. The flat song-search entries among
// them are looked up first, for their artist and channel.
Verdict judge_title_alone(const Track& t, const std::vector<Recording>& candidates)
{
    std::vector<std::size_t> unknown;
    std::vector<std::size_t> voices;
    std::array<std::size_t, 2> listed = {0, 0};  // entries seen of the song search, of the search
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& r = candidates[i];
        if (listed[r.music ? 0 : 1]++ >= kLeadingEntries) continue;
        const bool exact = !r.title.empty() && title_similarity(t.info.title, r.title, candidate_names(r)) >= 1.0;
        if (incomplete(r)) {
            if (r.title.empty() || exact) unknown.push_back(i);
        } else if (exact && version_penalty(t, fold_text(r.title)) == 0.0 && r.duration != 0 && r.duration <= kLongestSong &&
                   (r.music || is_topic(r) || r.verified)) {
            voices.push_back(i);
        }
    }
    if (!unknown.empty()) {
        if (unknown.size() > kMaxLookups) unknown.resize(kMaxLookups);
        return LookUp{std::move(unknown)};
    }

    std::optional<std::size_t> chosen;  // the first Topic upload, else the first the song search gives with its artist
    for (const auto i : voices) {
        const auto& r = candidates[i];
        if (is_topic(r)) {
            chosen = i;
            break;
        }
        if (!chosen && r.music && !r.artist.empty()) chosen = i;
    }
    if (!chosen) return Refused{};
    const std::vector<std::string> artist = {artist_of(candidates[*chosen])};
    for (const auto i : voices) {
        const auto& r = candidates[i];
        if (artist_similarity(artist, candidate_names(r)) < 0.8 && !contains_words(fold_text(r.title), artist.front()))
            return Refused{};
    }
    return Chosen{*chosen};
}

// The artists who can have made the recording: for a classical work whose title names its
// composer ("Johann Sebastian Bach, Yo-Yo Ma" with "Bach: Cello Suite No. 1 …"), the performers, so
// that another performer's recording of the piece never passes for the composer's name.
std::vector<std::string> performers(const TrackInfo& info, bool classical)
{
    auto names = names_of(info.artist);
    if (!classical) return names;
    const auto title = fold_text(info.title);
    std::vector<std::string> composers;
    for (const auto& n : names)
        if (const auto words = split_words(n); !words.empty() && contains_words(title, words.back()))
            composers.emplace_back(words.back());
    std::vector<std::string> out;
    for (const auto& n : names)
        if (std::ranges::none_of(composers, [&](const auto& c) { return contains_words(n, c); })) out.push_back(n);
    return out.empty() ? names : out;
}

}  // namespace

Verdict judge_recordings(const TrackInfo& info, const std::vector<Recording>& candidates)
{
    auto catalogue = catalogue_title(info.title);
    const bool classical = catalogue.classical;
    Track t{.info = info,
            .artists = performers(info, classical),
            .title_versions = {},
            .own_words = {},
            .other_script = has_other_script(info.artist),
            .catalogue = classical ? std::optional(std::move(catalogue)) : std::nullopt};
    t.title_versions = version_words(fold_text(info.title));
    t.own_words = version_words(fold_text(info.title + " " + info.artist));
    if (t.artists.empty() && info.duration == 0) return judge_title_alone(t, candidates);

    // The fits as the candidates stand.
    std::vector<Fit> fits;
    fits.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) fits.push_back(fit_of(t, candidates[i], i));
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < fits.size(); ++i)
        if (fits[i].eligible && (!best || fits[i].score > fits[*best].score)) best = i;
    if (t.artists.empty() && best) {
        // Without an artist, two songs of the same title and length are a coin toss.
        for (const auto& f : fits)
            if (f.eligible && f.name != fits[*best].name) return Refused{};
    }
    if (best && fits[*best].clear) return Chosen{*best};

    // Lookups: flat candidates that could still win once their missing fields are known.
    const bool looked_up = std::ranges::any_of(candidates, &Recording::full);
    std::vector<std::pair<double, std::size_t>> hopeful;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!incomplete(candidates[i])) continue;
        const auto hope = fit_of(t, hoped_for(t, candidates[i]), i);
        if (hope.eligible && (!best || hope.score > fits[*best].score)) hopeful.emplace_back(-hope.score, i);
    }
    if (!hopeful.empty() && !(looked_up && best)) {
        std::ranges::sort(hopeful);
        LookUp wanted;
        for (std::size_t n = 0; n < hopeful.size() && n < kMaxLookups; ++n) wanted.indexes.push_back(hopeful[n].second);
        return wanted;
    }
    if (best) return Chosen{*best};
    return Refused{};
}

}  // namespace tunelift
