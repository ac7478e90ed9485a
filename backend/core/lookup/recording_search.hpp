#pragma once
// Finding the YouTube recording of a Spotify track: the YouTube Music song search and a YouTube
// search listed at once, the candidates judged, the few that decide it looked up, and one chosen
// or an honest refusal.
#include "lookup/recording.hpp"
#include "proc/tool_command.hpp"
#include "wire/track_info.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>

namespace tunelift {

// How many entries each listing gives.
inline constexpr int kListedRecordings = 10;

// The two listings' arguments for `track` (the query is its artist and title): the music song
// search's link ("…/search?q=<percent-encoded>#songs") and a YouTube search of the same words.
// `network` (proxy, cookies) goes to every run.
[[nodiscard]] ArgList music_listing_args(const TrackInfo& track, const ArgList& network);
[[nodiscard]] ArgList search_listing_args(const TrackInfo& track, const ArgList& network);

// Code::spotify_no_match (<artist> – <title>) (the title alone without an artist).
[[nodiscard]] std::string no_match_message(const TrackInfo& track);

// Runs both listings at once (each within kLookupLimit), judges the candidates, looks up at
// most kMaxLookups at once where the judgement asks for it (two rounds at most; a candidate whose
// lookup fails is dropped), and gives the chosen recording. Fails with no_match_message when no
// candidate is good enough, and with the first listing's failure (no connection, yt-dlp missing)
// when neither listing answered. Cancelling the awaiting coroutine stops every run.
boost::asio::awaitable<Result<Recording>> find_recording(std::filesystem::path tools_dir, ArgList network, TrackInfo track);

}  // namespace tunelift
