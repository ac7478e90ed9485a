#include "lookup/meta_tags.hpp"

#include "lookup/html_page.hpp"

namespace tunelift {

MetaMap read_meta_tags(std::string_view html)
{
    MetaMap map;
    for (auto& tag : HtmlPage(html).meta_tags()) map.try_emplace(std::move(tag.key), std::move(tag.content));
    return map;
}

}  // namespace tunelift
