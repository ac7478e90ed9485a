#pragma once
// Sorting a link by site before anything is fetched.
#include <string_view>

namespace tunelift {

// "spotify", "tiktok", "youtube" or "other", by the first site domain the lower-cased link
// contains anywhere, in that order. Pure; never fails.
[[nodiscard]] std::string_view classify_source(std::string_view link);

// Spotify's short-link domain, tested case-sensitively on the link as given.
inline constexpr std::string_view kSpotifyShortLinkDomain = "spotify.link";

}  // namespace tunelift
