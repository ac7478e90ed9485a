#pragma once
// Moving a finished MP3 from its job folder into the output folder under the duplicate policy.
#include "util/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tunelift {

struct PlacementRequest {
    std::filesystem::path produced;    // the MP3 in the job folder
    std::filesystem::path output_dir;  // exists already
    bool artist_folder = false;
    std::string artist;  // the track's artist text; its first name names the sub-folder
    std::string dup;     // "skip", "overwrite"; anything else renames
};

struct Placed {
    std::filesystem::path file;  // the final path
    bool skipped = false;        // "skip" found the name taken: `file` is the old file, untouched
};

// Fails with "@mkdir_out|{error}" when the artist folder cannot be made, or "@save_file|{error}"
// when the file can be neither renamed nor copied into place. A copy is written under a temporary
// name in the target folder and renamed over the target, so the target name never holds half a file.
[[nodiscard]] Result<Placed> place_file(const PlacementRequest& request);

}  // namespace tunelift
