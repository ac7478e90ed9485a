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

}  // namespace tunelift
