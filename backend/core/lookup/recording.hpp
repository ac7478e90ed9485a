#pragma once
// A YouTube recording that may be a Spotify track's audio, as yt-dlp's listings and lookups give it.
#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

struct Recording {
    std::string id;  // the video's id
    std::string title;
    std::string channel;         // "channel", else "uploader"
    std::string uploader;        // "uploader", when it differs from the channel
    std::string artist;          // "artist" (or "creator"), which full answers of music uploads carry
    std::uint64_t duration = 0;  // whole seconds; 0 when unknown
    bool music = false;          // listed by the YouTube Music song search
    bool verified = false;       // "channel_is_verified"
    bool full = false;           // from a full lookup of the video, not a flat listing

    bool operator==(const Recording&) const = default;
};

// YouTube names an artist's generated channel "<artist> - Topic".
inline constexpr std::string_view kTopicSuffix = " - Topic";

// The name without its " - Topic" endings: the artist's, for the name of a generated channel.
[[nodiscard]] std::string without_topic_suffix(std::string name);

// "https://www.youtube.com/watch?v=" + id.
[[nodiscard]] std::string watch_link(const Recording& r);

// The video entries of a flat listing (-J --flat-playlist) in their order; entries without a
// usable video id (albums, artists, playlists, channels) are left out. `music` marks them all.
[[nodiscard]] std::vector<Recording> recordings_of_listing(const boost::json::value& answer, bool music);

// A full lookup (-J of one video) as a Recording with `full` set.
[[nodiscard]] Recording recording_of_video(const boost::json::value& answer);

// The music listing's entries first, then the search's; an entry listed by both is kept once, in
// the music listing's place, with the search's fields filling what the music entry lacks.
[[nodiscard]] std::vector<Recording> merge_listings(std::vector<Recording> music, const std::vector<Recording>& search);

}  // namespace tunelift
