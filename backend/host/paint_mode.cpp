#include "host/paint_mode.hpp"

#include <glib.h>

#include <string_view>

namespace tunelift::host {
namespace {

// A folder that is missing or cannot be read counts as no render node; an entry such as card0 does
// not match.
bool has_render_node()
{
    GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
    if (dir == nullptr) return false;
    bool found = false;
    while (const char* name = g_dir_read_name(dir)) {
        if (std::string_view(name).starts_with("renderD")) {
            found = true;
            break;
        }
    }
    g_dir_close(dir);
    return found;
}

bool software_rendering_asked()
{
    // Unset, empty, "0" and "false" in any letter case mean no; another value, such as "1", means
    // yes.
    const char* v = g_getenv("LIBGL_ALWAYS_SOFTWARE");
    return v != nullptr && v[0] != '\0' && g_strcmp0(v, "0") != 0 && g_ascii_strcasecmp(v, "false") != 0;
}

}  // namespace

void choose_paint_mode()
{
    if (software_rendering_asked() || !has_render_node()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", /*overwrite=*/FALSE);
}

}  // namespace tunelift::host
