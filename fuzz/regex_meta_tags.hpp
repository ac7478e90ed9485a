#pragma once
// The meta-tag reader the page reader had before libxml2's HTML parser took its place: two RE2
// patterns and the seven entities it knew. Kept for the fuzz target alone, as the reference the
// parser must agree with on the pages both can read.
#include "lookup/meta_tags.hpp"
#include "util/text.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace tunelift::fuzz {

struct OldEntity {
    std::string_view text;
    char decoded;
};
inline constexpr OldEntity kOldEntities[] = {
    {"&quot;", '"'}, {"&#x27;", '\''}, {"&#39;", '\''}, {"&#039;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'},
};

// One pass, left to right; what an entity decodes to is not read again, so "&amp;lt;" stays "&lt;".
inline std::string old_decode_entities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto amp = text.find('&', at);
        out.append(text.substr(at, amp - at));
        if (amp == std::string_view::npos) break;
        const auto rest = text.substr(amp);
        const auto entity = std::find_if(std::begin(kOldEntities), std::end(kOldEntities),
                                         [&](const OldEntity& e) { return rest.starts_with(e.text); });
        if (entity == std::end(kOldEntities)) {
            out += '&';
            at = amp + 1;
        } else {
            out += entity->decoded;
            at = amp + entity->text.size();
        }
    }
    return out;
}

// Keys are the values of "property" or "name" attributes, compared exactly; contents are entity
// decoded, without control characters. The first tag with a given key wins; tags lacking a key or
// a content are skipped.
inline MetaMap old_read_meta_tags(std::string_view html)
{
    static const re2::RE2 meta_tag(R"re((?is)<meta\s+([^>]*?)/?>)re");
    static const re2::RE2 attribute(R"re(([a-zA-Z_:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
    MetaMap map;
    re2::StringPiece page(html.data(), html.size());
    re2::StringPiece tag[2];
    std::size_t pos = 0;
    while (pos <= page.size() && meta_tag.Match(page, pos, page.size(), re2::RE2::UNANCHORED, tag, 2)) {
        pos = static_cast<std::size_t>(tag[0].data() - page.data()) + std::max<std::size_t>(tag[0].size(), 1);
        const re2::StringPiece attributes = tag[1];
        std::optional<std::string> key, content;
        re2::StringPiece attr[4];
        std::size_t apos = 0;
        while (apos <= attributes.size() && attribute.Match(attributes, apos, attributes.size(), re2::RE2::UNANCHORED, attr, 4)) {
            apos = static_cast<std::size_t>(attr[0].data() - attributes.data()) + std::max<std::size_t>(attr[0].size(), 1);
            const auto name = ascii_lower(std::string_view(attr[1].data(), attr[1].size()));
            const re2::StringPiece value = attr[2].data() != nullptr ? attr[2] : attr[3];
            const std::string_view text(value.data() ? value.data() : "", value.size());
            if (name == "content") content = without_controls(old_decode_entities(text));
            else if (name == "property" || name == "name") key = std::string(text);
        }
        if (key && content) map.try_emplace(std::move(*key), std::move(*content));
    }
    return map;
}

}  // namespace tunelift::fuzz
