#pragma once
// Playlist and PlaylistEntry: a listing's light track records (a playlist, an album, a search), and
// ListPlace, a track's place in the album or playlist it was picked from. Their JSON both ways.
#include "util/result.hpp"
#include "util/text_table.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tunelift {

// What a listing is: a playlist (YouTube's, Spotify's, a page of several recordings) or an album.
enum class ListKind { playlist, album };
inline constexpr TextOf<ListKind> kListKindTexts[] = {
    {"playlist", ListKind::playlist},
    {"album", ListKind::album},
};

struct PlaylistEntry {
    std::string id;
    std::string url;  // the entry's own link
    std::string title;
    std::string channel;         // the uploading channel, where the listing names one
    std::string artist;          // the credited artists ("A, B"), where the listing names them
    std::uint64_t duration = 0;  // whole seconds; 0 when unknown
    std::string thumbnail;
    std::uint32_t position = 0;  // 1-based place in its list; 0 in a search's results

    bool operator==(const PlaylistEntry&) const = default;
};

struct Playlist {
    std::string title;  // the playlist's or album's name; empty when the answer has none
    ListKind kind = ListKind::playlist;
    std::string artist;     // an album's artist, a playlist's owner; may be empty
    std::string year;       // an album's year of release; may be empty
    std::string thumbnail;  // the album's or playlist's own cover; may be empty
    // How many tracks the list holds, as its page says; 0 when it does not say. More than
    // entries.size() when only part of it could be read.
    std::uint64_t total = 0;
    std::vector<PlaylistEntry> entries;  // in the list's order

    bool operator==(const Playlist&) const = default;
};

// A track's place in the album or playlist it was picked from, sent inside a download request.
struct ListPlace {
    ListKind kind = ListKind::playlist;
    std::string name;            // the album's or playlist's name
    std::string artist;          // an album's artist (the files' album artist); empty for a playlist
    std::uint32_t position = 0;  // n of n/N, from 1
    std::uint32_t count = 0;     // N: how many tracks the list holds

    bool operator==(const ListPlace&) const = default;
};

// {"id", "url", "title", "channel", "artist", "duration", "thumbnail", "position"} in this order.
[[nodiscard]] boost::json::value to_json(const PlaylistEntry& entry);
[[nodiscard]] boost::json::value to_json(const std::vector<PlaylistEntry>& entries);
// {"title", "kind", "artist", "year", "thumbnail", "total", "entries"} in this order.
[[nodiscard]] boost::json::value to_json(const Playlist& playlist);
// {"kind", "name", "artist", "position", "count"} in this order.
[[nodiscard]] boost::json::value to_json(const ListPlace& place);

// Strict decoding, every key required (any order; unknown keys ignored); failures in a record's
// words (record_refusal), naming the key; kind one of kListKindTexts.
[[nodiscard]] Result<PlaylistEntry> playlist_entry_from_json(const boost::json::value& v);
[[nodiscard]] Result<Playlist> playlist_from_json(const boost::json::value& v);
// Also refuses a position of 0 or above count.
[[nodiscard]] Result<ListPlace> list_place_from_json(const boost::json::value& v);

}  // namespace tunelift
