// A web page as the Spotify resolver and list reader receive it, read by HtmlPage into its <meta>
// tags and the script the embed page keeps its JSON in, and into read_meta_tags' table; on the pages
// the old pattern reader could read, its table and the parser's agree.
#include "lookup/meta_tags.hpp"
#include "fuzz_check.hpp"
#include "lookup/html_page.hpp"
#include "regex_meta_tags.hpp"
#include "util/text.hpp"

#include <algorithm>
#include <string>
#include <vector>

using namespace tunelift;

namespace {

bool has_controls(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Whether every '&' starts one of the seven entities the old reader decoded.
bool only_old_entities(std::string_view text)
{
    for (auto at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const auto rest = text.substr(at);
        if (std::none_of(std::begin(fuzz::kOldEntities), std::end(fuzz::kOldEntities),
                         [&](const fuzz::OldEntity& e) { return rest.starts_with(e.text); }))
            return false;
    }
    return true;
}

bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c == '-';
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Elements whose content the parser takes as text, where the old reader still saw tags.
constexpr std::string_view kRawTextElements[] = {"script", "style",   "textarea", "title",    "xmp",
                                                 "iframe", "noembed", "noframes", "noscript", "plaintext"};

// One tag at `at` (a '<'), as the old reader and the parser both read it: "<name attr="v" ...>" or
// "/>" (attribute names of letters, '_', ':' and '-', each quoted, each name once, not both
// "property" and "name", no '<' or '>' inside a value, no entity in a key), "</name>" or
// "<!DOCTYPE html>"; the
// position after it, or npos.
std::size_t plain_tag_end(std::string_view html, std::size_t at)
{
    constexpr std::string_view kDoctype = "<!DOCTYPE html>";
    if (html.substr(at).starts_with(kDoctype)) return at + kDoctype.size();
    std::size_t i = at + 1;
    const bool closing = i < html.size() && html[i] == '/';
    if (closing) ++i;
    const auto name_start = i;
    while (i < html.size() && ((html[i] >= 'a' && html[i] <= 'z') || (html[i] >= 'A' && html[i] <= 'Z'))) ++i;
    if (i == name_start) return std::string_view::npos;
    const auto name = ascii_lower(html.substr(name_start, i - name_start));
    if (std::find(std::begin(kRawTextElements), std::end(kRawTextElements), name) != std::end(kRawTextElements))
        return std::string_view::npos;
    std::vector<std::string> names;
    for (;;) {
        const auto before = i;
        while (i < html.size() && is_space(html[i])) ++i;
        if (i >= html.size()) return std::string_view::npos;
        // A tag naming its key twice: the parser takes "property", the old reader the later one.
        const bool both_keys = std::find(names.begin(), names.end(), "property") != names.end() &&
                               std::find(names.begin(), names.end(), "name") != names.end();
        if (html[i] == '>') return both_keys ? std::string_view::npos : i + 1;
        if (html.substr(i).starts_with("/>") && !closing) return both_keys ? std::string_view::npos : i + 2;
        if (closing || i == before) return std::string_view::npos;  // attributes are set apart by spaces
        const auto attr_start = i;
        while (i < html.size() && is_name_char(html[i])) ++i;
        if (i == attr_start || i + 1 >= html.size() || html[i] != '=') return std::string_view::npos;
        auto attr = ascii_lower(html.substr(attr_start, i - attr_start));
        if (std::find(names.begin(), names.end(), attr) != names.end()) return std::string_view::npos;
        names.push_back(std::move(attr));
        const char quote = html[++i];
        if (quote != '"' && quote != '\'') return std::string_view::npos;
        const auto close = html.find(quote, i + 1);
        if (close == std::string_view::npos) return std::string_view::npos;
        // The old reader took a key's entities as written.
        const auto value = html.substr(i + 1, close - i - 1);
        const bool key = names.back() == "property" || names.back() == "name";
        if (value.find_first_of(key ? "<>&" : "<>") != std::string_view::npos) return std::string_view::npos;
        i = close + 1;
    }
}

// The pages the old reader read as the parser does: UTF-8 text without control characters but
// white space, and plain tags (plain_tag_end) with no comment among them, and no entity past the
// old reader's seven.
bool old_reader_reads(std::string_view html)
{
    if (decode_utf8_lossy(html) != html || !only_old_entities(html)) return false;
    if (std::any_of(html.begin(), html.end(),
                    [](char c) { return (static_cast<unsigned char>(c) < 0x20 && !is_space(c)) || c == 0x7F; }))
        return false;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at)) {
        at = plain_tag_end(html, at);
        if (at == std::string_view::npos) return false;
    }
    return true;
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
    if (old_reader_reads(html)) {
        const auto old = fuzz::old_read_meta_tags(html);
        fuzz::check(old == table, "the old reader's table is the parser's", html);
    }
    if (const auto script = page.script_text("__NEXT_DATA__")) {
        fuzz::check(decode_utf8_lossy(*script) == *script, "a script's text is UTF-8", *script);
    }
    return 0;
}
