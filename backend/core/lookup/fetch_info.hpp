#pragma once
// fetch_info: one link in, one TrackInfo out.
#include "lookup/track_info.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <string>

namespace tunelift {

// Refuses anything that is not a link (as_link; "@url_invalid"); a Spotify link goes to the
// Spotify resolver, every other link to yt-dlp's JSON dump of the single video.
boost::asio::awaitable<Result<TrackInfo>> fetch_info(std::filesystem::path tools_dir, std::string url);

}  // namespace tunelift
