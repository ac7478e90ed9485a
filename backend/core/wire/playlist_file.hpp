#pragma once
// PlaylistFile: what `save_playlist_file` writes as an M3U8 beside a playlist's saved tracks, and
// its JSON both ways.
#include "util/result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tunelift {

// One saved track of the playlist, as its job's "done" event and its list entry name it.
struct PlaylistFileTrack {
    std::string file;            // the saved MP3's full path
    std::uint64_t duration = 0;  // whole seconds; 0 when unknown
    std::string artist;
    std::string title;

    bool operator==(const PlaylistFileTrack&) const = default;
};

struct PlaylistFile {
    std::string name;     // the playlist's name: names the file (and, with list_folder, its folder)
    std::string out_dir;  // the save folder its tracks were asked into; blank: the default one
    bool list_folder = false;
    std::vector<PlaylistFileTrack> tracks;  // in playlist order; only the saved ones

    bool operator==(const PlaylistFile&) const = default;
};

// {"name", "out_dir", "list_folder", "tracks": [{"file", "duration", "artist", "title"}]}.
[[nodiscard]] boost::json::value to_json(const PlaylistFile& list);

// Strict decoding, every key required; a path holding a NUL character is refused; failures in a
// record's words (record_refusal), naming the key.
[[nodiscard]] Result<PlaylistFile> playlist_file_from_json(const boost::json::value& v);

}  // namespace tunelift
