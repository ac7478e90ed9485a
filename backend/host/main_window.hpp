#pragma once
// The one borderless main window and the web view inside it.
#include "desktop/main_window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tunelift::host {

struct WindowOptions {
    bool automation = false;  // driven by WebDriver
    bool devtools = false;    // context menu with the web inspector
};

class GtkMainWindow final : public MainWindow {
public:
    // Creates the window hidden, with its web view on `context`. Nothing is loaded yet.
    GtkMainWindow(GtkApplication* app, WebKitWebContext* context, const WindowOptions& options);

    void show_and_focus() override;
    void load_start_page();

    [[nodiscard]] GtkWindow* window() const { return window_; }
    [[nodiscard]] WebKitWebView* view() const { return view_; }

private:
    GtkWindow* window_;
    WebKitWebView* view_;
};

}  // namespace tunelift::host
