#pragma once
// Reading fields of JSON answers from tools and servers, where a key that is absent or holds the
// wrong type counts as absent.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

// The member's text, or nullopt when `v` is not an object, the key is absent, or not a string.
[[nodiscard]] std::optional<std::string_view> text_field(const boost::json::value& v, std::string_view key);

// The member's text, or the empty text.
[[nodiscard]] std::string text_or_empty(const boost::json::value& v, std::string_view key);

// The first non-empty text among `keys`, or the empty text.
[[nodiscard]] std::string first_non_empty(const boost::json::value& v, std::initializer_list<std::string_view> keys);

// The JSON kind of a value as failure texts name it ("a string", "an integer", "null", ...).
[[nodiscard]] std::string_view json_kind(const boost::json::value& v);

// A key given twice in one object of a JSON text, at any depth (value parsers silently keep the
// last one): the repeated key and the top-level key it is under. nullopt when there is none or
// the text is not JSON.
struct DuplicateKey {
    std::string key;
    std::string top_key;
};
[[nodiscard]] std::optional<DuplicateKey> find_duplicate_key(std::string_view json_text);

}  // namespace tunelift
