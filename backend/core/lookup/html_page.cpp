#include "lookup/html_page.hpp"

#include "util/text.hpp"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <functional>

namespace tunelift {
namespace {

// No network, no entities loaded from outside, no messages on stderr, and broken markup recovered.
constexpr int kParseOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// An attribute's value with its entities decoded, or nullopt when the element has none.
std::optional<std::string> attribute(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Every element under `root` in document order, without recursion (markup nests as deep as the
// parser lets it).
void each_element(const xmlNode* root, const std::function<bool(const xmlNode*)>& visit)
{
    const xmlNode* node = root;
    while (node != nullptr) {
        if (node->type == XML_ELEMENT_NODE && !visit(node)) return;
        if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node != root && node->next == nullptr) node = node->parent;
        if (node == nullptr || node == root) return;
        node = node->next;
    }
}

// Every element of the document in document order: the parser leaves what follows a root element
// closed early ("<html/>") beside it, not under it.
void each_element_of(const htmlDocPtr doc, const std::function<bool(const xmlNode*)>& visit)
{
    bool go_on = true;
    const auto visit_until_stopped = [&](const xmlNode* node) { return go_on = visit(node); };
    for (const xmlNode* top = doc->children; top != nullptr && go_on; top = top->next) {
        if (top->type == XML_ELEMENT_NODE) each_element(top, visit_until_stopped);
    }
}

}  // namespace

struct HtmlPage::Doc {
    htmlDocPtr doc = nullptr;
    ~Doc()
    {
        if (doc != nullptr) xmlFreeDoc(doc);
    }
};

HtmlPage::HtmlPage(std::string_view html) : doc_(std::make_unique<Doc>())
{
    // The parser's global tables, set up once before any thread parses.
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    // A NUL would end the parser's texts early; it means nothing in a page.
    std::string text = decode_utf8_lossy(html.substr(0, kMaxHtmlBytes));
    std::erase(text, '\0');
    if (text.empty()) return;
    doc_->doc = htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", kParseOptions);
}

HtmlPage::~HtmlPage() = default;
HtmlPage::HtmlPage(HtmlPage&&) noexcept = default;
HtmlPage& HtmlPage::operator=(HtmlPage&&) noexcept = default;

std::vector<MetaTag> HtmlPage::meta_tags() const
{
    std::vector<MetaTag> tags;
    if (doc_->doc == nullptr) return tags;
    each_element_of(doc_->doc, [&](const xmlNode* node) {
        if (!named(node, "meta")) return true;
        auto key = attribute(node, "property");
        if (!key) key = attribute(node, "name");
        auto content = attribute(node, "content");
        if (key && content) tags.push_back({.key = std::move(*key), .content = without_controls(*content)});
        return true;
    });
    return tags;
}

std::optional<std::string> HtmlPage::script_text(std::string_view id) const
{
    std::optional<std::string> text;
    if (doc_->doc == nullptr) return text;
    each_element_of(doc_->doc, [&](const xmlNode* node) {
        if (!named(node, "script") || attribute(node, "id") != id) return true;
        xmlChar* content = xmlNodeGetContent(node);
        text = content != nullptr ? std::string(reinterpret_cast<const char*>(content)) : std::string();
        xmlFree(content);
        return false;
    });
    return text;
}

}  // namespace tunelift
