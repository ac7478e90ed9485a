#pragma once
// Installing yt-dlp, ffmpeg (with ffprobe) and deno into the tools folder from their releases:
// streamed download with "tool-progress" events, SHA-256 against the release's published sums
// (never installed unverified), extraction, a trial run of each new executable, and an
// all-or-nothing swap of the executables. The downloaded file never outlives its installation.
#include "util/event_sink.hpp"
#include "util/result.hpp"
#include "wire/tool_status.hpp"

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tunelift {

// The largest program taken from an archive; a bigger member fails the installation.
inline constexpr std::uint64_t kMaxProgramBytes = 512ull * 1024 * 1024;
// The most a release download may write to disk (an archive holding two programs at most).
inline constexpr std::uint64_t kMaxDownloadBytes = 1024ull * 1024 * 1024;

// Installs the tool of `key` ("ytdlp", "ffmpeg", "deno"). A second installation of the same tool
// while one runs, in this process or another one on the same tools folder, is refused with
// Code::install_busy ({name}). A cancelled installation installs nothing once its sum was being checked,
// and ends with the failure "cancelled". Each new executable must answer its version question
// (exit code 0) where it lies before it replaces anything; one that cannot be run there (a tools
// folder on a file system mounted noexec) or fails fails the installation with
// Code::tool_unrunnable ({executable}), and the old programs stay as they were.
boost::asio::awaitable<Result<void>> install_tool(std::filesystem::path tools_dir, std::string key, EventSink& events);

// The expected digest of `name` in a checksum file's text: the first line "HASH  [*][./]NAME" whose
// hash is 64 characters, or "SHA256 ([./]NAME) = HASH" (BSD's form), else the hash of a file
// holding one line; lower case; a byte-order mark before it is ignored. nullopt: none.
[[nodiscard]] std::optional<std::string> expected_digest(std::string_view sums, std::string_view name);

// SHA-256 of a file as 64 lower-case hex digits, read in 64 KiB blocks (blocking; call it on a
// worker). A raised `stop` ends it with the failure "cancelled".
[[nodiscard]] Result<std::string> sha256_file(const std::filesystem::path& file, const std::atomic<bool>* stop = nullptr);

// Takes the members whose base name matches one of `wanted` (ASCII case ignored, folders ignored)
// from a ZIP or tar.xz archive into `dest`, each under its wanted name and executable (blocking).
// Only plain files count: a link or folder of a wanted name is skipped. All or nothing: every
// wanted program must occur exactly once, not empty and at most kMaxProgramBytes, or the
// installation fails with Code::archive_unusable ({name}) or Code::archive_too_large ({name}); the old
// programs are replaced only when all new ones are in, and stay as they were after any failure.
// A raised `stop` ends the extraction with the failure "cancelled", also while members that are not
// wanted are read past. A member that ends in a hole (sparse) is given its whole size.
[[nodiscard]] Result<void> extract_members(const std::filesystem::path& archive, const std::filesystem::path& dest,
                                           const std::vector<std::string_view>& wanted,
                                           const std::atomic<bool>* stop = nullptr);

}  // namespace tunelift
