// A web page's head as the Spotify resolver receives it, read into its <meta> table.
#include "fuzz_check.hpp"
#include "lookup/meta_tags.hpp"

using namespace tunelift;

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
    return 0;
}
