/*
 * Prints a timestamped mark when tracing is switched on, and otherwise returns at once.
 */
#include "host/startup_trace.hpp"

#include <glib.h>

#include <cstdio>

namespace tunelift::host {

void trace_mark(const char* name)
{
    // Read at the first call only; later changes to the variable have no effect.
    static const bool enabled = g_strcmp0(g_getenv("TUNELIFT_TRACE_STARTUP"), "1") == 0;
    if (!enabled) return;
    std::printf("T %s %lld\n", name, static_cast<long long>(g_get_monotonic_time()));
    // Flushed so that a reader on a pipe gets the mark without waiting for a full buffer.
    std::fflush(stdout);
}

}  // namespace tunelift::host
