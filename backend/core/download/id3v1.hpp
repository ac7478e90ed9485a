#pragma once
// The ID3v1 record's texts: Latin-1, for players that read no ID3v2 (TagLib writes the record).
#include <cstddef>
#include <string>
#include <string_view>

namespace tunelift {

// UTF-8 text as a Latin-1 field of at most `width` bytes. Runs of characters outside Latin-1 are
// romanised with ICU, then made ASCII ("Sơn Tùng" -> "Son Tùng", "東京" -> "dong jing"); a symbol
// that still has no Latin-1 form (an emoji) is dropped. Controls become spaces, runs of spaces one,
// both ends trimmed, and the cut at `width` takes whole characters (one byte each). Empty when a
// letter or digit still has no Latin-1 form, or when the text had letters or digits and none is
// left: such a field is left out rather than shown as something else.
[[nodiscard]] std::string id3v1_text(std::string_view utf8, std::size_t width);

}  // namespace tunelift
