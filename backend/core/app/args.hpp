#pragma once
// A command's arguments: one JSON object, decoded key by key with the bridge's failure texts.
#include "util/result.hpp"

#include <boost/json/object.hpp>

#include <string>
#include <string_view>

namespace tunelift {

class Args {
public:
    Args(std::string command, boost::json::object object) : command_(std::move(command)), object_(std::move(object)) {}

    // Parses the JSON text a caller sent; anything but an object is refused for the whole "args".
    static Result<Args> parse(std::string_view command, std::string_view json_text);

    [[nodiscard]] Result<std::string> text(std::string_view key) const;
    // The text under `key`, or `absent` when the key is not there; any other kind is refused.
    [[nodiscard]] Result<std::string> text(std::string_view key, std::string_view absent) const;
    [[nodiscard]] Result<bool> flag(std::string_view key) const;
    // The boolean under `key`, or `absent` when the key is not there; any other kind is refused.
    [[nodiscard]] Result<bool> flag(std::string_view key, bool absent) const;
    // The whole number under `key`, at least 1, or `absent` when the key is not there.
    [[nodiscard]] Result<std::size_t> count(std::string_view key, std::size_t absent) const;
    // A text naming a file or folder. A NUL character is refused: the file system would end the path
    // there, so "/x/a.txt\0.mp3" would act on "/x/a.txt".
    [[nodiscard]] Result<std::string> path(std::string_view key) const;
    [[nodiscard]] const boost::json::object& object() const { return object_; }
    [[nodiscard]] const std::string& command() const { return command_; }

    // "command {name} missing required key {key}"
    [[nodiscard]] Failure missing(std::string_view key) const;
    // "invalid args `{key}` for command `{name}`: {reason}"
    [[nodiscard]] Failure invalid(std::string_view key, std::string_view reason) const;

private:
    std::string command_;
    boost::json::object object_;
};

// "Command {name} not found". Names and keys that came from the caller are quoted shortened to 64
// characters, with control characters and invalid UTF-8 replaced.
[[nodiscard]] Failure command_not_found(std::string_view name);

// A message of the page to the window's bridge: {"cmd": NAME, "args": {...}} for a command,
// {"host": NAME, "args": {...}} for an operation of the window itself.
struct BridgeRequest {
    bool host = false;      // a host operation rather than a command
    std::string name;
    std::string args_json;  // the text of "args" exactly as the page wrote it; "{}" when absent
};
// Refuses ("bad request: ...") a text that is not one JSON object, that gives one of its own keys
// twice, or that names neither a command nor a host operation. The arguments are kept as text, not
// parsed and written again, so that Args::parse judges them as it does for every other caller (a
// key given twice in them included).
[[nodiscard]] Result<BridgeRequest> parse_bridge_request(std::string_view text);

}  // namespace tunelift
