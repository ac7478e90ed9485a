#pragma once
// Where the backend's broadcast events ("download-progress", "tool-progress") go.
#include <boost/json/value.hpp>

#include <string_view>

namespace tunelift {

class EventSink {
public:
    virtual ~EventSink() = default;
    // Called from any thread, possibly from several at once. Must not block for long.
    virtual void emit(std::string_view event, boost::json::value payload) = 0;
};

}  // namespace tunelift
