#pragma once
// Programs taken out of a release's ZIP or tar.xz archive (libarchive), as plain files only, each
// within a size limit.
#include "util/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tunelift {

// The largest program taken from an archive; a bigger member fails the installation.
inline constexpr std::uint64_t kMaxProgramBytes = 512ull * 1024 * 1024;

// Takes the wanted members out of the archive into `staging` (a new folder; one left by an
// interrupted run is cleared first), each executable: the work of extract_members short of the swap
// (blocking).
[[nodiscard]] Result<void> stage_members(const std::filesystem::path& archive, const std::filesystem::path& staging,
                                         const std::vector<std::string_view>& wanted, const std::atomic<bool>* stop);

// Takes the members whose base name matches one of `wanted` (ASCII case ignored, folders ignored)
// from a ZIP or tar.xz archive into `dest`, each under its wanted name and executable (blocking).
// Only plain files count: a link or folder of a wanted name is skipped. All or nothing: every
// wanted program must occur exactly once, not empty and at most kMaxProgramBytes, or the
// installation fails with Code::archive_unusable ({name}) or Code::archive_too_large ({name}); the old
// programs are replaced only when all new ones are in, and stay as they were after any failure.
// A raised `stop` ends the extraction with the failure "cancelled", also while members that are not
// wanted are read past. A member that ends in a hole (sparse) is given its whole size.
[[nodiscard]] Result<void> extract_members(const std::filesystem::path& archive, const std::filesystem::path& dest,
                                           const std::vector<std::string_view>& wanted, const std::atomic<bool>* stop = nullptr);

}  // namespace tunelift
