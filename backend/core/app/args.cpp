#include "app/args.hpp"

#include "util/json_fields.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>

#include <set>
#include <vector>

namespace tunelift {

namespace {

// Finds a key given twice in one object, at any depth, which the value parser would silently
// collapse to its last occurrence. Reports the top-level key it is under, and the repeated key.
struct DuplicateKeyFinder {
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    std::vector<std::set<std::string, std::less<>>> objects;  // keys seen, per open object
    std::string pending_key, top_key, duplicate, duplicate_top;
    int depth = 0;

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&) { objects.emplace_back(); ++depth; return true; }
    bool on_object_end(std::size_t, boost::system::error_code&) { objects.pop_back(); --depth; return true; }
    bool on_array_begin(boost::system::error_code&) { ++depth; return true; }
    bool on_array_end(std::size_t, boost::system::error_code&) { --depth; return true; }
    bool on_key_part(std::string_view s, std::size_t, boost::system::error_code&) { pending_key += s; return true; }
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

Result<Args> Args::parse(std::string_view command, std::string_view json_text)
{
    Args empty{std::string(command), {}};
    if (json_text.find_first_not_of(" \t\r\n") == std::string_view::npos) return empty;  // no arguments
    boost::system::error_code ec;
    auto v = boost::json::parse(json_text, ec);
    if (ec) return empty.invalid("args", "not JSON: " + ec.message());
    if (!v.is_object()) return empty.invalid("args", "expected an object, found " + std::string(json_kind(v)));

    boost::json::basic_parser<DuplicateKeyFinder> finder{boost::json::parse_options{}};
    finder.write_some(false, json_text.data(), json_text.size(), ec);
    const auto& found = finder.handler();
    if (!found.duplicate.empty()) return empty.invalid(found.duplicate_top, "duplicate key `" + found.duplicate + "`");
    return Args{std::string(command), std::move(v.as_object())};
}

Result<std::string> Args::text(std::string_view key) const
{
    const auto* v = object_.if_contains(key);
    if (v == nullptr) return missing(key);
    if (!v->is_string()) return invalid(key, "expected a string, found " + std::string(json_kind(*v)));
    return std::string(v->as_string());
}

Failure Args::missing(std::string_view key) const
{
    return fail("command " + command_ + " missing required key " + std::string(key));
}

Failure Args::invalid(std::string_view key, std::string_view reason) const
{
    return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(reason));
}

Failure command_not_found(std::string_view name)
{
    return fail("Command " + std::string(name) + " not found");
}

}  // namespace tunelift
