#pragma once
// Whether a newer yt-dlp release exists than the one installed.
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <string>

namespace tunelift {

struct UpdateInfo {
    std::string current;  // the installed version, as yt-dlp reports it
    std::string latest;   // the latest release's tag; empty when the answer has none
    bool outdated = false;
};

// Byte-wise: true when `current` sorts before a non-empty `latest` (a nightly's extra part sorts after).
[[nodiscard]] bool is_outdated(std::string_view current, std::string_view latest);

// Fails with Code::ytdlp_run (yt-dlp) when the installed yt-dlp gives no version, and with
// Code::update_check ({error}) when the release query fails (15 s limit).
boost::asio::awaitable<Result<UpdateInfo>> check_ytdlp_update(std::filesystem::path tools_dir);

}  // namespace tunelift
