#pragma once
// Message codes rendered in English, from the interface's own dictionary (ui/i18n/en.json, built
// into the program), the same way the interface renders them.
#include <string>
#include <string_view>

namespace tunelift::cli {

// "@code|detail" -> the "e.code" text with the detail in "{d}"; an unknown code gives its detail,
// or the code; a text without "@" is returned as it is.
[[nodiscard]] std::string render_message(std::string_view message);

}  // namespace tunelift::cli
