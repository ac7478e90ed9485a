#include "host/gtk_main_window.hpp"

#include "host/app_scheme.hpp"
#include "host/desktop_actions.hpp"
#include "host/startup_trace.hpp"
#include "util/app_info.hpp"

#include <string>

namespace tunelift::host {
namespace {

constexpr int kWidth = 1000, kHeight = 720;
constexpr int kMinWidth = 720, kMinHeight = 560;
// A close asked again this soon while the page has not answered goes through: a page that hangs
// must not keep the window open.
constexpr gint64 kUnansweredCloseUs = 5 * G_USEC_PER_SEC;

bool is_web_address(std::string_view uri)
{
    return uri.starts_with("https://") || uri.starts_with("http://");
}

// Navigation never leaves the app's origin; a web link opens in the default browser instead.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view uri = raw ? raw : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_uri(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    if (is_web_address(uri) && webkit_navigation_action_is_user_gesture(action)) {
        g_app_info_launch_default_for_uri_async(raw, nullptr, nullptr, nullptr, nullptr);
    }
    return TRUE;
}

// The work area of the monitor the window opens on: GTK centres a new window on the monitor under
// the pointer. Zero without a monitor.
WindowSize opening_work_area(GtkWindow* window)
{
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = nullptr;
    if (GdkSeat* seat = gdk_display_get_default_seat(display); seat && gdk_seat_get_pointer(seat)) {
        int x = 0, y = 0;
        gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
        monitor = gdk_display_get_monitor_at_point(display, x, y);
    }
    if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.width, area.height};
}

}  // namespace

GtkMainWindow::GtkMainWindow(GtkApplication* app, WebKitWebContext* context, const WindowOptions& options)
{
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, options.devtools);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.devtools);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                         "is-controlled-by-automation", static_cast<gboolean>(options.automation), nullptr));
    g_object_unref(settings);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    if (!options.devtools) {
        g_signal_connect(view_, "context-menu",
                         G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*) -> gboolean {
                             return TRUE;  // the page draws its own menus
                         }),
                         nullptr);
    }

    window_ = GTK_WINDOW(gtk_application_window_new(app));
    gtk_window_set_title(window_, std::string(kProductName).c_str());
    gtk_window_set_role(window_, "main");
    gtk_window_set_decorated(window_, FALSE);  // the page draws the title bar
    gtk_window_set_resizable(window_, TRUE);
    gtk_window_set_default_size(window_, kWidth, kHeight);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    GdkGeometry hints{};
    hints.min_width = kMinWidth;
    hints.min_height = kMinHeight;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));  // the window itself stays hidden until shown
    // WebDriver may ask to close the page: the window closes as if the user closed it and
    // confirmed (its preferences are saved), which ends the app.
    g_signal_connect_swapped(view_, "close", G_CALLBACK(+[](GtkMainWindow* self) { self->close(true); }), this);
    // Connected before the preferences' handler (track_prefs): a close held here saves nothing.
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, GtkMainWindow* self) -> gboolean {
                         return self->hold_close() ? TRUE : FALSE;
                     }),
                     this);
}

void GtkMainWindow::set_close_guard(bool ask)
{
    close_guard_ = ask;
    asked_at_ = 0;
}

void GtkMainWindow::close(bool confirmed)
{
    if (confirmed) {
        close_confirmed_ = true;
    } else if (close_guard_ && on_close_requested) {
        on_close_requested();  // the page's own Close button: the page asks, the window stays
        return;
    }
    gtk_window_close(window_);  // through "delete-event", which saves the preferences
}

// The window manager's close (or gtk_window_close): held while the page must ask first, unless the
// user already confirmed, or the page left the same request unanswered a moment ago.
bool GtkMainWindow::hold_close()
{
    if (!close_guard_ || close_confirmed_ || !on_close_requested) return false;
    const gint64 now = g_get_monotonic_time();
    if (asked_at_ != 0 && now - asked_at_ < kUnansweredCloseUs) return false;
    asked_at_ = now;
    on_close_requested();
    return true;
}

void GtkMainWindow::load_start_page()
{
    webkit_web_view_load_uri(view_, std::string(kStartUri).c_str());
}

Result<void> GtkMainWindow::reveal_file(const std::string& path)
{
    return reveal_in_file_manager(path);
}

Result<void> GtkMainWindow::open_folder(const std::string& path)
{
    return open_with_default_handler(path);
}

void GtkMainWindow::read_clipboard(ClipboardDone done)
{
    request_clipboard_text(std::move(done));
}

void GtkMainWindow::apply_prefs(const WinPrefs& prefs)
{
    if (opens_maximized(prefs)) {
        gtk_window_maximize(window_);  // un-maximizing returns to the configured size
        return;
    }
    const WindowSize size = opening_size(prefs, opening_work_area(window_));
    gtk_window_resize(window_, size.width, size.height);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    if (prefs.maximized) gtk_window_maximize(window_);
}

void GtkMainWindow::track_prefs(WinPrefsStore& store)
{
    prefs_ = &store;
    g_signal_connect(window_, "window-state-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* e, GtkMainWindow* self) -> gboolean {
                         self->state_ = e->new_window_state;
                         self->record_prefs();
                         return FALSE;
                     }),
                     this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEventConfigure*, GtkMainWindow* self) -> gboolean {
                         self->record_prefs();
                         return FALSE;
                     }),
                     this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, GtkMainWindow* self) -> gboolean {
                         self->record_prefs();
                         self->prefs_->save();
                         return FALSE;  // the close goes on
                     }),
                     this);
}

// GTK 3 reports sizes in logical pixels already.
void GtkMainWindow::record_prefs()
{
    if (prefs_ == nullptr) return;
    int width = 0, height = 0;
    gtk_window_get_size(window_, &width, &height);
    const bool maximized = state_ & GDK_WINDOW_STATE_MAXIMIZED;
    if (on_resized && (width != last_width_ || height != last_height_ || maximized != last_maximized_)) {
        last_width_ = width, last_height_ = height, last_maximized_ = maximized;
        on_resized(width, height, maximized);
    }
    prefs_->record(state_ & GDK_WINDOW_STATE_ICONIFIED, state_ & GDK_WINDOW_STATE_MAXIMIZED, state_ & GDK_WINDOW_STATE_FULLSCREEN,
                   width, height);
}

void GtkMainWindow::map_transparent()
{
    gtk_widget_set_opacity(GTK_WIDGET(window_), 0.0);
    gtk_widget_show(GTK_WIDGET(window_));
}

void GtkMainWindow::show_and_focus()
{
    trace_mark("show");  // every request; "shown" marks the first that revealed the window
    // Revealed once. On a slow start the fallback shows the window before the page has painted; the
    // page's own request comes later, when the user may have turned to another window meanwhile.
    if (revealed_) return;
    bring_forward();
}

void GtkMainWindow::bring_forward()
{
    if (!revealed_) trace_mark("shown");
    revealed_ = true;
    gtk_widget_set_opacity(GTK_WIDGET(window_), 1.0);
    gtk_widget_show(GTK_WIDGET(window_));
    gtk_window_deiconify(window_);
    gtk_window_present(window_);
}

}  // namespace tunelift::host
