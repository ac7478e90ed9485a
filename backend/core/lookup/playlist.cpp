#include "lookup/playlist.hpp"

#include "lookup/source.hpp"
#include "lookup/spotify_list.hpp"
#include "lookup/track_info.hpp"
#include "tools/ytdlp_json.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>

namespace tunelift {
namespace {

constexpr std::string_view kWatchPage = "https://www.youtube.com/watch?v=";
constexpr std::string_view kImageHost = "https://i.ytimg.com";

// YouTube's id alphabet. The id goes unescaped into the watch and picture links, so an id with
// any other character could point them elsewhere ("../../x?y#"). The length is not held to
// YouTube's 11: other sites' flat listings carry ids of their own lengths and their own links,
// and their ids need not be YouTube's ("Best Of-1" for the first recording of "Best Of.html").
bool is_video_id(std::string_view id)
{
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The answer's "entries", each through entry_from_json, skipped ones left out; at most `cap`. In a
// playlist each keeps its place in the list as yt-dlp gave it (skipped ones counted), which numbers
// its track; a search's results have none.
enum class Places { listed, none };
std::vector<PlaylistEntry> entries_of(const boost::json::value& answer, std::size_t cap, Places places)
{
    std::vector<PlaylistEntry> entries;
    const auto* object = answer.if_object();
    const auto* list = object ? object->if_contains("entries") : nullptr;
    if (list == nullptr || !list->is_array()) return entries;
    std::uint32_t place = 0;
    for (const auto& element : list->get_array()) {
        if (entries.size() == cap) break;  // yt-dlp was asked for no more; hold it to that
        ++place;
        if (auto entry = entry_from_json(element)) {
            if (places == Places::listed) entry->position = place;
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

// A whole number the answer gives under `key`; 0 when it gives none.
std::uint64_t whole_count(const boost::json::value& answer, std::string_view key)
{
    const auto* object = answer.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    if (member != nullptr && member->is_uint64()) return member->get_uint64();
    if (member != nullptr && member->is_int64() && member->get_int64() > 0) return static_cast<std::uint64_t>(member->get_int64());
    return 0;
}

// Built outside the coroutines: g++ 12 cannot keep string-literal arrays in a coroutine frame.
std::vector<std::string> playlist_args(const std::string& link)
{
    return {"-J", "--flat-playlist", "--no-warnings", "--playlist-end", std::to_string(kPlaylistCap), link};
}

std::vector<std::string> search_args(std::string_view words)
{
    return {"-J", "--flat-playlist", "--no-warnings", "ytsearch" + std::to_string(kSearchResults) + ":" + std::string(words)};
}

}  // namespace

std::string search_words(std::string_view words)
{
    return std::string(trim(utf8_prefix(trim(words), kMaxSearchChars)));
}

std::optional<PlaylistEntry> entry_from_json(const boost::json::value& v)
{
    const auto id = text_field(v, "id");
    if (!id) return std::nullopt;
    const auto url = text_field(v, "url");
    const auto link = url ? as_link(*url) : std::nullopt;
    // An entry without a link of its own is reached through its id, which must then be YouTube's.
    const bool youtube_id = is_video_id(*id);
    if (!link && !youtube_id) return std::nullopt;
    PlaylistEntry e;
    e.id = without_controls(*id);
    e.title = text_or_empty(v, "title");
    if (e.title == "[Private video]" || e.title == "[Deleted video]") return std::nullopt;
    e.title = without_controls(e.title);
    e.channel = without_controls(first_non_empty(v, {"channel", "uploader", "artist"}));
    e.artist = without_controls(text_or_empty(v, "artist"));
    e.duration = duration_seconds(v, "duration");
    e.url = link ? *link : std::string(kWatchPage) + e.id;
    if (youtube_id) e.thumbnail = std::string(kImageHost) + "/vi/" + e.id + "/mqdefault.jpg";
    return e;
}

boost::asio::awaitable<Result<Playlist>> fetch_playlist(std::filesystem::path tools_dir, std::string url)
{
    const auto link = as_link(url);
    if (!link) co_return fail(Code::url_invalid);
    if (classify_source(*link) == Source::spotify) co_return co_await fetch_spotify_list(std::move(*link));
    auto answer = co_await ytdlp_json(std::move(tools_dir), playlist_args(*link));
    if (!answer) co_return answer.error();
    auto entries = entries_of(*answer, kPlaylistCap, Places::listed);
    // yt-dlp's count of the whole list, where it knows it; never fewer than were listed.
    const auto counted = whole_count(*answer, "playlist_count");
    const std::uint64_t total = std::max<std::uint64_t>(counted, entries.empty() ? 0 : entries.back().position);
    co_return Playlist{.title = text_or_empty(*answer, "title"), .total = total, .entries = std::move(entries)};
}

boost::asio::awaitable<Result<std::vector<PlaylistEntry>>> search_tracks(std::filesystem::path tools_dir, std::string query)
{
    auto answer = co_await ytdlp_json(std::move(tools_dir), search_args(search_words(query)));
    if (!answer) co_return answer.error();
    co_return entries_of(*answer, kSearchResults, Places::none);
}

}  // namespace tunelift
