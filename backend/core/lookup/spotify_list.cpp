#include "lookup/spotify_list.hpp"

#include "lookup/html_page.hpp"
#include "lookup/meta_tags.hpp"
#include "lookup/spotify_embed.hpp"
#include "lookup/spotify_resolver.hpp"
#include "lookup/spotify_web.hpp"
#include "net/http_client.hpp"
#include "util/text.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>

namespace tunelift {
namespace {

constexpr std::string_view kNoList = "no list on the page";
// More tracks than any list holds: a count past it is a misread page.
constexpr std::uint64_t kMostListed = 10'000'000;

// One of the two reads: the body of a 2xx answer, or why there is none.
struct ListRead {
    std::optional<std::string> body;
    bool gone = false;  // 404 or 410: no such list, or not one that others may see
    std::string failure;
};

boost::asio::awaitable<ListRead> read_page(std::string url, std::string_view agent)
{
    auto response = co_await http_get(spotify_page_request(std::move(url), agent));
    if (!response) co_return ListRead{.failure = response.error().text};
    const long status = response->status;
    if (status < 200 || status > 299)
        co_return ListRead{.gone = status == 404 || status == 410, .failure = http_status_failure(status)};
    co_return ListRead{.body = decode_utf8_lossy(response->body)};
}

std::string first_of(const MetaMap& meta, std::string_view key)
{
    auto it = meta.find(key);
    return it == meta.end() ? std::string() : it->second;
}

// A number of ASCII digits up to `most`; nullopt for anything else.
std::optional<std::uint64_t> whole_number(std::string_view text, std::uint64_t most)
{
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > most) return std::nullopt;
    return value;
}

std::uint32_t last_place(const Playlist& list)
{
    return list.entries.empty() ? 0 : list.entries.back().position;
}

// An entry links its track by the site's public address, whatever origin the list was read from:
// the link a person knows, and the one a job is told is Spotify's.
PlaylistEntry entry_for(const std::string& id, std::uint32_t place)
{
    return PlaylistEntry{.id = id, .url = spotify_track_link(id), .position = place};
}

Playlist from_embed(const EmbedEntity& entity, ListKind kind)
{
    Playlist list{.title = entity.name, .kind = kind, .artist = entity.subtitle, .year = entity.year, .thumbnail = entity.cover};
    for (const auto& track : entity.tracks) {
        auto entry = entry_for(track.id, track.place);
        entry.title = track.title;
        entry.artist = track.artists;
        entry.duration = track.duration;
        if (kind == ListKind::album) entry.thumbnail = entity.cover;
        list.entries.push_back(std::move(entry));
    }
    return list;
}

// What the list's own page says of it, where the embed said nothing.
void fill_from_meta(Playlist& list, const MetaMap& meta)
{
    const auto take = [](std::string& field, std::string value) {
        if (trim(field).empty()) field = std::move(value);
    };
    take(list.title, first_of(meta, "og:title"));
    const auto parts = description_parts(first_of(meta, "og:description"));
    take(list.artist, first_of(meta, "music:musician_description"));
    if (parts.size() >= 3) take(list.artist, parts[1]);  // "Album · Artist · …", "Playlist · Owner · …"
    const auto release = first_of(meta, "music:release_date");
    if (release.size() >= 4 && whole_number(std::string_view(release).substr(0, 4), 9999)) take(list.year, release.substr(0, 4));
    take(list.thumbnail, first_of(meta, "og:image"));
}

// Each "music:song" (a track link) in the page's order, at the place its "music:song:track" gives
// when that comes after the entry before it (a second disc starts again at 1), else the next one.
std::vector<PlaylistEntry> entries_from_meta(const std::vector<MetaTag>& tags, const Playlist& list)
{
    std::vector<PlaylistEntry> entries;
    std::uint32_t before = 0;  // the place of the entry before the current one
    bool numbered = true;      // the current entry has had its number (or there is none yet)
    for (const auto& tag : tags) {
        if (tag.key == "music:song") {
            const auto named = read_spotify_link(tag.content);
            if (!named || named->kind != "track") continue;
            if (!entries.empty()) before = entries.back().position;
            entries.push_back(entry_for(named->id, before + 1));
            if (list.kind == ListKind::album) entries.back().thumbnail = list.thumbnail;
            numbered = false;
        } else if (tag.key == "music:song:track" && !numbered) {
            numbered = true;
            const auto n = whole_number(trim(tag.content), kMostListed);
            if (n && *n > before) entries.back().position = static_cast<std::uint32_t>(*n);
        }
    }
    return entries;
}

}  // namespace

