#pragma once
// Spotify's public web pages, as the track resolver and the list reader both read them: the origin,
// what a link names, short links, and one page request. Nothing here needs an account.
#include "net/http_client.hpp"
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

// The web player's public address.
inline constexpr std::string_view kSpotifyWebOrigin = "https://open.spotify.com";

// Where Spotify's pages are read: kSpotifyWebOrigin, or TUNELIFT_SPOTIFY_ORIGIN (tests, mirrors).
[[nodiscard]] std::string spotify_origin();

// A track's public link on kSpotifyWebOrigin, whatever origin its pages are read from.
[[nodiscard]] std::string spotify_track_link(std::string_view id);

// How long each request to Spotify may take.
inline constexpr std::chrono::seconds kSpotifyRequestLimit{10};

// The link-preview crawler's identity, which Spotify's pages answer with their meta tags.
inline constexpr std::string_view kCrawlerAgent = "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)";

// What a link names: its kind ("track", "album", "playlist", "artist", "episode", "show") and id
// (ASCII letters and digits), found anywhere in the link ("/intl-fr/album/…?si=…" too).
struct SpotifyLink {
    std::string kind;
    std::string id;
};
[[nodiscard]] std::optional<SpotifyLink> read_spotify_link(std::string_view link);

// A short link (on kSpotifyShortLinkDomain) followed through its redirects to the address it
// stands for, whatever that answers; any other link as it is. Fails only with the client's error.
boost::asio::awaitable<Result<std::string>> expand_spotify_link(std::string link);

// A GET of one of Spotify's pages with `agent`, Accept-Language "en-US,en;q=0.9", the request
// limit and a bound on the body.
[[nodiscard]] HttpRequest spotify_page_request(std::string url, std::string_view agent);

// One page: the body of a 2xx answer as UTF-8 (each invalid sequence U+FFFD), http_status_failure
// otherwise, or the client's own error text.
boost::asio::awaitable<Result<std::string>> fetch_spotify_page(std::string url, std::string_view agent);

}  // namespace tunelift
