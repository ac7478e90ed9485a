// The tunelift executable: the window, or with a sub-command the command-line front end.
#include "cli/cli_main.hpp"
#include "host/desktop_host.hpp"
#include "host/startup_trace.hpp"
#include "platform/child_process.hpp"

#include <csignal>

int main(int argc, char** argv)
{
    tunelift::host::trace_mark("main");
    tunelift::ensure_standard_fds_open();
    // A tool's pipe that closes early must end one write, not the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    if (tunelift::cli::is_cli_invocation(argc, argv)) return tunelift::cli::run_cli(argc, argv);
    return tunelift::host::run_desktop_host(argc, argv);
}
