#pragma once
// What the page may ask of the window and the desktop itself, beside the backend's commands:
// window controls (with the close guard while downloads run), dragging from the page's title bar,
// the version, a folder picker, notifications and opening web addresses. Everything else is
// refused. One table names every operation. UI thread only.
#include "app/args.hpp"
#include "host/gtk_main_window.hpp"
#include "host/host_operation_args.hpp"
#include "util/result.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>

namespace tunelift::host {

class HostOperations {
public:
    HostOperations(GtkMainWindow& window, GApplication* app);
    ~HostOperations();
    HostOperations(const HostOperations&) = delete;
    HostOperations& operator=(const HostOperations&) = delete;

    // Runs the operation `name` with the arguments as the page wrote them (held against its row of
    // kHostOperationArgs like a command's, with the same failure texts): the JSON text of the answer, or the failure text; "Host
    // operation NAME not found" for anything not offered.
    [[nodiscard]] Result<std::string> run(std::string_view name, std::string_view args_json);

    // Called by "ready": the page listens to events from now on.
    std::function<void()> on_page_ready;

private:
    using Run = Result<std::string> (HostOperations::*)(const Args&);
    struct Operation {
        std::string_view name;
        Run run;
    };
    static const Operation kOperations[];

    Result<std::string> ready(const Args&);
    Result<std::string> minimize(const Args&);
    Result<std::string> toggle_maximize(const Args&);
    Result<std::string> close(const Args& args);
    Result<std::string> set_close_guard(const Args& args);
    Result<std::string> is_maximized(const Args&);
    Result<std::string> start_drag(const Args&);
    Result<std::string> app_version(const Args&);
    Result<std::string> pick_folder(const Args& args);
    Result<std::string> notify(const Args& args);
    Result<std::string> open_url(const Args& args);
    Result<std::string> input_ready(const Args&);

    GtkMainWindow& window_;
    GApplication* app_;
    WebKitWebView* view_;  // a reference of our own: the window may destroy it first
    // The last primary-button press on the view, for a drag that the page starts from it.
    bool button_down_ = false;
    guint button_ = 0;
    int x_root_ = 0, y_root_ = 0;
    guint32 time_ = 0;
};

}  // namespace tunelift::host
