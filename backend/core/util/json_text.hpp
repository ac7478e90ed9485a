#pragma once
// Pieces of JSON text for records written by hand (see EventSink for why some are).
#include <string>
#include <string_view>

namespace tunelift {

// A JSON string literal, escaped; bytes that are not UTF-8 become U+FFFD.
[[nodiscard]] std::string json_string(std::string_view text);

// The shortest decimal that reads back to `value` as a 32-bit float ("42.3", "100", "0");
// "0" for a value JSON cannot hold (NaN, infinities).
[[nodiscard]] std::string json_number(float value);

}  // namespace tunelift
