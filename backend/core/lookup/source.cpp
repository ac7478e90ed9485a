#include "lookup/source.hpp"

#include "util/text.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace tunelift {
namespace {

struct SourceDomains {
    Source source;
    std::array<std::string_view, 2> domains;  // an empty text matches nothing
};

// Earlier rows win.
constexpr SourceDomains kSources[] = {
    {Source::spotify, {"spotify.com", kSpotifyShortLinkDomain}},
    {Source::tiktok, {"tiktok.com", ""}},
    {Source::youtube, {"youtube.com", "youtu.be"}},  // youtube.com also covers music. and m.
};

bool host_on_domain(std::string_view host, std::string_view domain)
{
    if (domain.empty() || !host.ends_with(domain)) return false;
    // Equal sizes are tested first because the index would wrap below zero otherwise. The dot
    // keeps the match on a label boundary: for "notyoutube.com" the character before "youtube.com"
    // is 't', so it fails.
    return host.size() == domain.size() || host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

std::optional<std::string> link_host(std::string_view link)
{
    // libcurl's parser: the one that fetches these links here, and lenient where pasted links are
    // (a space in a path, any scheme, no scheme).
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url) return std::nullopt;
    const std::string text(trim(link));
    constexpr unsigned kFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_DEFAULT_SCHEME | CURLU_ALLOW_SPACE;
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), kFlags) != CURLUE_OK) return std::nullopt;
    char* part = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK || part == nullptr) return std::nullopt;
    std::string host = ascii_lower(part);
    curl_free(part);
    // The sign takes three UTF-8 bytes, which ASCII lower-casing leaves alone.
    for (std::size_t at; (at = host.find("\xE2\x84\xAA")) != std::string::npos;) host.replace(at, 3, "k");
    if (host.ends_with('.')) host.pop_back();
    if (host.empty()) return std::nullopt;
    return host;
}

bool link_on_domain(std::string_view link, std::string_view domain)
{
    const auto host = link_host(link);
    return host && host_on_domain(*host, domain);
}

std::optional<std::string> as_link(std::string_view text)
{
    const auto piece = trim(text);
    if (piece.empty() || std::ranges::any_of(piece, [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const auto lower = ascii_lower(piece.substr(0, 8));
    const bool scheme = lower.starts_with("http://") || lower.starts_with("https://");
    std::string link = scheme ? std::string(piece) : "https://" + std::string(piece);
    // Scheme and host (up to the path, query or fragment) in lower case.
    const auto host_start = link.find("://") + 3;
    const auto host_end = std::min(link.find_first_of("/?#", host_start), link.size());
    if (host_end == host_start) return std::nullopt;
    link = ascii_lower(link.substr(0, host_end)) + link.substr(host_end);
    if (!link_host(link)) return std::nullopt;
    if (!scheme && classify_source(link) == Source::other) return std::nullopt;
    return link;
}

Source classify_source(std::string_view link)
{
    const auto host = link_host(link);
    if (!host) return Source::other;
    for (const auto& row : kSources) {
        for (auto domain : row.domains) {
            if (host_on_domain(*host, domain)) return row.source;
        }
    }
    return Source::other;
}

}  // namespace tunelift
