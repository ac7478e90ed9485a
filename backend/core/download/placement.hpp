#pragma once
// Moving a finished MP3 from its job folder into the output folder under the duplicate policy.
#include "util/result.hpp"
#include "wire/download_req.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

struct PlacementRequest {
    std::filesystem::path produced;    // the MP3 in the job folder
    std::filesystem::path output_dir;  // made when missing
    bool artist_folder = false;
    std::string artist;  // the track's artist text; its first name names the sub-folder
    DuplicatePolicy dup = DuplicatePolicy::rename;
    std::optional<ListPlace> list;  // the album or playlist the track was picked from
    bool list_folder = false;       // one folder per list, which then takes the artist folder's place
};

// The folder the request's save folder names: blank, the default save folder. A relative folder or
// one starting with "~" is refused (Code::out_dir_relative): no shell expands "~", and a relative
// path would land in whatever folder the process happens to run in. No home folder: Code::mkdir_out.
[[nodiscard]] Result<std::filesystem::path> save_folder(std::string_view out_dir);

// A list's own folder under `output_dir`: an album's "<album artist>/<album>", a playlist's
// "<name>", each part through sanitize_file_name and an empty part left out.
[[nodiscard]] std::filesystem::path list_folder(const std::filesystem::path& output_dir, ListKind kind, std::string_view name,
                                                std::string_view artist);

// Where the request's file goes: its list's folder (with list_folder and a list), else the artist's
// sub-folder (with artist_folder: the first of the artists, cleaned; none when that is empty), else
// output_dir.
[[nodiscard]] std::filesystem::path target_folder(const PlacementRequest& request);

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
