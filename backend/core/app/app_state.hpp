#pragma once
// The one shared record that commands reach.
#include "download/job_registry.hpp"

namespace tunelift {

struct AppState {
    explicit AppState(const boost::asio::any_io_executor& ex) : jobs(ex) {}
    JobRegistry jobs;  // running download jobs; starts empty at every launch
};

}  // namespace tunelift
