#pragma once
// The command-line front end: the same executable, given a sub-command, with no window.

namespace tunelift::cli {

// True when `argv[1]` names a sub-command of the front end rather than a window option.
[[nodiscard]] bool is_cli_invocation(int argc, char** argv);

// Runs the sub-command; returns the process exit code.
int run_cli(int argc, char** argv);

}  // namespace tunelift::cli
