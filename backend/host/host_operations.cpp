#include "host/host_operations.hpp"

#include "host/startup_trace.hpp"
#include "util/app_info.hpp"
#include "util/json_text.hpp"

#include <optional>

namespace tunelift::host {
namespace {

std::string text_arg(const boost::json::object& args, std::string_view key)
{
    const auto* v = args.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

std::optional<bool> bool_arg(const boost::json::object& args, std::string_view key)
{
    const auto* v = args.if_contains(key);
    return v && v->is_bool() ? std::optional<bool>(v->get_bool()) : std::nullopt;
}

}  // namespace

HostOperations::HostOperations(GtkMainWindow& window, GApplication* app)
    : window_(window), app_(app), view_(WEBKIT_WEB_VIEW(g_object_ref(window.view())))
{
    // Presses are watched, never consumed: the page still gets every click.
    auto on_button = +[](GtkWidget*, GdkEventButton* e, HostOperations* self) -> gboolean {
        if (e->button != 1) return FALSE;
        self->button_down_ = e->type == GDK_BUTTON_PRESS;
        self->button_ = e->button;
        self->x_root_ = static_cast<int>(e->x_root);
        self->y_root_ = static_cast<int>(e->y_root);
        self->time_ = e->time;
        return FALSE;
    };
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button), this);
    g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button), this);
}

HostOperations::~HostOperations()
{
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
}

Result<std::string> HostOperations::run(std::string_view name, const boost::json::object& args)
{
    GtkWindow* w = window_.window();
    if (name == "minimize") return gtk_window_iconify(w), std::string("null");
    if (name == "toggle_maximize") {
        gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
        return std::string("null");
    }
    // Saves window.json on the way; unconfirmed while downloads run, it asks the page instead.
    if (name == "close") return window_.close(bool_arg(args, "confirmed").value_or(false)), std::string("null");
    if (name == "set_close_guard") return set_close_guard(args);
    if (name == "is_maximized") return std::string(gtk_window_is_maximized(w) ? "true" : "false");
    if (name == "start_drag") return start_drag();
    if (name == "app_version") return json_string(kVersion);
    if (name == "pick_folder") return pick_folder(args);
    if (name == "notification_permission") return std::string("true");  // always granted here
    if (name == "request_notification_permission") return json_string("granted");
    if (name == "notify") return notify(args);
    if (name == "open_url") return open_url(args);
    if (name == "input_ready") return trace_mark("ready"), std::string("null");
    return fail("Host operation " + std::string(name) + " not found");
}

Result<std::string> HostOperations::set_close_guard(const boost::json::object& args)
{
    const auto ask = bool_arg(args, "ask");
    if (!ask) return fail("set_close_guard needs ask: true or false");
    window_.set_close_guard(*ask);
    return std::string("null");
}

Result<std::string> HostOperations::start_drag()
{
    if (!button_down_) return fail("no button is held");
    gtk_window_begin_move_drag(window_.window(), static_cast<int>(button_), x_root_, y_root_, time_);
    return std::string("null");
}

Result<std::string> HostOperations::pick_folder(const boost::json::object& args)
{
    // Titled by the page, in its language: what is being chosen.
    const std::string title = text_arg(args, "title");
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(), window_.window(),
                                                                GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    // Opens where the current save folder is, when it still exists.
    const std::string start = text_arg(args, "start");
    if (!start.empty() && g_file_test(start.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), start.c_str());
    }
    std::string answer = "null";  // cancelled
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        if (char* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
            answer = json_string(folder);
            g_free(folder);
        }
    }
    g_object_unref(chooser);
    return answer;
}

Result<std::string> HostOperations::notify(const boost::json::object& args)
{
    // Sent through the session's notification service; without one it is simply not seen.
    GNotification* n = g_notification_new(text_arg(args, "title").c_str());
    g_notification_set_body(n, text_arg(args, "body").c_str());
    g_application_send_notification(app_, nullptr, n);
    g_object_unref(n);
    return std::string("null");
}

Result<std::string> HostOperations::open_url(const boost::json::object& args)
{
    const std::string url = text_arg(args, "url");
    // GIO hands any scheme on to its handler: only web addresses are opened.
    if (!url.starts_with("https://") && !url.starts_with("http://")) return fail("only http and https addresses are opened");
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        std::string text = error ? error->message : "no handler";
        g_clear_error(&error);
        return fail(text);
    }
    return std::string("null");
}

}  // namespace tunelift::host
