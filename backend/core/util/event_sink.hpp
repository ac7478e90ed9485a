#pragma once
// Where the backend's broadcast events ("download-progress", "tool-progress") go.
#include <string>
#include <string_view>

namespace tunelift {

class EventSink {
public:
    virtual ~EventSink() = default;
    // `payload_json` is the payload's JSON text, written by its record's own writer: records keep
    // their key order, and numbers are written as the interface reads them (42.3, not 4.23E1 as
    // Boost.JSON writes doubles). Called from any thread, possibly from several at once; must not
    // block for long.
    virtual void emit(std::string_view event, std::string payload_json) = 0;
};

}  // namespace tunelift
