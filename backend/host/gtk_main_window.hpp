#pragma once
// The one borderless main window and the web view inside it.
#include "desktop/main_window.hpp"
#include "desktop/win_prefs.hpp"

#include <gtk/gtk.h>

#include <functional>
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

    // Reveals the window, once: later calls leave it where the user put it.
    void show_and_focus() override;
    // Shows the window, un-minimizes it and gives it the focus, every time (a second launch).
    void bring_forward();
    Result<void> reveal_file(const std::string& path) override;
    Result<void> open_folder(const std::string& path) override;
    void read_clipboard(ClipboardDone done) override;
    void load_start_page();
    // Maps the window fully transparent. WebKit renders nothing, and runs no animation frames, for
    // a page in an unmapped window, so a window that stayed unmapped until the page had painted
    // would never be painted. Transparency hides it where the desktop composites windows; where
    // it does not (a bare X server), the window is simply visible from the start.
    void map_transparent();

    // Sizes the still hidden window from the preferences (a size below 300 is never applied, nor one
    // beyond the work area of the monitor it opens on) and centres it, or maximizes it.
    void apply_prefs(const WinPrefs& prefs);
    // Keeps `store` up to date on every resize and state change, and writes it when the window
    // is asked to close. The store must outlive the window.
    void track_prefs(WinPrefsStore& store);

    // Called when the window's size or maximized state changed (for the page's title bar).
    std::function<void(int width, int height, bool maximized)> on_resized;

    // Whether a close must first ask the page (downloads run or wait there). Every call also ends
    // a question still open: the page that says so is alive.
    void set_close_guard(bool ask);
    // The page's close: `confirmed` (the user chose to quit) closes whatever the guard says; an
    // unconfirmed one, while guarded, only asks the page.
    void close(bool confirmed);
    // Called when a close waits for the user's answer in the page.
    std::function<void()> on_close_requested;

    [[nodiscard]] bool revealed() const { return revealed_; }
    [[nodiscard]] GtkWindow* window() const { return window_; }
    [[nodiscard]] WebKitWebView* view() const { return view_; }

private:
    GtkWindow* window_;
    WebKitWebView* view_;
    bool revealed_ = false;
    GdkWindowState state_ = GdkWindowState(0);
    WinPrefsStore* prefs_ = nullptr;
    int last_width_ = 0, last_height_ = 0;
    bool last_maximized_ = false;
    bool close_guard_ = false;
    bool close_confirmed_ = false;
    gint64 asked_at_ = 0;  // monotonic µs of the window manager's close that is still unanswered
    void record_prefs();
    bool hold_close();
};

}  // namespace tunelift::host
