#pragma once
// What the core asks of the main window and the desktop around it. The desktop host implements
// it; without a window (the command-line front end) there is none. UI thread only.
#include "util/result.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace tunelift {

class MainWindow {
public:
    virtual ~MainWindow() = default;
    // Shows the window, un-minimizes it and gives it the focus; the page asks once it has painted. A
    // window shown already (before the page, on a slow start) is left where the user has put it.
    virtual void show_and_focus() = 0;
    // Shows the file selected in the file manager (or, without one, opens its folder).
    virtual Result<void> reveal_file(const std::string& path) = 0;
    // Opens the path with the desktop's default handler; a missing path fails.
    virtual Result<void> open_folder(const std::string& path) = 0;
    // Gets the clipboard's text once it has arrived from the program that holds it, which may take
    // a while: the UI thread goes on meanwhile. `done` is called once, on the UI thread, perhaps
    // before read_clipboard returns; the text (all of it, or up to a NUL) lives only during the call.
    // It fails when the clipboard holds no text.
    using ClipboardDone = std::function<void(Result<std::string_view>)>;
    virtual void read_clipboard(ClipboardDone done) = 0;
};

}  // namespace tunelift
