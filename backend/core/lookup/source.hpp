#pragma once
// Sorting a link by site before anything is fetched.
#include "wire/track_info.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

// Spotify, TikTok, YouTube or other, by the site the link's host belongs to (the site's
// domain itself or a sub-domain of it), tested in that order. A domain named elsewhere in the link
// (in its path or query) does not count. Pure; never fails.
[[nodiscard]] Source classify_source(std::string_view link);

// The host of a link, lower-cased (ASCII letters, and U+212A KELVIN SIGN as "k", the one other
// character whose lower case is an ASCII letter), without a final dot; nullopt when the text has
// no host. Surrounding white space is ignored, and a text without a scheme is read as an https
// link, the way an address bar reads "youtube.com/watch?v=…".
[[nodiscard]] std::optional<std::string> link_host(std::string_view link);

// Whether the link's host is `domain` (lower case) or a sub-domain of it: "music.youtube.com" is
// on "youtube.com", "notyoutube.com" and "youtube.com.example" are not.
[[nodiscard]] bool link_on_domain(std::string_view link, std::string_view domain);

// The text as a link, or nullopt when it is words. A link is one piece without white space (around
// it is ignored): "http://" or "https://" in any case and a host, or, without a scheme, a link on
// a site Tunelift knows ("youtu.be/abc", read as https). The scheme and the host come back in lower
// case (sites compare them so; a video id in the path does not), the rest as written. The
// interface's extractLinks reads links by the same rule.
[[nodiscard]] std::optional<std::string> as_link(std::string_view text);

// Spotify's short-link domain.
inline constexpr std::string_view kSpotifyShortLinkDomain = "spotify.link";

}  // namespace tunelift
