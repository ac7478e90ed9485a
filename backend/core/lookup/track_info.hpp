#pragma once
// A TrackInfo from yt-dlp's answer, and the durations it holds.
#include "wire/track_info.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace tunelift {

// The longest duration taken as a recording's: a year. A longer one is a broken answer.
inline constexpr std::uint64_t kLongestDuration = 366ull * 24 * 60 * 60;

// A JSON number of seconds as whole seconds, fractions cut toward zero; 0 (unknown) when `key` is
// absent, not a number, negative, not finite or longer than kLongestDuration.
[[nodiscard]] std::uint64_t duration_seconds(const boost::json::value& v, std::string_view key);

// The TrackInfo of yt-dlp's JSON answer for one video of `source`; its texts without control
// characters. The thumbnail is the largest of "thumbnails" where it lists them, and the artists
// are its "artists" list where it has one (not TikTok's, whose artist is the account).
[[nodiscard]] TrackInfo track_info_from_ytdlp(Source source, std::string url, const boost::json::value& answer);

}  // namespace tunelift
