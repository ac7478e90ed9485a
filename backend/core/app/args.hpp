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

// "Command {name} not found"
[[nodiscard]] Failure command_not_found(std::string_view name);

}  // namespace tunelift
