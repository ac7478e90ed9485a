#pragma once
// Reading fields of JSON: leniently in answers from tools and servers, where a key that is absent
// or holds the wrong type counts as absent; strictly in what is sent to us (a command's arguments,
// a request, a record in it), where either is refused.
#include "util/result.hpp"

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

// The member's number (of any JSON number kind) as a double, or nullopt when `v` is not an object,
// the key is absent, not a number, or NaN.
[[nodiscard]] std::optional<double> number_field(const boost::json::value& v, std::string_view key);

// The member's text, or the empty text.
[[nodiscard]] std::string text_or_empty(const boost::json::value& v, std::string_view key);

// The first non-empty text among `keys`, or the empty text.
[[nodiscard]] std::string first_non_empty(const boost::json::value& v, std::initializer_list<std::string_view> keys);

// The JSON kind of a value as failure texts name it ("a string", "an integer", "null", ...).
[[nodiscard]] std::string_view json_kind(const boost::json::value& v);

// Why a member sent to us was refused: its key, and the reason in the one wording of every strict
// reader ("expected a string, found an integer"); an empty reason when the key is missing. Args
// puts it in a command's words, record_refusal in a record's.
struct FieldFault {
    // Never from one text, so that a text read is never taken for a fault.
    FieldFault() = default;
    FieldFault(std::string k, std::string r) : key(std::move(k)), reason(std::move(r)) {}
    std::string key;
    std::string reason;
};
template <class T>
using FieldResult = boost::system::result<T, FieldFault>;

// The member's text; any other kind is refused.
[[nodiscard]] FieldResult<std::string> text_member(const boost::json::object& o, std::string_view key);
// A text naming a file or folder. A NUL character is refused: the file system would end the path
// there, so "/x/a.txt\0.mp3" would act on "/x/a.txt".
[[nodiscard]] FieldResult<std::string> path_member(const boost::json::object& o, std::string_view key);
// The member's boolean; any other kind is refused.
[[nodiscard]] FieldResult<bool> flag_member(const boost::json::object& o, std::string_view key);
// The member's whole number, at least `least`; a fraction, or any other kind, is refused.
[[nodiscard]] FieldResult<std::uint64_t> count_member(const boost::json::object& o, std::string_view key, std::uint64_t least);

// A fault in the words of a record whose caller names the record: "missing required key `k`",
// "`k`: expected a string, found an integer".
[[nodiscard]] Failure record_refusal(const FieldFault& fault);

// FieldResult::value() on a fault is a bug in the caller; it throws so the task's top level logs it.
[[noreturn]] void throw_exception_from_error(const FieldFault& fault, const boost::source_location&);

// A key given twice in one object of a JSON text, at any depth (value parsers silently keep the
// last one): the repeated key and the top-level key it is under. nullopt when there is none or
// the text is not JSON.
struct DuplicateKey {
    std::string key;
    std::string top_key;
};
[[nodiscard]] std::optional<DuplicateKey> find_duplicate_key(std::string_view json_text);

}  // namespace tunelift