std::uint64_t listed_count(std::string_view description)
{
    static const re2::RE2 re(R"re(([0-9][0-9,.]*) (?:songs?|items?))re");
    for (const auto& part : description_parts(description)) {
        std::string digits;
        if (!re2::RE2::FullMatch(part, re, &digits)) continue;
        std::erase_if(digits, [](char c) { return c == ',' || c == '.'; });
        if (const auto n = whole_number(digits, kMostListed)) return *n;
    }
    return 0;
}

boost::asio::awaitable<Result<Playlist>> fetch_spotify_list(std::string link)
{
    const std::string origin = spotify_origin();

    // What the link names, after a short link's redirects.
    auto expanded = co_await expand_spotify_link(std::move(link));
    if (!expanded) co_return fail(Code::spotify_list_read, expanded.error().text);
    const auto named = read_spotify_link(*expanded);
    if (!named || (named->kind != "album" && named->kind != "playlist")) co_return fail(Code::spotify_bad_link);
    const ListKind kind = named->kind == "album" ? ListKind::album : ListKind::playlist;
    const std::string path = "/" + named->kind + "/" + named->id;

    // The embed page's list, whole when it is shorter than the embed's cap.
    auto embed = co_await read_page(origin + "/embed" + path, kDesktopBrowserAgent);
    if (embed.gone) co_return fail(Code::spotify_list_gone);
    std::optional<Playlist> list;
    bool unnamed = false;  // the page's JSON names no list: a private or removed one
    bool capped = false;
    if (embed.body) {
        const auto page = read_embed_page(*embed.body);
        unnamed = page.data && !page.entity;
        if (page.entity) {
            list = from_embed(*page.entity, kind);
            capped = page.entity->listed >= kEmbedListCap;
        }
    }
    const bool listed = list && !list->entries.empty();
    if (listed && !capped) {
        list->total = last_place(*list);
        co_return std::move(*list);
    }

    // The list's own page: its meta tags list every track, and its description the count.
    auto own = co_await read_page(origin + path, kCrawlerAgent);
    if (!own.body) {
        if (listed) {
            list->total = last_place(*list);
            co_return std::move(*list);
        }
        if (own.gone) co_return fail(Code::spotify_list_gone);
        co_return fail(Code::spotify_list_read, own.failure);
    }
    const auto tags = HtmlPage(*own.body).meta_tags();
    MetaMap meta;
    for (const auto& tag : tags) meta.try_emplace(tag.key, tag.content);
    const bool existed = list.has_value() || !trim(first_of(meta, "og:title")).empty();
    if (!list) list = Playlist{.kind = kind};
    fill_from_meta(*list, meta);
    if (!listed) list->entries = entries_from_meta(tags, *list);
    const auto count = listed_count(first_of(meta, "og:description"));
    if (!list->entries.empty()) {
        list->total = std::max<std::uint64_t>(count, last_place(*list));
        co_return std::move(*list);
    }
    if (unnamed) co_return fail(Code::spotify_list_gone);
    if (existed && count == 0) co_return fail(Code::spotify_list_empty);
    co_return fail(Code::spotify_list_read, kNoList);
}

}  // namespace tunelift
