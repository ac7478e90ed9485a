#pragma once
// A web page read once by libxml2's HTML parser, the way a browser reads markup: entities decoded,
// quoted attribute values that hold ">", comments left out. Nothing is fetched while reading it.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// A page longer than this is read only up to it (the tags this reads sit near its start).
inline constexpr std::size_t kMaxHtmlBytes = 8 * 1024 * 1024;

struct MetaTag {
    std::string key;  // the "property" attribute's value, or else the "name" one's
    std::string content;
    bool operator==(const MetaTag&) const = default;
};

class HtmlPage {
public:
    // Parses `html` (invalid UTF-8 is read with U+FFFD in its place). Never fails: broken markup
    // is read as a browser would recover it, and a text that is no page at all has no tags.
    explicit HtmlPage(std::string_view html);
    ~HtmlPage();
    HtmlPage(HtmlPage&&) noexcept;
    HtmlPage& operator=(HtmlPage&&) noexcept;

    // Every <meta> with a key and a content, in the page's order; keys as written, contents
    // without control characters.
    [[nodiscard]] std::vector<MetaTag> meta_tags() const;

    // The text of the first <script> whose id is `id`, as written (a script's text holds no
    // entities); nullopt when there is none.
    [[nodiscard]] std::optional<std::string> script_text(std::string_view id) const;

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
};

}  // namespace tunelift
