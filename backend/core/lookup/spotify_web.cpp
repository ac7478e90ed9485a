#include "lookup/spotify_web.hpp"

#include "lookup/source.hpp"
#include "util/text.hpp"

#include <re2/re2.h>

#include <cstdlib>

namespace tunelift {
namespace {

// A page (or oEmbed answer) longer than this is refused rather than read into memory.
constexpr std::uint64_t kMaxPageBytes = 8 * 1024 * 1024;

const re2::RE2& link_pattern()
{
    static const re2::RE2 re(R"re(/(track|album|playlist|artist|episode|show)/([A-Za-z0-9]+))re");
    return re;
}

// Built outside the coroutines: g++ 12 cannot keep string-literal arrays in a coroutine frame.
HttpRequest short_link_request(std::string url)
{
    return HttpRequest{.url = std::move(url),
                       .user_agent = std::string(kDesktopBrowserAgent),
                       .timeout = kSpotifyRequestLimit,
                       .max_body = kMaxPageBytes};
}

}  // namespace

std::string spotify_origin()
{
    const char* v = std::getenv("TUNELIFT_SPOTIFY_ORIGIN");
    return (v != nullptr && *v != '\0') ? std::string(v) : std::string(kSpotifyWebOrigin);
}

std::string spotify_track_link(std::string_view id)
{
    return std::string(kSpotifyWebOrigin) + "/track/" + std::string(id);
}

std::optional<SpotifyLink> read_spotify_link(std::string_view link)
{
    SpotifyLink named;
    if (!re2::RE2::PartialMatch(re2::StringPiece(link.data(), link.size()), link_pattern(), &named.kind, &named.id))
        return std::nullopt;
    return named;
}

boost::asio::awaitable<Result<std::string>> expand_spotify_link(std::string link)
{
    if (!link_on_domain(link, kSpotifyShortLinkDomain)) co_return link;
    auto response = co_await http_get(short_link_request(link));
    if (!response) co_return response.error();
    co_return std::move(response->final_url);
}

// Each request has its own time limit: one shared by all left the later ones a millisecond after
// a silent server had used it up, and their failure said so instead of why.
HttpRequest spotify_page_request(std::string url, std::string_view agent)
{
    return HttpRequest{.url = std::move(url),
                       .user_agent = std::string(agent),
                       .headers = {{"Accept-Language", "en-US,en;q=0.9"}},
                       .timeout = kSpotifyRequestLimit,
                       .max_body = kMaxPageBytes};
}

boost::asio::awaitable<Result<std::string>> fetch_spotify_page(std::string url, std::string_view agent)
{
    auto response = co_await http_get(spotify_page_request(std::move(url), agent));
    if (!response) co_return response.error();
    if (response->status < 200 || response->status > 299) co_return fail(http_status_failure(response->status));
    co_return decode_utf8_lossy(response->body);
}

}  // namespace tunelift
