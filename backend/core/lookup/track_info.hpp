#pragma once
// TrackInfo: the one record that describes a track, from lookup to the tags of the file.
#include "util/result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <string_view>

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

// The longest duration taken as a recording's: a year. A longer one is a broken answer.
inline constexpr std::uint64_t kLongestDuration = 366ull * 24 * 60 * 60;

// A JSON number of seconds as whole seconds, fractions cut toward zero; 0 (unknown) when `key` is
// absent, not a number, negative, not finite or longer than kLongestDuration.
[[nodiscard]] std::uint64_t duration_seconds(const boost::json::value& v, std::string_view key);

// The TrackInfo of yt-dlp's JSON answer for one video of `source`; its texts without control
// characters.
[[nodiscard]] TrackInfo track_info_from_ytdlp(std::string_view source, std::string url, const boost::json::value& answer);

}  // namespace tunelift
