#pragma once
// What the page may ask of the window and the desktop itself, beside the backend's commands:
// window controls (with the close guard while downloads run), dragging from the page's title bar,
// the version, a folder picker, notifications and opening web addresses. Everything else is
// refused. UI thread only.
#include "host/main_window.hpp"
#include "util/result.hpp"

#include <boost/json/object.hpp>

#include <gtk/gtk.h>

#include <string>
#include <string_view>

namespace tunelift::host {

class HostOperations {
public:
    HostOperations(GtkMainWindow& window, GApplication* app);
    ~HostOperations();
    HostOperations(const HostOperations&) = delete;
    HostOperations& operator=(const HostOperations&) = delete;

    // The JSON text of the answer, or the failure text; "Host operation NAME not found" for
    // anything not offered.
    [[nodiscard]] Result<std::string> run(std::string_view name, const boost::json::object& args);

private:
    Result<std::string> set_close_guard(const boost::json::object& args);
    Result<std::string> start_drag();
    Result<std::string> pick_folder(const boost::json::object& args);
    Result<std::string> notify(const boost::json::object& args);
    Result<std::string> open_url(const boost::json::object& args);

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
