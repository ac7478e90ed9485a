#include "lookup/source.hpp"

#include "util/text.hpp"

#include <array>
#include <string>

namespace tunelift {
namespace {

struct SourceDomains {
    std::string_view source;
    std::array<std::string_view, 2> domains;  // an empty text matches nothing
};

// Earlier rows win: a TikTok link carrying a YouTube address is TikTok's.
constexpr SourceDomains kSources[] = {
    {"spotify", {"spotify.com", kSpotifyShortLinkDomain}},
    {"tiktok", {"tiktok.com", ""}},
    {"youtube", {"youtube.com", "youtu.be"}},  // youtube.com also covers music. and m.
};

// Lower-cases for the test: ASCII letters, and the one non-ASCII character whose lower case is an
// ASCII letter of these domains (U+212A KELVIN SIGN, lower case "k").
std::string lower_for_domains(std::string_view link)
{
    std::string out = ascii_lower(link);
    for (std::size_t at; (at = out.find("\xE2\x84\xAA")) != std::string::npos;) out.replace(at, 3, "k");
    return out;
}

}  // namespace

std::string_view classify_source(std::string_view link)
{
    const std::string lower = lower_for_domains(link);
    for (const auto& row : kSources) {
        for (auto domain : row.domains) {
            if (!domain.empty() && lower.find(domain) != std::string::npos) return row.source;
        }
    }
    return "other";
}

}  // namespace tunelift
