#pragma once
// How WebKit paints the page on this machine.
namespace tunelift::host {

/// Has WebKit paint the page with the processor when the machine has no graphics processor to paint
/// with: no render node under /dev/dri, or software rendering asked for with
/// LIBGL_ALWAYS_SOFTWARE. WebKit would otherwise paint through Mesa's software OpenGL driver, which
/// compiles a shader program with LLVM for each new kind of drawing the page needs (a text field's
/// caret, a rounded border, a shadow): on a start, hundreds of milliseconds and tens of megabytes
/// more than painting the same page with the processor. A value the user set for
/// WEBKIT_SKIA_ENABLE_CPU_RENDERING wins. Call before WebKit starts its processes.
void choose_paint_mode();

}  // namespace tunelift::host
