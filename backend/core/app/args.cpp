#include "app/args.hpp"

#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace tunelift {
namespace {

// A name or key the caller sent, as failure texts quote it: at most kShownChars characters, and
// control characters and invalid UTF-8 as U+FFFD, so that the text stays one short, readable line.
constexpr std::size_t kShownChars = 64;
// The limit counts code points, not bytes, so a multi-byte character is never cut in half. A name
// of 70 ASCII letters gives its first 64 and an ellipsis; one of exactly 64 is shown whole,
// because `i` has then reached the end.
std::string shown_name(std::string_view name)
{
    std::string out;
    std::size_t i = 0;
    for (std::size_t n = 0; i < name.size() && n < kShownChars; ++n) {
        const char32_t c = next_code_point(name, i);
        append_utf8(out, c < 0x20 || (c >= 0x7F && c <= 0x9F) ? U'\uFFFD' : c);
    }
    if (i < name.size()) out += "\xE2\x80\xA6";  // …
    return out;
}

// Skips the four whitespace characters JSON allows. Returns text.size() when nothing else follows,
// so callers compare with the size before they index.
std::size_t skip_space(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    return at;
}

// One JSON value at the start of `text.substr(at)`, and where its text ends.
struct ReadValue {
    boost::json::value value;
    std::size_t end;
};
std::optional<ReadValue> read_value(std::string_view text, std::size_t at)
{
    boost::json::parser parser;
    boost::system::error_code ec;
    // write_some() stops after one complete value and returns how much it consumed, where a
    // whole-text parse would refuse the characters that follow. At the end of the text there is no
    // value, which is an error too.
    const auto n = parser.write_some(text.data() + at, text.size() - at, ec);
    if (ec) return std::nullopt;  // without an error the value is complete
    return ReadValue{parser.release(), at + n};
}

// A member's fault in a command's words (Args::missing, Args::invalid); the strict member readers
// (util/json_fields) word the reason as every record's reader does.
template <class T>
Result<void> in_command_words(const Args& args, const FieldResult<T>& read)
{
    if (read) return {};
    const auto& fault = read.error();
    return fault.reason.empty() ? args.missing(fault.key) : args.invalid(fault.key, fault.reason);
}

}  // namespace

Result<Args> Args::parse(std::string_view command, std::string_view json_text)
{
    // Serves both as the result for blank text and as the source of the command name for the
    // failures below.
    Args empty{std::string(command), {}};
    if (json_text.find_first_not_of(" \t\r\n") == std::string_view::npos) return empty;  // no arguments
    boost::system::error_code ec;
    auto v = boost::json::parse(json_text, ec);
    if (ec) return empty.invalid("args", "not JSON: " + ec.message());
    if (!v.is_object()) return empty.invalid("args", "expected an object, found " + std::string(json_kind(v)));

    // The parsed object holds one entry per key, so a repeated key can only be found in the text
    // itself.
    if (auto dup = find_duplicate_key(json_text)) {
        return empty.invalid(dup->top_key, "duplicate key `" + shown_name(dup->key) + "`");
    }
    return Args{std::string(command), std::move(v.as_object())};
}

Result<void> Args::check(std::span<const ArgSpec> specs) const
{
    declared_ = specs;
    for (const auto& spec : specs) {
        if (auto r = check(spec); !r) return r;
    }
    return {};
}

Result<void> Args::check(const ArgSpec& spec) const
{
    const auto key = spec.key;
    const auto* v = object_.if_contains(key);
    if (v == nullptr) return spec.required ? Result<void>(missing(key)) : Result<void>{};
    const auto found = [&](std::string_view expected, const boost::json::value& of) {
        return invalid(key, "expected " + std::string(expected) + ", found " + std::string(json_kind(of)));
    };
    switch (spec.kind) {
    case ArgKind::text: return in_command_words(*this, text_member(object_, key));
    case ArgKind::path: return in_command_words(*this, path_member(object_, key));
    case ArgKind::flag: return in_command_words(*this, flag_member(object_, key));
    case ArgKind::count: return in_command_words(*this, count_member(object_, key, 1));
    case ArgKind::texts: {
        if (!v->is_array()) return found("an array", *v);
        const auto& list = v->get_array();
        if (list.size() > spec.most) {
            return invalid(key, "at most " + std::to_string(spec.most) + " " + std::string(key) + ", found " +
                                    std::to_string(list.size()));
        }
        for (const auto& item : list) {
            if (!item.is_string()) return found("a string in the list", item);
        }
        return {};
    }
    case ArgKind::object:
        if (!v->is_object()) return found("an object", *v);
        return {};
    }
    return {};
}

