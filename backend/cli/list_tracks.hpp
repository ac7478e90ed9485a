#pragma once
// The tracks of an album or playlist as `get` queues them: the positions --items picks, each
// entry's link, metadata and place in its list, and the run's closing tally.
#include "wire/playlist.hpp"
#include "wire/track_info.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift::cli {

// A run of 1-based list positions, both ends included.
struct PositionSpan {
    std::uint32_t first = 1;
    std::uint32_t last = 1;
};

// "1-5,8": positions and ranges, separated by commas; nullopt for anything else (an empty part, a
// position 0, a range that runs backwards, a sign, a space, a number past 2^32 - 1).
[[nodiscard]] std::optional<std::vector<PositionSpan>> parse_positions(std::string_view text);

[[nodiscard]] bool picks(const std::vector<PositionSpan>& spans, std::uint32_t position);

// One entry as a job: its own link, its metadata and its place in the list. A Spotify list's track
// (`spotify`: the list was read from a Spotify link)
// takes its album, year and cover from an album's list, never a playlist's cover; another site's
// entry is queued with its channel as artist, as a single link's would be. The place's count is
// the list's total, or its last position when that is larger; an entry without a position has no place.
struct ListedTrack {
    std::string url;
    TrackInfo info;
    std::optional<ListPlace> list;
};
[[nodiscard]] ListedTrack listed_track(const Playlist& list, const PlaylistEntry& entry, bool spotify);

// How the run's tracks ended.
struct Tally {
    std::size_t saved = 0;
    std::size_t already = 0;  // of the saved: there before ("skip")
    std::size_t not_found = 0;
    std::size_t failed = 0;
    std::size_t cancelled = 0;
};

// "9 saved (2 already there), 1 not found on YouTube, 1 failed, 1 cancelled": the saved always,
// the others when there are any.
[[nodiscard]] std::string tally_line(const Tally& tally);

}  // namespace tunelift::cli
