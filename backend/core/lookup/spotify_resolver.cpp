#include "lookup/spotify_resolver.hpp"

#include "lookup/meta_tags.hpp"
#include "lookup/source.hpp"
#include "net/http_client.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/parse.hpp>
#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>

namespace tunelift {
namespace {

constexpr std::string_view kCrawlerAgent = "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)";
constexpr std::string_view kMiddleDot = "\xC2\xB7";
// A page (or oEmbed answer) longer than this is refused rather than read into memory.
constexpr std::uint64_t kMaxPageBytes = 8 * 1024 * 1024;

const re2::RE2& link_pattern()
{
    static const re2::RE2 re(R"re(/(track|album|playlist|artist|episode|show)/([A-Za-z0-9]+))re");
    return re;
}

const re2::RE2& album_link_pattern()
{
    static const re2::RE2 re(R"re(/album/([A-Za-z0-9]+))re");
    return re;
}

bool is_ascii_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string meta_or_empty(const MetaMap& meta, std::string_view key)
{
    auto it = meta.find(key);
    return it == meta.end() ? std::string() : it->second;
}

// Built outside the coroutines: g++ 12 cannot keep string-literal arrays in a coroutine frame.
// Each request has its own time limit: one shared by all left the later ones a millisecond after
// a silent server had used it up, and their failure said so instead of why.
HttpRequest page_request(std::string url, std::string_view agent)
{
    return HttpRequest{.url = std::move(url),
                       .user_agent = std::string(agent),
                       .headers = {{"Accept-Language", "en-US,en;q=0.9"}},
                       .timeout = kSpotifyRequestLimit,
                       .max_body = kMaxPageBytes};
}

HttpRequest short_link_request(std::string url)
{
    return HttpRequest{.url = std::move(url),
                       .user_agent = std::string(kDesktopBrowserAgent),
                       .timeout = kSpotifyRequestLimit,
                       .max_body = kMaxPageBytes};
}

// One page or oEmbed request: the body of a 2xx answer as UTF-8 (each invalid sequence U+FFFD),
// http_status_failure otherwise, or the client's own error text.
boost::asio::awaitable<Result<std::string>> fetch_page(std::string url, std::string_view agent)
{
    auto response = co_await http_get(page_request(std::move(url), agent));
    if (!response) co_return response.error();
    if (response->status < 200 || response->status > 299) co_return fail(http_status_failure(response->status));
    co_return decode_utf8_lossy(response->body);
}

// The album's name from its own page, when the track page names only a link to it.
boost::asio::awaitable<std::string> album_from_page(std::string origin, std::string album_link)
{
    std::string id;
    if (!re2::RE2::PartialMatch(re2::StringPiece(album_link.data(), album_link.size()), album_link_pattern(), &id))
        co_return std::string();
    auto page = co_await fetch_page(origin + "/album/" + id, kCrawlerAgent);
    if (!page) co_return std::string();
    co_return meta_or_empty(read_meta_tags(*page), "og:title");
}

// A title that is missing, empty or only white space is no title.
bool has_title(const MetaMap& meta)
{
    return !trim(meta_or_empty(meta, "og:title")).empty();
}

}  // namespace

std::string spotify_origin()
{
    const char* v = std::getenv("TUNELIFT_SPOTIFY_ORIGIN");
    return (v != nullptr && *v != '\0') ? std::string(v) : std::string("https://open.spotify.com");
}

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
    std::string expanded = link;
    if (link_on_domain(link, kSpotifyShortLinkDomain)) {
        auto response = co_await http_get(short_link_request(link));
        if (!response) co_return response.error();
        expanded = response->final_url;
    }

    // Only track links.
    std::string kind, id;
    if (!re2::RE2::PartialMatch(expanded, link_pattern(), &kind, &id)) co_return fail(Code::spotify_bad_link);
    if (kind != "track") co_return fail(Code::spotify_only_track);
    const std::string page = origin + "/track/" + id;

    // The page, as the link-preview crawler and then as a desktop browser.
    std::string last_failure;
    MetaMap meta;
    for (auto agent : {kCrawlerAgent, kDesktopBrowserAgent}) {
        auto body = co_await fetch_page(page, agent);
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

    // Failing that, oEmbed's title and picture; its own failures are not reported.
    if (!has_title(meta)) {
        if (auto body = co_await fetch_page(origin + "/oembed?url=" + page, kDesktopBrowserAgent)) {
            boost::system::error_code ec;
            const auto answer = boost::json::parse(*body, ec);
            if (!ec) {
                if (auto title = text_field(answer, "title")) meta["og:title"] = without_controls(*title);
                if (auto picture = text_field(answer, "thumbnail_url")) meta["og:image"] = without_controls(*picture);
            }
        }
    }

    TrackInfo track{.source = std::string(to_text(kSourceTexts, Source::spotify)), .url = std::move(link)};
    track.title = meta_or_empty(meta, "og:title");
    if (!has_title(meta)) co_return fail(Code::spotify_read, last_failure);

    // "Artist · Album · Song · 2019" after "… on Spotify. ".
    const auto parts = description_parts(meta_or_empty(meta, "og:description"));
    track.artist = !parts.empty() ? parts.front() : meta_or_empty(meta, "music:musician_description");
    if (parts.size() >= 4) track.album = parts[1];
    if (track.album.empty() && meta.contains("music:album")) track.album = co_await album_from_page(origin, meta.at("music:album"));

    const auto release = meta_or_empty(meta, "music:release_date");
    if (release.size() >= 4 && is_ascii_digits(std::string_view(release).substr(0, 4))) track.year = release.substr(0, 4);
    else if (!parts.empty() && parts.back().size() == 4 && is_ascii_digits(parts.back())) track.year = parts.back();

    track.duration = parse_duration_tag(meta_or_empty(meta, "music:duration"));
    track.thumbnail = meta_or_empty(meta, "og:image");
    co_return track;
}

}  // namespace tunelift