const boost::json::value* Args::declared(std::string_view key) const
{
    if (std::ranges::find(declared_, key, &ArgSpec::key) == declared_.end()) {
        throw std::logic_error("command " + command_ + " reads the undeclared key " + std::string(key));
    }
    return object_.if_contains(key);
}

std::string Args::text(std::string_view key, std::string_view absent) const
{
    const auto* v = declared(key);
    return v != nullptr && v->is_string() ? std::string(v->get_string()) : std::string(absent);
}

bool Args::flag(std::string_view key, bool absent) const
{
    const auto* v = declared(key);
    return v != nullptr && v->is_bool() ? v->get_bool() : absent;
}

std::size_t Args::count(std::string_view key, std::size_t absent) const
{
    const auto* v = declared(key);
    if (v == nullptr) return absent;
    if (v->is_uint64()) return static_cast<std::size_t>(v->get_uint64());
    if (v->is_int64() && v->get_int64() >= 1) return static_cast<std::size_t>(v->get_int64());
    return absent;
}

std::vector<std::string> Args::texts(std::string_view key) const
{
    std::vector<std::string> out;
    const auto* v = declared(key);
    if (v == nullptr || !v->is_array()) return out;
    out.reserve(v->get_array().size());
    for (const auto& item : v->get_array()) {
        if (item.is_string()) out.emplace_back(item.get_string());
    }
    return out;
}

const boost::json::value& Args::value(std::string_view key) const
{
    static const boost::json::value kNull;
    const auto* v = declared(key);
    return v != nullptr ? *v : kNull;
}

Failure Args::missing(std::string_view key) const
{
    return fail("command " + shown_name(command_) + " missing required key " + shown_name(key));
}

Failure Args::invalid(std::string_view key, std::string_view reason) const
{
    return fail("invalid args `" + shown_name(key) + "` for command `" + shown_name(command_) + "`: " + std::string(reason));
}

Failure command_not_found(std::string_view name)
{
    return fail("Command " + shown_name(name) + " not found");
}

// Walks the outer object by hand. For {"cmd":"x","args":{"a":1}} the members are cmd with the text
// "x" in its quotes and args with the text {"a":1}, and the latter becomes args_json.
Result<BridgeRequest> parse_bridge_request(std::string_view text)
{
    const auto bad = [] { return fail("bad request: expected the JSON text of {cmd, args} or {host, args}"); };
    // The members are read one value at a time, so that each one's own text is known.
    std::map<std::string, std::pair<boost::json::value, std::string_view>, std::less<>> members;
    std::size_t at = skip_space(text, 0);
    if (at == text.size() || text[at] != '{') return bad();
    at = skip_space(text, at + 1);
    // The empty object is handled apart because the loop expects a key first; it then fails below
    // for want of a command name.
    if (at < text.size() && text[at] == '}') {
        ++at;
    } else {
        for (;;) {
            auto key = read_value(text, at);
            if (!key || !key->value.is_string()) return bad();
            at = skip_space(text, key->end);
            if (at == text.size() || text[at] != ':') return bad();
            at = skip_space(text, at + 1);
            auto member = read_value(text, at);
            if (!member) return bad();
            std::string name(key->value.as_string());
            if (members.contains(name)) return fail("bad request: duplicate key `" + shown_name(name) + "`");
            // The stored view points into `text`, so it holds only during this call; args_json
            // below takes a copy.
            members.emplace(std::move(name), std::pair(std::move(member->value), trim(text.substr(at, member->end - at))));
            at = skip_space(text, member->end);
            if (at < text.size() && text[at] == ',') {
                // A comma must be followed by another key: in {"cmd":"x",} the next read meets the
                // brace and the request is refused.
                at = skip_space(text, at + 1);
                continue;
            }
            if (at < text.size() && text[at] == '}') {
                ++at;
                break;
            }
            return bad();
        }
    }
    if (skip_space(text, at) != text.size()) return bad();

    const auto args = members.find("args");
    // The kind of "args" is not checked here. A 5 or a null is passed on as text and refused by
    // Args::parse().
    BridgeRequest r{.args_json = args == members.end() ? "{}" : std::string(args->second.second)};
    // A string under "host" wins over "cmd" when both are given; a "host" of another kind is
    // ignored and "cmd" decides.
    if (const auto host = members.find("host"); host != members.end() && host->second.first.is_string()) {
        r.host = true;
        r.name = host->second.first.as_string();
        return r;
    }
    const auto cmd = members.find("cmd");
    if (cmd == members.end() || !cmd->second.first.is_string()) return fail("bad request: no command name");
    r.name = cmd->second.first.as_string();
    return r;
}

}  // namespace tunelift
