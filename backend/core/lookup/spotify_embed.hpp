#pragma once
// Spotify's embed page (<origin>/embed/{track|album|playlist}/<id>): the record its __NEXT_DATA__
// JSON describes, at props.pageProps.state.data.entity. Every field is read leniently: one that is
// missing or of another kind counts as absent.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// One entry of a list's "trackList".
struct EmbedTrack {
    std::string id;  // from "spotify:track:<id>", ASCII letters and digits only
    std::string title;
    std::string artists;         // its "subtitle": the credited artists, "A, B"
    std::uint64_t duration = 0;  // whole seconds, rounded; 0 when unknown
    bool playable = true;        // "isPlayable"; true when the page does not say
    std::uint32_t place = 0;     // 1-based place in the page's list, entries left out counted

    bool operator==(const EmbedTrack&) const = default;
};

struct EmbedEntity {
    std::string kind;      // "type": "track", "album", "playlist"
    std::string name;      // "name", or else "title"
    std::string subtitle;  // an album's artist, a playlist's owner
    std::string id;
    std::string cover;  // the widest of coverArt.sources
    std::string year;   // the first four characters of releaseDate.isoString, when they are digits
    // A track's own: its artists' names joined by ", " and one by one, and its duration in whole
    // seconds.
    std::string artists;
    std::vector<std::string> artist_list;
    std::uint64_t duration = 0;
    // A list's: its entries with a usable id and title, in order, and how many the page listed in
    // all (those left out counted).
    std::vector<EmbedTrack> tracks;
    std::size_t listed = 0;

    bool operator==(const EmbedEntity&) const = default;
};

struct EmbedPage {
    bool data = false;                  // the page holds its JSON, with props.pageProps an object
    std::optional<EmbedEntity> entity;  // nullopt when the JSON names no entity (an object)
};

// Texts without control characters; never fails.
[[nodiscard]] EmbedPage read_embed_page(std::string_view html);

}  // namespace tunelift
