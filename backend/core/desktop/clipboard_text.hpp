#pragma once
// How much of the clipboard's text is passed on. Another program may hold a hundred megabytes
// there; the page only looks for links in it.
#include <cstddef>
#include <string_view>

namespace tunelift {

// What a paste takes when the caller names no bound: far more than any list of links anyone
// pastes, little enough that the text field stays responsive.
inline constexpr std::size_t kClipboardPasteBytes = std::size_t{1} << 20;

// The text up to its first NUL, at most `max_bytes` bytes of it. A longer text is cut before the
// word the bound falls in, so that a link there is left out rather than passed on cut short; a
// text without white space before the bound is cut at the last whole UTF-8 character.
[[nodiscard]] std::string_view clipboard_prefix(std::string_view text, std::size_t max_bytes);

}  // namespace tunelift
