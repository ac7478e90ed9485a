/*
 * Turns a pasted text into a TrackInfo. The text must first pass as a link, whose source then
 * decides between the Spotify resolver and one yt-dlp run, and a failure at either step is handed
 * back as the result.
 */
#include "lookup/fetch_info.hpp"

#include "lookup/source.hpp"
#include "lookup/spotify_resolver.hpp"
#include "tools/ytdlp_json.hpp"

namespace tunelift {

namespace {

// Built outside the coroutine: g++ 12 cannot keep string-literal arrays in a coroutine frame.
std::vector<std::string> single_video_args(const std::string& url)
{
    return {"-J", "--no-playlist", "--no-warnings", url};
}

}  // namespace

boost::asio::awaitable<Result<TrackInfo>> fetch_info(std::filesystem::path tools_dir, std::string text)
{
    auto link = as_link(text);
    if (!link) co_return fail("@url_invalid");
    std::string url = std::move(*link);
    const auto source = classify_source(url);
    if (source == "spotify") co_return co_await resolve_spotify(std::move(url));

    auto answer = co_await ytdlp_json(std::move(tools_dir), single_video_args(url));
    if (!answer) co_return answer.error();
    // The url can be given up here because single_video_args put its own copy into the arguments.
    co_return track_info_from_ytdlp(source, std::move(url), *answer);
}

}  // namespace tunelift
