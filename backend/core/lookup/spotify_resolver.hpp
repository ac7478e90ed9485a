#pragma once
// A Spotify track link resolved from the track's public web page (and, failing that, the site's
// oEmbed endpoint) into a TrackInfo. Spotify links never go to yt-dlp.
#include "lookup/track_info.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace tunelift {

// "https://" plus the web player's host; TUNELIFT_SPOTIFY_ORIGIN replaces it (tests, mirrors).
[[nodiscard]] std::string spotify_origin();

// How long each of the resolver's requests may take.
inline constexpr std::chrono::seconds kSpotifyRequestLimit{10};

// One coroutine: cancelling it abandons its pending request within moments. At most five requests,
// one after another (the short link, two page attempts, oEmbed, the album page), each within
// kSpotifyRequestLimit: a silent server ends the two page attempts and oEmbed in about 30 s, each
// failing with the client's time-out text.
boost::asio::awaitable<Result<TrackInfo>> resolve_spotify(std::string link);

// The parts of a page description: the text after the first "on Spotify. " (all of it without
// one), split at middle dots, each trimmed, empty ones dropped.
[[nodiscard]] std::vector<std::string> description_parts(std::string_view description);

// "music:duration": an optional "+" and decimal digits, at most kLongestDuration; anything else 0.
[[nodiscard]] std::uint64_t parse_duration_tag(std::string_view text);

}  // namespace tunelift
