#pragma once
// A Spotify album or playlist read from its public pages into a Playlist: the embed page's list,
// and the album's or playlist's own page when the embed gives none or may have stopped short.
#include "util/result.hpp"
#include "wire/playlist.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace tunelift {

// The embed page lists no more than this; a list this long may hold more.
inline constexpr std::size_t kEmbedListCap = 100;

// One coroutine, cancellable like the track resolver. A short link is expanded first; the link
// must name an album or a playlist (Code::spotify_bad_link otherwise). Then at most two page reads,
// never one per track: <origin>/embed/<kind>/<id> as a desktop browser, and <origin>/<kind>/<id>
// when the embed gives no list or kEmbedListCap entries or more (its og:description tells the
// total). Entries link to <origin>/track/<id>; those read from the page's meta tags have a link and
// a place but no title. Fails with Code::spotify_list_gone (a 404 or 410, or a page naming no list),
// Code::spotify_list_empty (a list without tracks) or Code::spotify_list_read ({HTTP status or the
// client's error, or "no list on the page"}).
boost::asio::awaitable<Result<Playlist>> fetch_spotify_list(std::string link);

// The number of tracks an album's or playlist's og:description names ("Album · Artist · 2019 ·
// 12 songs", "Playlist · Owner · 1,150 items"); 0 when it names none.
[[nodiscard]] std::uint64_t listed_count(std::string_view description);

}  // namespace tunelift
