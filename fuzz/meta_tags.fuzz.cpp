// A web page as the Spotify resolver and list reader receive it, read by HtmlPage into its <meta>
// tags and the script the embed page keeps its JSON in, and into read_meta_tags' table.
#include "lookup/meta_tags.hpp"
#include "fuzz_check.hpp"
#include "lookup/html_page.hpp"
#include "util/text.hpp"

#include <algorithm>

using namespace tunelift;

namespace {

bool has_controls(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto html = fuzz::as_text(data, size);
    const HtmlPage page(html);
    const auto tags = page.meta_tags();
    for (const auto& tag : tags) {
        fuzz::check(decode_utf8_lossy(tag.key) == tag.key && decode_utf8_lossy(tag.content) == tag.content, "texts are UTF-8",
                    tag.content);
        fuzz::check(!has_controls(tag.content), "a content holds no control characters", tag.content);
    }
    // The table keeps the first tag of each key, and only the page's tags.
    const auto table = read_meta_tags(html);
    fuzz::check(table.size() <= tags.size(), "no more keys than tags");
    for (const auto& tag : tags) {
        const auto it = table.find(tag.key);
        fuzz::check(it != table.end(), "every tag's key is in the table", tag.key);
        const auto first = std::find_if(tags.begin(), tags.end(), [&](const MetaTag& t) { return t.key == tag.key; });
        fuzz::check(it->second == first->content, "the first tag of a key wins", tag.key);
    }
    if (const auto script = page.script_text("__NEXT_DATA__")) {
        fuzz::check(decode_utf8_lossy(*script) == *script, "a script's text is UTF-8", *script);
    }
    return 0;
}
