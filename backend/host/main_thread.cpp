/*
 * Boxes the function on the heap so that it fits through GLib's C callback, runs it once and
 * deletes it in the destroy notifier.
 */
#include "host/main_thread.hpp"

#include <glib.h>

namespace tunelift::host {

void run_on_main_thread(std::function<void()> fn)
{
    auto* boxed = new std::function<void()>(std::move(fn));
    // A caller that already owns the default main context gets `fn` run before this returns.
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace tunelift::host
