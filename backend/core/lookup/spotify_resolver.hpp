#pragma once
// A Spotify track link resolved from the track's public web page, its embed page and, failing
// those, the site's oEmbed endpoint into a TrackInfo. Spotify links never go to yt-dlp.
#include "lookup/spotify_web.hpp"
#include "lookup/track_info.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace tunelift {

// One coroutine: cancelling it abandons its pending request within moments. Refuses links of any
// other kind than a track. At most six requests, one after another (the short link, the track page
// as the crawler and as a desktop browser, the embed page when the track page gave no title, no
// artist or no duration, oEmbed when neither gave a title, the album page), each within
// kSpotifyRequestLimit: a silent server ends the four reads in about 40 s, each failing with the
// client's time-out text.
boost::asio::awaitable<Result<TrackInfo>> resolve_spotify(std::string link);

// The parts of a page description: the text after the first "on Spotify. " (all of it without
// one), split at middle dots, each trimmed, empty ones dropped.
[[nodiscard]] std::vector<std::string> description_parts(std::string_view description);

// "music:duration": an optional "+" and decimal digits, at most kLongestDuration; anything else 0.
[[nodiscard]] std::uint64_t parse_duration_tag(std::string_view text);

}  // namespace tunelift
