#include "lookup/spotify_resolver.hpp"

#include "lookup/meta_tags.hpp"
#include "lookup/spotify_embed.hpp"
#include "net/http_client.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/parse.hpp>
#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

namespace tunelift {
namespace {

constexpr std::string_view kMiddleDot = "\xC2\xB7";

bool is_ascii_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string meta_or_empty(const MetaMap& meta, std::string_view key)
{
    auto it = meta.find(key);
    return it == meta.end() ? std::string() : it->second;
}

// The album's name from its own page, when the track page names only a link to it.
boost::asio::awaitable<std::string> album_from_page(std::string origin, std::string album_link)
{
    const auto named = read_spotify_link(album_link);
    if (!named || named->kind != "album") co_return std::string();
    auto page = co_await fetch_spotify_page(origin + "/album/" + named->id, kCrawlerAgent);
    if (!page) co_return std::string();
    co_return meta_or_empty(read_meta_tags(*page), "og:title");
}

// A title that is missing, empty or only white space is no title.
bool has_title(const MetaMap& meta)
{
    return !trim(meta_or_empty(meta, "og:title")).empty();
}

// What the track page's tags say: "Artist · Album · Song · 2019" after "… on Spotify. ".
void fill_from_meta(TrackInfo& track, const MetaMap& meta)
{
    track.title = meta_or_empty(meta, "og:title");
    const auto parts = description_parts(meta_or_empty(meta, "og:description"));
    track.artist = !parts.empty() ? parts.front() : meta_or_empty(meta, "music:musician_description");
    if (parts.size() >= 4) track.album = parts[1];
    const auto release = meta_or_empty(meta, "music:release_date");
    if (release.size() >= 4 && is_ascii_digits(std::string_view(release).substr(0, 4))) track.year = release.substr(0, 4);
    else if (!parts.empty() && parts.back().size() == 4 && is_ascii_digits(parts.back())) track.year = parts.back();
    track.duration = parse_duration_tag(meta_or_empty(meta, "music:duration"));
    track.thumbnail = meta_or_empty(meta, "og:image");
}

// What the embed page's record says: all of it in place of a page without a title, else only the
// artist and the duration the page lacked.
void fill_from_embed(TrackInfo& track, const EmbedEntity& entity)
{
    if (trim(track.title).empty()) {
        track.title = entity.name;
        track.year = entity.year;
        track.thumbnail = entity.cover;
    }
    if (track.artist.empty()) track.artist = entity.artists;
    // The list only where it names the artists the track credits, never split from a text.
    if (track.artists.empty() && track.artist == entity.artists) track.artists = entity.artist_list;
    if (track.duration == 0) track.duration = entity.duration;
}

}  // namespace

std::vector<std::string> description_parts(std::string_view description)
{
    constexpr std::string_view kMarker = "on Spotify. ";
    if (auto at = description.find(kMarker); at != std::string_view::npos) description.remove_prefix(at + kMarker.size());
    return split_trimmed(description, kMiddleDot);
}

std::uint64_t parse_duration_tag(std::string_view text)
{
    if (text.starts_with('+')) text.remove_prefix(1);
    if (!is_ascii_digits(text)) return 0;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size() && value <= kLongestDuration) ? value : 0;
}

boost::asio::awaitable<Result<TrackInfo>> resolve_spotify(std::string link)
{
    const std::string origin = spotify_origin();

    // Short links: follow the redirects to the real address, whatever its status.
    auto expanded = co_await expand_spotify_link(link);
    if (!expanded) co_return expanded.error();

    // Only track links.
    const auto named = read_spotify_link(*expanded);
    if (!named) co_return fail(Code::spotify_bad_link);
    if (named->kind != "track") co_return fail(Code::spotify_only_track);
    const std::string page = origin + "/track/" + named->id;

    // The page, as the link-preview crawler and then as a desktop browser.
    std::string last_failure;
    MetaMap meta;
    for (auto agent : {kCrawlerAgent, kDesktopBrowserAgent}) {
        auto body = co_await fetch_spotify_page(page, agent);
        if (!body) {
            last_failure = body.error().text;
            continue;
        }
        auto tags = read_meta_tags(*body);
        if (has_title(tags)) {
            meta = std::move(tags);
            break;
        }
        last_failure = "no track metadata";
    }
    TrackInfo track{.source = std::string(to_text(kSourceTexts, Source::spotify)), .url = std::move(link)};
    if (has_title(meta)) fill_from_meta(track, meta);

    // The embed page: everything when the page gave no title, else the artist or duration it lacked.
    if (trim(track.title).empty() || track.artist.empty() || track.duration == 0) {
        auto body = co_await fetch_spotify_page(origin + "/embed/track/" + named->id, kDesktopBrowserAgent);
        const auto embed = body ? read_embed_page(*body) : EmbedPage{};
        if (embed.entity) fill_from_embed(track, *embed.entity);
        else if (!body) last_failure = body.error().text;
    }

    // Failing both, oEmbed's title and picture; its own failures are not reported.
    if (trim(track.title).empty()) {
        if (auto body = co_await fetch_spotify_page(origin + "/oembed?url=" + page, kDesktopBrowserAgent)) {
            boost::system::error_code ec;
            const auto answer = boost::json::parse(*body, ec);
            if (!ec) {
                if (auto title = text_field(answer, "title")) track.title = without_controls(*title);
                if (auto picture = text_field(answer, "thumbnail_url")) track.thumbnail = without_controls(*picture);
            }
        }
    }
    if (trim(track.title).empty()) co_return fail(Code::spotify_read, last_failure);

    if (track.album.empty() && meta.contains("music:album")) track.album = co_await album_from_page(origin, meta.at("music:album"));
    co_return track;
}

}  // namespace tunelift
