#pragma once
// Message codes rendered in English, from the interface's own dictionary (ui/i18n/en.json, built
// into the program), the same way the interface renders them.
#include <string>
#include <string_view>

namespace tunelift::cli {

// "@code|detail" -> the "e.code" text with the detail in "{d}"; an unknown code gives its detail,
// or the code; a text without "@" is returned as it is.
[[nodiscard]] std::string render_message(std::string_view message);

// The dictionary's text for `key` with `detail` in "{d}"; the detail alone for a key it lacks.
[[nodiscard]] std::string render_text(std::string_view key, std::string_view detail);

}  // namespace tunelift::cli
