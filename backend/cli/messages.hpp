#pragma once
// Message codes rendered in English, from the interface's own dictionary (ui/i18n/en.json, built
// into the program), the same way the interface renders them.
#include <boost/json/object.hpp>

#include <string>
#include <string_view>

namespace tunelift::cli {

// A message as the user reads it: a sentence, and the tool's own words behind it (empty when
// there are none).
struct MessageParts {
    std::string text;
    std::string detail;
};

// "@code|rest" -> the "e.code" text. With "{d}" in it the rest goes into the sentence (an inner
// "@code…" as its own sentence, whose detail stays the detail); without "{d}" the rest is the
// detail (an inner code's detail, else its sentence). An unknown code gives its rest, or the code;
// a text without "@" is returned as it is, without detail.
[[nodiscard]] MessageParts render_parts(std::string_view message);

// render_parts with another dictionary of "e.code" sentences.
[[nodiscard]] MessageParts render_parts(std::string_view message, const boost::json::object& sentences);

// The sentence of render_parts.
[[nodiscard]] std::string render_message(std::string_view message);

// The dictionary's text for `key` with `detail` in "{d}"; the detail alone for a key it lacks.
[[nodiscard]] std::string render_text(std::string_view key, std::string_view detail);

}  // namespace tunelift::cli
