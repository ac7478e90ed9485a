#pragma once
// TrackInfo: the one record that describes a track, from lookup to the tags of the file, and its
// JSON both ways.
#include "util/result.hpp"
#include "util/text_table.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tunelift {

// The site a link belongs to (see classify_source).
enum class Source { spotify, tiktok, youtube, other };
inline constexpr TextOf<Source> kSourceTexts[] = {
    {"spotify", Source::spotify},
    {"tiktok", Source::tiktok},
    {"youtube", Source::youtube},
    {"other", Source::other},
};

struct TrackInfo {
    // A text of kSourceTexts as the lookup wrote it; a received record's is kept as it came, since
    // it only travels back to the interface.
    std::string source;
    std::string url;  // as given
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string thumbnail;
    std::uint64_t duration = 0;  // whole seconds; 0 when unknown
    // Each credited artist on its own, where the source lists them (a Spotify page's artists, a
    // music song's); empty when it does not: `artist` is never split to make one ("Tyler, The
    // Creator" is one artist).
    std::vector<std::string> artists;

    bool operator==(const TrackInfo&) const = default;
};

// The nine keys, always in this order: source, url, title, artist, album, year, thumbnail, duration,
// artists.
[[nodiscard]] boost::json::value to_json(const TrackInfo& track);

// Strict decoding of a received record: the first eight keys (any order), texts as texts, duration a
// non-negative integer, and artists a list of texts when present (a record kept from before it had
// one has none); other keys are ignored. Fails in a record's words (record_refusal), naming
// the key.
[[nodiscard]] Result<TrackInfo> track_info_from_json(const boost::json::value& v);

}  // namespace tunelift
