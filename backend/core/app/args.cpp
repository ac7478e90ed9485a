#include "app/args.hpp"

#include <boost/json/parse.hpp>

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

Result<Args> Args::parse(std::string_view command, std::string_view json_text)
{
    Args empty{std::string(command), {}};
    if (json_text.find_first_not_of(" \t\r\n") == std::string_view::npos) return empty;  // no arguments
    boost::system::error_code ec;
    auto v = boost::json::parse(json_text, ec);
    if (ec) return empty.invalid("args", "not JSON: " + ec.message());
    if (!v.is_object()) return empty.invalid("args", "expected an object, found " + std::string(json_kind(v)));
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
