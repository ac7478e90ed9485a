#pragma once
// Closed sets of wire values: each enum has one table of {text, value} pairs, which decodes its
// texts where they come in and gives a value's text wherever one is written back.
#include <cstddef>
#include <optional>
#include <string_view>

namespace tunelift {

template <class E>
struct TextOf {
    std::string_view text;
    E value;
};

// The value whose text is exactly `text` (case included); nullopt when no entry has it.
template <class E, std::size_t N>
[[nodiscard]] constexpr std::optional<E> from_text(const TextOf<E> (&table)[N], std::string_view text)
{
    for (const auto& entry : table) {
        if (entry.text == text) return entry.value;
    }
    return std::nullopt;
}

// The text of `value`; empty when the table lacks it.
template <class E, std::size_t N>
[[nodiscard]] constexpr std::string_view to_text(const TextOf<E> (&table)[N], E value)
{
    for (const auto& entry : table) {
        if (entry.value == value) return entry.text;
    }
    return {};
}

}  // namespace tunelift
