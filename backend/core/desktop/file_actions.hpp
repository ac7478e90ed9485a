#pragma once
// File actions that need no window: deleting a downloaded MP3, naming the default save folder.
#include "util/result.hpp"

#include <string>

namespace tunelift {

// Deletes a file whose extension is "mp3" in any case, permanently. Fails with
// Code::delete_failed (not an mp3) without touching anything otherwise, and with Code::delete_failed
// and the system's text when the system refuses (a folder is never deleted).
[[nodiscard]] Result<void> delete_file(const std::string& path);

// The default save folder (Downloads, else Music, else ~/Downloads; see default_output_folder),
// created if it is missing (failures ignored), as text. Empty when there is no home folder: the
// user then picks a folder.
[[nodiscard]] std::string default_output_dir();

}  // namespace tunelift
