#include "desktop/clipboard_text.hpp"

namespace tunelift {
namespace {

constexpr std::string_view kSpaces = " \t\n\r\v\f";

bool is_continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string_view clipboard_prefix(std::string_view text, std::size_t max_bytes)
{
    text = text.substr(0, text.find('\0'));
    if (text.size() <= max_bytes) return text;
    if (kSpaces.find(text[max_bytes]) != std::string_view::npos) return text.substr(0, max_bytes);  // between words
    const auto head = text.substr(0, max_bytes);
    if (const auto space = head.find_last_of(kSpaces); space != std::string_view::npos) return head.substr(0, space);
    std::size_t cut = max_bytes;
    while (cut > 0 && is_continuation(text[cut])) --cut;
    return text.substr(0, cut);
}

}  // namespace tunelift
