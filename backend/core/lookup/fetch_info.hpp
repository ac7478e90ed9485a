#pragma once
// fetch_info: one link in, one TrackInfo out.
#include "wire/track_info.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <string>

namespace tunelift {

// Refuses anything that is not a link (as_link; Code::url_invalid); a Spotify link goes to the
// Spotify resolver, every other link to yt-dlp's JSON dump of the single video. A link that holds
// several recordings (a Spotify album or playlist, or a link yt-dlp answers with a playlist) is
// refused with Code::several_recordings: its recordings are listed by fetch_playlist, each with a
// link of its own.
boost::asio::awaitable<Result<TrackInfo>> fetch_info(std::filesystem::path tools_dir, std::string url);

}  // namespace tunelift
