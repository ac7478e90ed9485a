#pragma once
// Reading a web page's <meta> tags into a table of key -> decoded content.
#include <map>
#include <string>
#include <string_view>

namespace tunelift {

using MetaMap = std::map<std::string, std::string, std::less<>>;

// The page's tags as HtmlPage reads them (keys the values of "property" or "name" attributes,
// compared exactly; contents entity decoded, without control characters). The first tag with a
// given key wins; tags lacking a key or a content are skipped.
[[nodiscard]] MetaMap read_meta_tags(std::string_view html);

}  // namespace tunelift
