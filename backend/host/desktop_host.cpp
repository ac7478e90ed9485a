#include "host/desktop_host.hpp"

#include "app/app.hpp"
#include "app/startup.hpp"
#include "host/app_scheme.hpp"
#include "host/bridge.hpp"
#include "host/gtk_main_window.hpp"
#include "host/main_thread.hpp"
#include "host/paint_mode.hpp"
#include "host/startup_trace.hpp"
#include "platform/folders.hpp"
#include "util/app_info.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tunelift::host {
namespace fs = std::filesystem;
namespace {

constexpr guint kShowFallbackSeconds = 3;
// A page that has loaded but not yet painted is drawing on a busy machine: showing its blank window
// now would only flash white before it. It gets this much longer.
constexpr guint kLoadedPageGraceSeconds = 7;

// Events from any thread, handed to the bridge on the UI thread.
class BridgeEvents final : public EventSink {
public:
    void emit(std::string_view event, std::string payload_json) override
    {
        run_on_main_thread([this, event = std::string(event), text = std::move(payload_json)] {
            if (bridge) bridge->deliver(event, text);
        });
    }
    Bridge* bridge = nullptr;  // UI thread only
};

// Everything the primary instance owns, created at its start-up.
struct Host {
    std::unique_ptr<WorkFolderHold> work_hold;  // released last, when nothing runs any more
    BridgeEvents events;
    std::unique_ptr<WinPrefsStore> prefs;
    std::unique_ptr<GtkMainWindow> window;
    std::unique_ptr<App> app;
    std::unique_ptr<HostOperations> operations;
    std::unique_ptr<Bridge> bridge;
    ~Host()
    {
        events.bridge = nullptr;
        if (window) {
            window->on_resized = nullptr;
            window->on_close_requested = nullptr;
        }
        bridge.reset();
        operations.reset();
        app.reset();  // joins the runtime before the window and the sink go
    }
};

struct HostState {
    WindowOptions options;
    std::unique_ptr<Host> host;
    int activations = 0;
    bool grace_given = false;  // the show fallback waited once for a loaded page
};

// The window shown by the fallback, when the page has not shown it itself.
gboolean show_fallback(gpointer data)
{
    auto* s = static_cast<HostState*>(data);
    // Once shown, the window is left alone: presenting it again would steal the focus.
    if (!s->host || s->host->window->revealed()) return G_SOURCE_REMOVE;
    if (!s->grace_given && !webkit_web_view_is_loading(s->host->window->view())) {
        s->grace_given = true;
        g_timeout_add_seconds(kLoadedPageGraceSeconds, show_fallback, data);
        return G_SOURCE_REMOVE;
    }
    trace_mark("fallback");
    s->host->window->show_and_focus();
    return G_SOURCE_REMOVE;
}

fs::path cache_base()
{
    if (const char* v = g_getenv("XDG_CACHE_HOME"); v && v[0] == '/') return v;
    return fs::path(g_get_home_dir()) / ".cache";
}

// Keeps local storage (settings, history) across starts, under the local data folder, also for a
// window driven by WebDriver: tests give it folders of its own, and a restart must find its data.
WebKitWebContext* make_web_context(const Folders& folders, bool automation)
{
    WebKitWebsiteDataManager* data = nullptr;
    if (folders.local_data.empty()) {
        data = webkit_website_data_manager_new_ephemeral();
    } else {
        const auto store = (folders.local_data / "webview").string();
        const auto cache = (cache_base() / std::string(kAppId) / "webview").string();
        data =
            webkit_website_data_manager_new("base-data-directory", store.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    }
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    // One page from the app's own scheme, never browsed away from: nothing for the memory and
    // back-forward caches of a browser to keep.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_app_scheme(context);
    if (automation) webkit_web_context_set_automation_allowed(context, TRUE);
    return context;
}

// WebDriver asks for a browsing context: it gets the one and only view.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, HostState* state)
{
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(kProductName).c_str());
    webkit_application_info_set_version(info, kVersionMajor, kVersionMinor, kVersionPatch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, HostState* s) -> WebKitWebView* {
                         return s->host ? s->host->window->view() : nullptr;
                     }),
                     state);
}

