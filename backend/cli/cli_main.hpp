#pragma once
// The command-line front end: the same executable, given a sub-command, with no window.
#include <span>
#include <string_view>

namespace tunelift::cli {

// True when `argv[1]` names a sub-command of the front end rather than a window option.
[[nodiscard]] bool is_cli_invocation(int argc, char** argv);

// Runs the sub-command; returns the process exit code.
int run_cli(int argc, char** argv);

// True when an argument after the sub-command is "--help" or "-h": the sub-command then prints its
// usage on standard output and exits with 0 (a usage error prints it on standard error, exit 2).
[[nodiscard]] bool asks_for_help(int argc, char** argv);

}  // namespace tunelift::cli
