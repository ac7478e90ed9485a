#pragma once
// The "--help" option every sub-command of the command-line front end understands.

namespace tunelift::cli {

// True when an argument after the sub-command is "--help" or "-h": the sub-command then prints its
// usage on standard output and exits with 0 (a usage error prints it on standard error, exit 2).
[[nodiscard]] bool asks_for_help(int argc, char** argv);

}  // namespace tunelift::cli
