#pragma once
// Flat listings: a playlist's tracks (fetch_playlist; yt-dlp's, or Spotify's pages for a Spotify
// album or playlist) and a word search (search_tracks), both as light PlaylistEntry records.
#include "util/result.hpp"
#include "wire/playlist.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tunelift {

inline constexpr int kPlaylistCap = 300;
inline constexpr int kSearchResults = 10;

// One element of yt-dlp's "entries"; nullopt for one to leave out (no id, no link of its own and an
// id with characters outside YouTube's id alphabet, private or deleted). An id outside that alphabet
// gives no picture. Texts without control characters; a duration that cannot be a recording's is 0.
[[nodiscard]] std::optional<PlaylistEntry> entry_from_json(const boost::json::value& v);

// The tracks of a playlist link (trimmed), at most 300, through one flat yt-dlp run; a Spotify link
// goes to fetch_spotify_list instead.
boost::asio::awaitable<Result<Playlist>> fetch_playlist(std::filesystem::path tools_dir, std::string url);

// The most characters of a search: far past any song's name, far short of what a command line holds.
inline constexpr std::size_t kMaxSearchChars = 200;

// Words as a search: trimmed, and cut to kMaxSearchChars whole characters (a huge title from a
// page must not make the tool's command line too long to start).
[[nodiscard]] std::string search_words(std::string_view words);

// At most 10 videos for the words (search_words), from yt-dlp's YouTube search.
boost::asio::awaitable<Result<std::vector<PlaylistEntry>>> search_tracks(std::filesystem::path tools_dir, std::string query);

}  // namespace tunelift
