#pragma once
// A command's arguments: one JSON object, held against the command's declared keys with the
// bridge's failure texts before the command runs.
#include "util/result.hpp"
#include "util/text_table.hpp"

#include <boost/json/object.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// The kind of value an argument holds, and how each is refused (see Args::check).
enum class ArgKind {
    text,    // a string
    path,    // a string without a NUL character: the file system would end the path there, so
             // "/x/a.txt\0.mp3" would act on "/x/a.txt"
    flag,    // a boolean
    count,   // a whole number, at least 1
    texts,   // an array of strings, at most ArgSpec::most of them
    object,  // an object, decoded by the command itself (a record of the wire)
};
inline constexpr TextOf<ArgKind> kArgKindTexts[] = {
    {"text", ArgKind::text},   {"path", ArgKind::path},   {"flag", ArgKind::flag},
    {"count", ArgKind::count}, {"texts", ArgKind::texts}, {"object", ArgKind::object},
};

// One argument a command reads: a row of the command's table entry.
struct ArgSpec {
    std::string_view key;
    ArgKind kind;
    bool required = true;
    std::size_t most = 0;  // texts: the longest list taken
};

class Args {
public:
    Args(std::string command, boost::json::object object) : command_(std::move(command)), object_(std::move(object)) {}

    // Parses the JSON text a caller sent; anything but an object is refused for the whole "args".
    static Result<Args> parse(std::string_view command, std::string_view json_text);

    // Holds the arguments against the command's declared ones, in their order: a required key that
    // is missing, or a declared key of another kind, is refused; keys not declared are ignored.
    [[nodiscard]] Result<void> check(std::span<const ArgSpec> specs) const;

    // The values of checked keys; `absent` when an optional key is not there. Reading a key that the
    // last check did not declare is a bug in the command (its row and its body disagree), thrown as
    // std::logic_error.
    [[nodiscard]] std::string text(std::string_view key, std::string_view absent = {}) const;
    [[nodiscard]] bool flag(std::string_view key, bool absent = false) const;
    [[nodiscard]] std::size_t count(std::string_view key, std::size_t absent) const;
    [[nodiscard]] std::vector<std::string> texts(std::string_view key) const;
    // The value itself; null when the key is not there.
    [[nodiscard]] const boost::json::value& value(std::string_view key) const;
    [[nodiscard]] const boost::json::object& object() const { return object_; }
    [[nodiscard]] const std::string& command() const { return command_; }

    // "command {name} missing required key {key}"
    [[nodiscard]] Failure missing(std::string_view key) const;
    // "invalid args `{key}` for command `{name}`: {reason}"
    [[nodiscard]] Failure invalid(std::string_view key, std::string_view reason) const;

private:
    [[nodiscard]] Result<void> check(const ArgSpec& spec) const;
    const boost::json::value* declared(std::string_view key) const;
    std::string command_;
    boost::json::object object_;
    mutable std::span<const ArgSpec> declared_;
};

// "Command {name} not found". Names and keys that came from the caller are quoted shortened to 64
// characters, with control characters and invalid UTF-8 replaced.
[[nodiscard]] Failure command_not_found(std::string_view name);

// A message of the page to the window's bridge: {"cmd": NAME, "args": {...}} for a command,
// {"host": NAME, "args": {...}} for an operation of the window itself.
struct BridgeRequest {
    bool host = false;  // a host operation rather than a command
    std::string name;
    std::string args_json;  // the text of "args" exactly as the page wrote it; "{}" when absent
};
// Refuses ("bad request: ...") a text that is not one JSON object, that gives one of its own keys
// twice, or that names neither a command nor a host operation. The arguments are kept as text, not
// parsed and written again, so that Args::parse judges them as it does for every other caller (a
// key given twice in them included).
[[nodiscard]] Result<BridgeRequest> parse_bridge_request(std::string_view text);

}  // namespace tunelift
