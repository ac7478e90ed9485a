#pragma once
// Moving a finished MP3 from its job folder into the output folder under the duplicate policy.
#include "util/result.hpp"
#include "wire/download_req.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tunelift {

struct PlacementRequest {
    std::filesystem::path produced;    // the MP3 in the job folder
    std::filesystem::path output_dir;  // made when missing
    bool artist_folder = false;
    std::string artist;  // the track's artist text; its first name names the sub-folder
    DuplicatePolicy dup = DuplicatePolicy::rename;
};

struct Placed {
    std::filesystem::path file;  // the final path
    bool skipped = false;        // skip found the name taken: `file` is the old file, untouched
};

// Makes the target folder (again, when it vanished) and moves the file in. Under rename the final
// name (" (n)" added when taken) is claimed with a rename that refuses to replace, so jobs of this or
// another process that finish together each keep a name of their own; skip leaves a file of the name
// as it is; overwrite replaces it in one step. Across file
// systems the file is first copied beside the target under no name (an unnamed file, where the
// file system has them) or a hidden ".NAME.XXXXXX.part", so the target name never holds half a file
// and a placement killed mid-copy leaves nothing, or a partial copy that the next placement into
// that folder removes once its writer has ended (unlocked, untouched for 10 minutes). Fails with Code::mkdir_out ({error}) when the folder cannot be made, or
// Code::save_file ({error}) when the file cannot be moved or copied into place; the produced file then stays.
[[nodiscard]] Result<Placed> place_file(const PlacementRequest& request);

}  // namespace tunelift