void on_startup(GApplication* gapp, HostState* state)
{
    trace_mark("startup");
    // The installed icon (hicolor, named like the desktop file) for the title bar and the dock.
    gtk_window_set_default_icon_name(std::string(kAppId).c_str());
    auto host = std::make_unique<Host>();
    Folders folders = resolve_folders();

    WebKitWebContext* context = make_web_context(folders, state->options.automation);
    if (state->options.automation) g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), state);
    host->window = std::make_unique<GtkMainWindow>(GTK_APPLICATION(gapp), context, state->options);
    g_object_unref(context);  // the view holds it
    // The web process starts now and works while the rest is set up. The page itself arrives only
    // after this function returns (the app's scheme is served on this thread), when the bridge
    // below is in place.
    host->window->load_start_page();

    host->prefs = std::make_unique<WinPrefsStore>(folders.config / "window.json");
    host->app = std::make_unique<App>(
        AppConfig{.folders = folders, .events = host->events, .window = host->window.get(), .window_prefs = host->prefs.get()});
    host->operations = std::make_unique<HostOperations>(*host->window, gapp);
    host->bridge = std::make_unique<Bridge>(host->window->view(), *host->app, *host->operations);
    host->events.bridge = host->bridge.get();
    host->window->on_resized = [bridge = host->bridge.get()](int width, int height, bool maximized) {
        bridge->deliver("window-resized", "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                                              ",\"maximized\":" + (maximized ? "true" : "false") + "}");
    };
    // A close while downloads run waits for the page's question (Quit or Cancel).
    host->window->on_close_requested = [bridge = host->bridge.get()] { bridge->deliver("close-requested", "null"); };
    g_signal_connect(host->window->view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, Bridge* bridge) {
                         if (e == WEBKIT_LOAD_STARTED) bridge->page_changed();
                         if (e == WEBKIT_LOAD_FINISHED) trace_mark("load_finished");
                     }),
                     host->bridge.get());

    // Only a window that finds no other one on these folders clears the work folder: a second
    // window (driven by WebDriver, or in another session) must not remove a running one's jobs.
    host->work_hold = std::make_unique<WorkFolderHold>(folders);
    if (host->work_hold->alone()) run_startup_step(folders);
    host->work_hold->share();
    // After the migration, which may have brought window.json from the legacy folder.
    host->prefs->load();
    host->window->apply_prefs(host->prefs->get());
    host->window->track_prefs(*host->prefs);
    host->window->map_transparent();
    trace_mark("window_created");

    // Shown by the page once it has painted; after a few seconds regardless.
    g_timeout_add_seconds(kShowFallbackSeconds, show_fallback, state);
    state->host = std::move(host);
}

// The first activation is our own start; later ones are second launches handing over.
void on_activate(GApplication*, HostState* state)
{
    if (++state->activations == 1 || !state->host) return;
    trace_mark("activated");
    state->host->window->bring_forward();
}

}  // namespace

int run_desktop_host(int argc, char** argv)
{
    HostState state;
    state.options.devtools = g_strcmp0(g_getenv("TUNELIFT_DEVTOOLS"), "1") == 0;
    // Apart from --automation, arguments mean nothing to the window: a launch with a link, a file or
    // an unknown option starts (or brings forward) the window like a bare one. GApplication sees
    // none of them, so it neither refuses files it cannot open nor options it does not know.
    for (int i = 1; i < argc; ++i) {
        if (g_strcmp0(argv[i], "--automation") == 0) state.options.automation = true;
    }
    // A WebDriver-driven window is an application of its own: it neither takes nor meets the
    // user's window's single-instance guard, runs beside any other (several sessions may run at
    // once), and its notifications are not the user's application's.
    const std::string app_id = std::string(kAppId) + (state.options.automation ? ".Automation" : "");
    const GApplicationFlags flags = state.options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
    choose_paint_mode();
    GtkApplication* gapp = gtk_application_new(app_id.c_str(), flags);
    g_signal_connect(gapp, "startup", G_CALLBACK(on_startup), &state);
    g_signal_connect(gapp, "activate", G_CALLBACK(on_activate), &state);
    // An orderly end on SIGTERM, SIGINT and SIGHUP (the terminal it was started from closing), so
    // that WebKit's helper processes are reaped and the jobs' tools are stopped.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        g_unix_signal_add(
            sig,
            +[](gpointer g) -> gboolean {
                g_application_quit(G_APPLICATION(g));
                return G_SOURCE_REMOVE;
            },
            gapp);
    }
    const int rc = g_application_run(G_APPLICATION(gapp), 1, argv);
    state.host.reset();
    g_object_unref(gapp);
    return rc;
}

}  // namespace tunelift::host
