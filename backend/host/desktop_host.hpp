#pragma once
// The desktop host: one GtkApplication with one window; a second launch hands over and exits.
namespace tunelift::host {

// Runs the window until it closes; returns the process exit code. The one argument it reads is
// --automation (driven by WebDriver; runs as a separate, non-unique instance); any other is ignored,
// so a launch with arguments starts, or hands over to, the window like one without.
int run_desktop_host(int argc, char** argv);

}  // namespace tunelift::host
