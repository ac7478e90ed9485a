#include "host/host_operations.hpp"

#include "host/startup_trace.hpp"
#include "util/app_info.hpp"
#include "util/json_text.hpp"

#include <algorithm>
#include <iterator>

namespace tunelift::host {
HostOperations::HostOperations(GtkMainWindow& window, GApplication* app)
    : window_(window), app_(app), view_(WEBKIT_WEB_VIEW(g_object_ref(window.view())))
{
    // Presses are watched, never consumed: the page still gets every click.
    auto on_button = +[](GtkWidget*, GdkEventButton* e, HostOperations* self) -> gboolean {
        // Other buttons leave the record alone, so a right click while the left button is held
        // does not end a possible drag.
        if (e->button != 1) return FALSE;
        // Only a plain press counts as held: the extra GDK_2BUTTON_PRESS event of a double click
        // clears this just as a release does.
        self->button_down_ = e->type == GDK_BUTTON_PRESS;
        self->button_ = e->button;
        // Root coordinates, not those of the view, because gtk_window_begin_move_drag expects the
        // position on the screen.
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
    // Both handlers carry `this` as their data, so one call removes both; it must come before the
    // unref, while the view surely exists, or a later click could reach a destroyed object.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
}

const HostOperations::Operation HostOperations::kOperations[] = {
    {"ready", &HostOperations::ready},
    {"minimize", &HostOperations::minimize},
    {"toggle_maximize", &HostOperations::toggle_maximize},
    {"close", &HostOperations::close},
    {"set_close_guard", &HostOperations::set_close_guard},
    {"is_maximized", &HostOperations::is_maximized},
    {"start_drag", &HostOperations::start_drag},
    {"app_version", &HostOperations::app_version},
    {"pick_folder", &HostOperations::pick_folder},
    {"notify", &HostOperations::notify},
    {"open_url", &HostOperations::open_url},
    {"input_ready", &HostOperations::input_ready},
};

Result<std::string> HostOperations::run(std::string_view name, std::string_view args_json)
{
    const auto* op = std::ranges::find(kOperations, name, &Operation::name);
    const auto* declared = std::ranges::find(kHostOperationArgs, name, &HostOperationArgs::name);
    if (op == std::end(kOperations) || declared == std::end(kHostOperationArgs)) {
        return fail("Host operation " + std::string(name) + " not found");
    }
    auto args = Args::parse(name, args_json);
    if (!args) return args.error();
    if (auto checked = args->check(declared->args); !checked) return checked.error();
    return (this->*op->run)(*args);
}

Result<std::string> HostOperations::ready(const Args&)
{
    // Calling an empty std::function would throw, so without a listener the page just gets its
    // answer.
    if (on_page_ready) on_page_ready();
    return std::string("null");
}

Result<std::string> HostOperations::minimize(const Args&)
{
    gtk_window_iconify(window_.window());
    return std::string("null");
}

Result<std::string> HostOperations::toggle_maximize(const Args&)
{
    GtkWindow* w = window_.window();
    // Both calls are requests to the window manager; the state may still read as the old one right
    // after this returns.
    gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
    return std::string("null");
}

// Saves window.json on the way; unconfirmed while downloads run, it asks the page instead.
Result<std::string> HostOperations::close(const Args& args)
{
    window_.close(args.flag("confirmed"));
    return std::string("null");
}

Result<std::string> HostOperations::is_maximized(const Args&)
{
    return std::string(gtk_window_is_maximized(window_.window()) ? "true" : "false");
}

Result<std::string> HostOperations::app_version(const Args&)
{
    return json_string(kVersion);
}

Result<std::string> HostOperations::input_ready(const Args&)
{
    trace_mark("ready");
    return std::string("null");
}

Result<std::string> HostOperations::set_close_guard(const Args& args)
{
    window_.set_close_guard(args.flag("ask"));
    return std::string("null");
}

Result<std::string> HostOperations::start_drag(const Args&)
{
    // The move continues the press recorded by the constructor's handler, with its button,
    // position and time. When the release is seen before the page's request arrives, there is no
    // press left to continue.
    if (!button_down_) return fail("no button is held");
    gtk_window_begin_move_drag(window_.window(), static_cast<int>(button_), x_root_, y_root_, time_);
    return std::string("null");
}

Result<std::string> HostOperations::pick_folder(const Args& args)
{
    // Titled by the page, in its language: what is being chosen.
    const std::string title = args.text("title");
    const std::string start = args.text("start");
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(), window_.window(),
                                                                GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    // Opens where the current save folder is, when it still exists.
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

Result<std::string> HostOperations::notify(const Args& args)
{
    const auto title = args.text("title");
    const auto body = args.text("body");
    // Sent through the session's notification service; without one it is simply not seen.
    GNotification* n = g_notification_new(title.c_str());
    g_notification_set_body(n, body.c_str());
    g_application_send_notification(app_, nullptr, n);
    g_object_unref(n);
    return std::string("null");
}

Result<std::string> HostOperations::open_url(const Args& args)
{
    const auto url = args.text("url");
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
