#include "lookup/meta_tags.hpp"

#include "util/text.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <optional>

namespace tunelift {
namespace {

// Compiled once for the life of the process.
const re2::RE2& meta_tag_pattern()
{
    static const re2::RE2 re(R"re((?is)<meta\s+([^>]*?)/?>)re");
    return re;
}

const re2::RE2& attribute_pattern()
{
    static const re2::RE2 re(R"re(([a-zA-Z_:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
    return re;
}

struct Entity {
    std::string_view text;
    char decoded;
};
constexpr Entity kEntities[] = {
    {"&quot;", '"'}, {"&#x27;", '\''}, {"&#39;", '\''}, {"&#039;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'},
};

}  // namespace

std::string decode_entities(std::string_view text)
{
    // One pass, left to right; what an entity decodes to is not read again, so "&amp;lt;" stays
    // "&lt;". Every entity starts with '&' and ends with its first ';', so no two can overlap.
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto amp = text.find('&', at);
        out.append(text.substr(at, amp - at));
        if (amp == std::string_view::npos) break;
        const auto rest = text.substr(amp);
        const auto entity =
            std::find_if(std::begin(kEntities), std::end(kEntities), [&](const Entity& e) { return rest.starts_with(e.text); });
        if (entity == std::end(kEntities)) {
            out += '&';
            at = amp + 1;
        } else {
            out += entity->decoded;
            at = amp + entity->text.size();
        }
    }
    return out;
}

MetaMap read_meta_tags(std::string_view html)
{
    MetaMap map;
    re2::StringPiece page(html.data(), html.size());
    re2::StringPiece tag[2];
    std::size_t pos = 0;
    while (pos <= page.size() && meta_tag_pattern().Match(page, pos, page.size(), re2::RE2::UNANCHORED, tag, 2)) {
        // Step past this tag (at least one byte, so an empty match cannot stall the search).
        pos = static_cast<std::size_t>(tag[0].data() - page.data()) + std::max<std::size_t>(tag[0].size(), 1);
        const re2::StringPiece attributes = tag[1];
        std::optional<std::string> key, content;
        re2::StringPiece attr[4];
        std::size_t apos = 0;
        while (apos <= attributes.size() &&
               attribute_pattern().Match(attributes, apos, attributes.size(), re2::RE2::UNANCHORED, attr, 4)) {
            apos = static_cast<std::size_t>(attr[0].data() - attributes.data()) + std::max<std::size_t>(attr[0].size(), 1);
            const auto name = ascii_lower(std::string_view(attr[1].data(), attr[1].size()));
            const re2::StringPiece value = attr[2].data() != nullptr ? attr[2] : attr[3];
            const std::string_view text(value.data() ? value.data() : "", value.size());
            if (name == "content") content = without_controls(decode_entities(text));
            else if (name == "property" || name == "name") key = std::string(text);
        }
        if (key && content) map.try_emplace(std::move(*key), std::move(*content));
    }
    return map;
}

}  // namespace tunelift
