#include "app/args.hpp"

#include "util/json_fields.hpp"

#include <boost/json/parse.hpp>


namespace tunelift {

Result<Args> Args::parse(std::string_view command, std::string_view json_text)
{
    Args empty{std::string(command), {}};
    if (json_text.find_first_not_of(" \t\r\n") == std::string_view::npos) return empty;  // no arguments
    boost::system::error_code ec;
    auto v = boost::json::parse(json_text, ec);
    if (ec) return empty.invalid("args", "not JSON: " + ec.message());
    if (!v.is_object()) return empty.invalid("args", "expected an object, found " + std::string(json_kind(v)));

    if (auto dup = find_duplicate_key(json_text)) return empty.invalid(dup->top_key, "duplicate key `" + dup->key + "`");
    return Args{std::string(command), std::move(v.as_object())};
}

Result<std::string> Args::text(std::string_view key) const
{
    const auto* v = object_.if_contains(key);
    if (v == nullptr) return missing(key);
    if (!v->is_string()) return invalid(key, "expected a string, found " + std::string(json_kind(*v)));
    return std::string(v->as_string());
}

Result<std::string> Args::path(std::string_view key) const
{
    auto p = text(key);
    if (p && p->find('\0') != std::string::npos) return invalid(key, "a path must not contain a NUL character");
    return p;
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
