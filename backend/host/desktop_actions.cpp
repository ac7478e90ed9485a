#include "host/desktop_actions.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

namespace tunelift::host {
namespace fs = std::filesystem;
namespace {

constexpr int kFileManagerTimeoutMs = 3000;

// An absolute, existing path as a file:// URI.
Result<std::string> uri_of_existing(const std::string& path)
{
    // An embedded NUL would cut the path short at c_str(), so a different file would be opened
    // than the one named.
    if (path.empty() || path.find('\0') != std::string::npos) return fail("invalid path");
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // A missing file makes exists() return false without setting ec, so the text comes from
    // ENOENT.
    if (ec || !fs::exists(absolute, ec)) return fail(std::strerror(ENOENT));
    char* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    if (uri == nullptr) return fail("invalid path");
    std::string out(uri);
    g_free(uri);
    return out;
}

Result<void> launch_default(const std::string& uri)
{
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        // Copied before g_clear_error frees the message.
        std::string text = error ? error->message : "no handler";
        g_clear_error(&error);
        return fail(text);
    }
    return {};
}

}  // namespace

Result<void> reveal_in_file_manager(const std::string& path)
{
    auto uri = uri_of_existing(path);
    if (!uri) return uri.error();
    GError* error = nullptr;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
        const char* uris[] = {uri->c_str(), nullptr};
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
            g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, &error);
        g_object_unref(bus);
        if (reply != nullptr) {
            g_variant_unref(reply);
            return {};
        }
    }
    g_clear_error(&error);
    // No file manager answered: open the folder that holds the file.
    auto folder = uri_of_existing(fs::absolute(path).parent_path().string());
    if (!folder) return folder.error();
    return launch_default(*folder);
}

Result<void> open_with_default_handler(const std::string& path)
{
    auto uri = uri_of_existing(path);
    if (!uri) return uri.error();
    return launch_default(*uri);
}

void request_clipboard_text(MainWindow::ClipboardDone done)
{
    // Not gtk_clipboard_wait_for_text: its nested main loop runs until the whole transfer is in,
    // and whatever called it waits all that while.
    GtkClipboard* clipboard = gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
    auto received = +[](GtkClipboard*, const gchar* text, gpointer data) {
        const std::unique_ptr<MainWindow::ClipboardDone> done(static_cast<MainWindow::ClipboardDone*>(data));
        if (text == nullptr) return (*done)(fail("the clipboard holds no text"));
        (*done)(std::string_view(text));  // a C string: it ends at the first NUL
    };
    gtk_clipboard_request_text(clipboard, received, new MainWindow::ClipboardDone(std::move(done)));
}

}  // namespace tunelift::host
