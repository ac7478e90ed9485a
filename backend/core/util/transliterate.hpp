#pragma once
// ICU's transforms over UTF-8 text: case folding, accents, scripts.
#include <string>
#include <string_view>

namespace tunelift {

// `text` run through the ICU transform `id` (a compound ID such as "Any-Latin; Latin-ASCII").
// Each thread keeps the transforms it has built. Invalid UTF-8 is read with replacement characters;
// an ID that ICU does not know leaves the text as it was.
[[nodiscard]] std::string transliterate(std::string_view id, std::string_view text);

}  // namespace tunelift
