#include "lookup/fetch_info.hpp"

#include "lookup/source.hpp"
#include "lookup/spotify_resolver.hpp"
#include "lookup/spotify_web.hpp"
#include "tools/ytdlp_json.hpp"

#include <boost/json/value.hpp>

namespace tunelift {

namespace {

// Built outside the coroutine: g++ 12 cannot keep string-literal arrays in a coroutine frame.
// --flat-playlist changes nothing for one video; a page that is a playlist all the same (its
// extractor ignores --no-playlist) is answered with its list alone, not each entry looked up.
std::vector<std::string> single_video_args(const std::string& url)
{
    return {"-J", "--no-playlist", "--flat-playlist", "--no-warnings", url};
}

// A page of several recordings, or a video in parts: yt-dlp answers with a list of entries.
bool lists_entries(const boost::json::value& answer)
{
    const auto* object = answer.if_object();
    const auto* type = object ? object->if_contains("_type") : nullptr;
    return type != nullptr && type->is_string() && (type->get_string() == "playlist" || type->get_string() == "multi_video");
}

}  // namespace

boost::asio::awaitable<Result<TrackInfo>> fetch_info(std::filesystem::path tools_dir, std::string text)
{
    auto link = as_link(text);
    if (!link) co_return fail(Code::url_invalid);
    std::string url = std::move(*link);
    const auto source = classify_source(url);
    if (source == Source::spotify) {
        // An album or a playlist is listed by fetch_playlist, each track then looked up as a track;
        // a short link tells which it is once followed.
        auto expanded = co_await expand_spotify_link(url);
        if (!expanded) co_return expanded.error();
        const auto named = read_spotify_link(*expanded);
        if (named && (named->kind == "album" || named->kind == "playlist")) co_return fail(Code::several_recordings);
        co_return co_await resolve_spotify(std::move(url));
    }

    auto answer = co_await ytdlp_json(std::move(tools_dir), single_video_args(url));
    if (!answer) co_return answer.error();
    if (lists_entries(*answer)) co_return fail(Code::several_recordings);
    co_return track_info_from_ytdlp(source, std::move(url), *answer);
}

}  // namespace tunelift
