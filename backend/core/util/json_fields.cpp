#include "util/json_fields.hpp"

#include <limits>

namespace tunelift {

std::string_view json_kind(const boost::json::value& v)
{
    switch (v.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return "a boolean";
    case boost::json::kind::int64:
    case boost::json::kind::uint64: return "an integer";
    case boost::json::kind::double_: return "a number";
    case boost::json::kind::string: return "a string";
    case boost::json::kind::array: return "an array";
    case boost::json::kind::object: return "an object";
    }
    return "a value";
}

std::optional<std::string_view> text_field(const boost::json::value& v, std::string_view key)
{
    const auto* object = v.if_object();
    if (object == nullptr) return std::nullopt;
    const auto* member = object->if_contains(key);
    if (member == nullptr || !member->is_string()) return std::nullopt;
    return std::string_view(member->get_string());
}

std::string text_or_empty(const boost::json::value& v, std::string_view key)
{
    return std::string(text_field(v, key).value_or(""));
}

std::string first_non_empty(const boost::json::value& v, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        if (auto text = text_field(v, key); text && !text->empty()) return std::string(*text);
    }
    return {};
}

std::uint64_t whole_seconds(const boost::json::value& v, std::string_view key)
{
    const auto* object = v.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    if (member == nullptr) return 0;
    switch (member->kind()) {
    case boost::json::kind::uint64: return member->get_uint64();
    case boost::json::kind::int64: return member->get_int64() < 0 ? 0 : static_cast<std::uint64_t>(member->get_int64());
    case boost::json::kind::double_: {
        const double d = member->get_double();
        constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
        if (!(d > 0)) return 0;
        if (d >= 18446744073709551616.0) return kMax;  // 2^64
        return static_cast<std::uint64_t>(d);
    }
    default: return 0;
    }
}

}  // namespace tunelift
