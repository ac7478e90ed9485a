#pragma once
// Hands work to the GTK main loop from any thread.
#include <functional>

namespace tunelift::host {

// Runs `fn` on the main loop's thread, soon; from any thread.
void run_on_main_thread(std::function<void()> fn);

}  // namespace tunelift::host
