#pragma once
// What every phase of one job works with.
#include "util/cancel_signal.hpp"
#include "util/event_sink.hpp"

#include <filesystem>
#include <string>

namespace tunelift {

struct JobContext {
    std::string id;
    std::filesystem::path tools_dir;
    std::filesystem::path job_dir;
    EventSink& events;
    CancelSignal& cancel;
};

}  // namespace tunelift
