// The tunelift executable: the window, or with a sub-command the command-line front end.
#include "cli/cli_main.hpp"
#include "cli/messages.hpp"
#include "host/desktop_host.hpp"
#include "host/startup_trace.hpp"
#include "platform/child_process.hpp"
#include "platform/folders.hpp"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    tunelift::host::trace_mark("main");
    tunelift::ensure_standard_fds_open();
    // A tool's pipe that closes early must end one write, not the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    // Without a home folder our folders live in the shared temporary folder: only in one that is
    // ours alone, for the window and the command line alike.
    if (auto ready = tunelift::prepare_folders(tunelift::resolve_folders()); !ready) {
        std::fprintf(stderr, "tunelift: %s\n", tunelift::cli::render_message(ready.error().text).c_str());
        return 1;
    }
    // A first argument that names a sub-command goes to the command line; anything else (nothing,
    // a link, a file, an unknown option) opens the window, which ignores it.
    if (tunelift::cli::is_cli_invocation(argc, argv)) return tunelift::cli::run_cli(argc, argv);
    return tunelift::host::run_desktop_host(argc, argv);
}
