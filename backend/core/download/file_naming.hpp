#pragma once
// The finished file's name: built from the track's metadata and the naming template, and cleaned
// so that it is safe on every desktop and inside a yt-dlp output template.
#include "wire/download_req.hpp"
#include "wire/track_info.hpp"

#include <string>
#include <string_view>

namespace tunelift {

// Forbidden characters ("<>:\"/\\|?*" and "%", which starts a field in yt-dlp's output
// template), C0 and C1 controls become spaces; bidirectional marks and overrides, zero-width
// characters and the byte order mark are dropped; white space runs collapse to one space; leading
// dots go; at most 120 characters and 200 bytes, cut between characters; trailing dots and spaces
// go; a name starting with "-" or a reserved device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9) gets
// a "_" in front. May be empty.
[[nodiscard]] std::string sanitize_file_name(std::string_view text);

// The file name stem, never empty ("audio" when nothing usable is left). artist_title is the
// "artist - title" rule, which for Spotify tracks first rewrites "(feat. X)" in the title as "ft. X"
// and drops X from the artists, and keeps a title alone that already names the artist; title_artist
// without an artist falls back to it; artist_album_title leaves out the empty parts.
[[nodiscard]] std::string build_file_name(const TrackInfo& track, bool spotify, NameTemplate name_template);

}  // namespace tunelift
