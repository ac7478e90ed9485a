#include "util/json_fields.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include <set>
#include <stdexcept>
#include <vector>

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

namespace {

FieldFault expected(std::string_view key, std::string_view kind, const boost::json::value& found)
{
    return {std::string(key), "expected " + std::string(kind) + ", found " + std::string(json_kind(found))};
}

}  // namespace

FieldResult<std::string> text_member(const boost::json::object& o, std::string_view key)
{
    const auto* v = o.if_contains(key);
    if (v == nullptr) return FieldFault{std::string(key), {}};
    if (!v->is_string()) return expected(key, "a string", *v);
    return std::string(v->get_string());
}

FieldResult<std::string> path_member(const boost::json::object& o, std::string_view key)
{
    auto p = text_member(o, key);
    if (p && p->find('\0') != std::string::npos) return FieldFault{std::string(key), "a path must not contain a NUL character"};
    return p;
}

FieldResult<bool> flag_member(const boost::json::object& o, std::string_view key)
{
    const auto* v = o.if_contains(key);
    if (v == nullptr) return FieldFault{std::string(key), {}};
    if (!v->is_bool()) return expected(key, "a boolean", *v);
    return v->get_bool();
}

FieldResult<std::uint64_t> count_member(const boost::json::object& o, std::string_view key, std::uint64_t least)
{
    const auto* v = o.if_contains(key);
    if (v == nullptr) return FieldFault{std::string(key), {}};
    if (!v->is_int64() && !v->is_uint64()) return expected(key, "an integer", *v);
    // An integer kind holds a value past int64's range only as uint64, which no `least` exceeds.
    if (v->is_int64() && (v->get_int64() < 0 || static_cast<std::uint64_t>(v->get_int64()) < least))
        return FieldFault{std::string(key),
                          "expected at least " + std::to_string(least) + ", found " + std::to_string(v->get_int64())};
    return v->is_uint64() ? v->get_uint64() : static_cast<std::uint64_t>(v->get_int64());
}

Failure record_refusal(const FieldFault& fault)
{
    if (fault.reason.empty()) return fail("missing required key `" + fault.key + "`");
    return fail("`" + fault.key + "`: " + fault.reason);
}

void throw_exception_from_error(const FieldFault& fault, const boost::source_location&)
{
    throw std::logic_error("value() of a refused member `" + fault.key + "`: " + fault.reason);
}

namespace {

// Finds a key given twice in one object, at any depth, which the value parser would silently
// collapse to its last occurrence. Reports the top-level key it is under, and the repeated key.
struct DuplicateKeyFinder {
    // basic_parser requires these four limits of its handler; the largest size_t leaves the sizes
    // unbounded.
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    std::vector<std::set<std::string, std::less<>>> objects;  // keys seen, per open object
    std::string pending_key, top_key, duplicate, duplicate_top;
    int depth = 0;

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&)
    {
        objects.emplace_back();
        ++depth;
        return true;
    }
    bool on_object_end(std::size_t, boost::system::error_code&)
    {
        objects.pop_back();
        --depth;
        return true;
    }
    bool on_array_begin(boost::system::error_code&)
    {
        ++depth;
        return true;
    }
    bool on_array_end(std::size_t, boost::system::error_code&)
    {
        --depth;
        return true;
    }
    bool on_key_part(std::string_view s, std::size_t, boost::system::error_code&)
    {
        pending_key += s;
        return true;
    }
    bool on_key(std::string_view s, std::size_t, boost::system::error_code&)
    {
        pending_key += s;
        if (depth == 1) top_key = pending_key;
        if (!objects.back().insert(pending_key).second && duplicate.empty()) {
            duplicate = pending_key;
            duplicate_top = top_key;
        }
        pending_key.clear();
        return true;
    }
    bool on_string_part(std::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_string(std::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_number_part(std::string_view, boost::system::error_code&) { return true; }
    bool on_int64(std::int64_t, std::string_view, boost::system::error_code&) { return true; }
    bool on_uint64(std::uint64_t, std::string_view, boost::system::error_code&) { return true; }
    bool on_double(double, std::string_view, boost::system::error_code&) { return true; }
    bool on_bool(bool, boost::system::error_code&) { return true; }
    bool on_null(boost::system::error_code&) { return true; }
    bool on_comment_part(std::string_view, boost::system::error_code&) { return true; }
    bool on_comment(std::string_view, boost::system::error_code&) { return true; }
};

}  // namespace

std::optional<DuplicateKey> find_duplicate_key(std::string_view json_text)
{
    boost::json::basic_parser<DuplicateKeyFinder> finder{boost::json::parse_options{}};
    boost::system::error_code ec;
    // The false says that no more text follows, so the whole document is parsed in this one call.
    finder.write_some(false, json_text.data(), json_text.size(), ec);
    const auto& found = finder.handler();
    if (found.duplicate.empty()) return std::nullopt;
    return DuplicateKey{found.duplicate, found.duplicate_top};
}

// The returned view points into the string held by v, so it must not outlive v or a change to that
// member.
std::optional<std::string_view> text_field(const boost::json::value& v, std::string_view key)
{
    const auto* object = v.if_object();
    if (object == nullptr) return std::nullopt;
    const auto* member = object->if_contains(key);
    if (member == nullptr || !member->is_string()) return std::nullopt;
    return std::string_view(member->get_string());
}

std::optional<double> number_field(const boost::json::value& v, std::string_view key)
{
    const auto* object = v.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    if (member == nullptr || !member->is_number()) return std::nullopt;
    const double n = member->to_number<double>();
    if (n != n) return std::nullopt;  // NaN
    return n;
}

std::string text_or_empty(const boost::json::value& v, std::string_view key)
{
    return std::string(text_field(v, key).value_or(""));
}

std::string first_non_empty(const boost::json::value& v, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        // With {"a":"","b":5,"c":"x"} and the keys a, b, c, the empty text and the number are both
        // passed over and "x" is returned.
        if (auto text = text_field(v, key); text && !text->empty()) return std::string(*text);
    }
    return {};
}

}  // namespace tunelift
