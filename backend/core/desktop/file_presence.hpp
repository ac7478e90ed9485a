#pragma once
// Whether saved files are still where they were: the history's check for files deleted or moved
// outside the application, and the refusal of a file action on a file that is gone.
#include "util/result.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tunelift {

// The most paths one check takes: twice the history's 500 entries.
inline constexpr std::size_t kMaxCheckedPaths = 1000;

// Whether nothing is at `path` any more (a link whose target is gone, or a name too long for any
// file, included). A path that is
// empty, relative or holds a NUL counts as missing: a saved file is always named by an absolute
// path, and a relative one would be looked up in whatever folder the process runs in. A path the
// system refuses to look at (a folder on the way without permission) is not called missing:
// nothing says that the file is gone.
[[nodiscard]] bool file_is_missing(const std::string& path);

// The paths of `paths` that are missing, in their order.
[[nodiscard]] std::vector<std::string> missing_files(const std::vector<std::string>& paths);

// Fails with Code::file_missing (<path>) when the file is missing; the path as one readable line (invalid
// UTF-8 and control characters as U+FFFD, one over 200 characters cut in the middle with "…").
[[nodiscard]] Result<void> require_file(const std::string& path);

}  // namespace tunelift
