#pragma once
// Reading a web page's <meta> tags into a table of key -> decoded content.
#include <map>
#include <string>
#include <string_view>

namespace tunelift {

using MetaMap = std::map<std::string, std::string, std::less<>>;

// Keys are the values of "property" or "name" attributes, compared exactly; contents are entity
// decoded, without control characters. The first tag with a given key wins; tags lacking a key or
// a content are skipped.
[[nodiscard]] MetaMap read_meta_tags(std::string_view html);

// Decodes &quot; &#x27; &#39; &#039; &lt; &gt; and &amp;, each once (so "&amp;lt;" becomes "&lt;"),
// in one pass: time in proportion to the text's length.
[[nodiscard]] std::string decode_entities(std::string_view text);

}  // namespace tunelift
