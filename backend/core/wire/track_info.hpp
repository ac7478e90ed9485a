#pragma once
// TrackInfo: the one record that describes a track, from lookup to the tags of the file, and its
// JSON both ways.
#include "util/result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>

namespace tunelift {

struct TrackInfo {
    std::string source;  // "spotify", "tiktok", "youtube" or "other"
    std::string url;     // as given
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string thumbnail;
    std::uint64_t duration = 0;  // whole seconds; 0 when unknown

    bool operator==(const TrackInfo&) const = default;
};

// The eight keys, always in this order: source, url, title, artist, album, year, thumbnail, duration.
[[nodiscard]] boost::json::value to_json(const TrackInfo& track);

// Strict decoding of a received record: all eight keys (any order), texts as texts, duration a
// non-negative integer; other keys are ignored. Fails with a message naming the key.
[[nodiscard]] Result<TrackInfo> track_info_from_json(const boost::json::value& v);

}  // namespace tunelift
