#pragma once
// Start-up time marks for the benchmark: with TUNELIFT_TRACE_STARTUP=1 in the environment, each
// mark prints "T <name> <monotonic microseconds>" on standard output.
namespace tunelift::host {

void trace_mark(const char* name);

}  // namespace tunelift::host
