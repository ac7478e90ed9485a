// A web page's head as the Spotify resolver receives it, read into its <meta> table.
#include "lookup/meta_tags.hpp"
#include "fuzz_check.hpp"

using namespace tunelift;

namespace {

// The decoder as it was first written, one replacement pass per entity with &amp; last: the
// meaning the one-pass decoder must keep, byte for byte. Quadratic; fine for fuzz-sized inputs.
std::string decode_by_passes(std::string_view text)
{
    std::string s(text);
    const auto replace_all = [&](std::string_view from, std::string_view to) {
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    };
    replace_all("&quot;", "\"");
    replace_all("&#x27;", "'");
    replace_all("&#39;", "'");
    replace_all("&#039;", "'");
    replace_all("&lt;", "<");
    replace_all("&gt;", ">");
    replace_all("&amp;", "&");
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto html = fuzz::as_text(data, size);
    const auto tags = read_meta_tags(html);
    for (const auto& [key, content] : tags) {
        // A key is an attribute value and a content a decoded one: neither outgrows the page.
        fuzz::check(key.size() <= html.size() && content.size() <= html.size(), "a tag is part of the page", key);
        fuzz::check(key.find('"') == std::string::npos || key.find('\'') == std::string::npos,
                    "a quoted key holds no quote of both kinds", key);
    }
    // Every entity is shorter than its text, so decoding never grows a text.
    const auto decoded = decode_entities(html);
    fuzz::check(decoded.size() <= html.size(), "decoding does not grow a text");
    if (html.find('&') == std::string_view::npos) fuzz::check(decoded == html, "no '&', nothing decoded");
    fuzz::check(decoded == decode_by_passes(html), "one pass decodes as the passes did", html);
    return 0;
}
