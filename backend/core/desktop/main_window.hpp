#pragma once
// What the core asks of the main window. The desktop host implements it; without a window (the
// command-line front end) there is none.
namespace tunelift {

class MainWindow {
public:
    virtual ~MainWindow() = default;
    // Shows the window, un-minimizes it and gives it the focus. UI thread only.
    virtual void show_and_focus() = 0;
};

}  // namespace tunelift
