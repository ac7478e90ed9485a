#pragma once
// A playlist's M3U8 beside its saved tracks, written whole.
#include "util/result.hpp"
#include "wire/playlist_file.hpp"

#include <filesystem>
#include <string>

namespace tunelift {

// "#EXTM3U", then for each track "#EXTINF:<seconds>,<artist> - <title>" (the title alone without
// an artist) and its path relative to the M3U8's folder, with "/" and "../" where the track lies
// outside it; UTF-8, LF line ends, in the list's order.
[[nodiscard]] std::string playlist_file_text(const PlaylistFile& list, const std::filesystem::path& folder);

// Writes the list as "<name>.m3u8" (the name cleaned; "playlist" when nothing is left) in the
// playlist's folder: its list folder with list_folder, else the save folder (blank: the default
// one), made when missing. Written to a temporary file of its own in that folder and renamed over,
// so that running it again rewrites the file in one step and a reader never sees half of it.
// Gives the file's path; fails with Code::out_dir_relative, Code::mkdir_out ({error}) or
// Code::save_file ({error}).
[[nodiscard]] Result<std::filesystem::path> save_playlist_file(const PlaylistFile& list);

}  // namespace tunelift
