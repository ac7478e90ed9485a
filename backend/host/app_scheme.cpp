#include "host/app_scheme.hpp"

#include <gio/gio.h>

#include <string>

// The embedded interface files (generated at build time by glib-compile-resources).
extern "C" void tunelift_ui_register_resource(void);

namespace tunelift::host {
namespace {

constexpr const char* kResourceRoot = "/org/tunelift/Tunelift/ui";
constexpr const char* kContentSecurityPolicy = "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
                                               "img-src 'self' data: blob: https:; font-src 'self' data:; connect-src 'self'";

struct MimeType {
    std::string_view suffix, type;
};
constexpr MimeType kMimeTypes[] = {
    {".html", "text/html"},    {".js", "text/javascript"}, {".css", "text/css"},
    {".svg", "image/svg+xml"}, {".png", "image/png"},      {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},  {".woff", "font/woff"},     {".json", "application/json"},
};

std::string_view mime_type(std::string_view path)
{
    for (const auto& m : kMimeTypes) {
        if (path.ends_with(m.suffix)) return m.type;
    }
    return "application/octet-stream";
}

// Borrows bytes: the stream takes its own reference, and the caller still releases the one it
// holds.
void finish(WebKitURISchemeRequest* request, GBytes* bytes, int status, std::string_view type)
{
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, g_bytes_get_size(bytes));
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The whole header set replaces any content type set on its own, so it goes in here.
    soup_message_headers_append(headers, "Content-Type", std::string(type).c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer)
{
    const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    // A missing, empty or bare "/" path means the start page.
    std::string path = (raw_path && *raw_path && std::string_view(raw_path) != "/") ? raw_path : "/index.html";
    // Only our own host; resource paths are looked up verbatim, so ".." cannot climb anywhere.
    GBytes* bytes = nullptr;
    if (is_app_uri(uri) && path.find("..") == std::string::npos) {
        // Returns a new reference, released at the end of serve(), or null when no such resource
        // exists.
        bytes = g_resources_lookup_data((kResourceRoot + path).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    }
    if (bytes == nullptr) {
        static constexpr std::string_view kNotFound = "not found";
        // g_bytes_new_static() does not copy, which is why the text has static storage.
        GBytes* body = g_bytes_new_static(kNotFound.data(), kNotFound.size());
        finish(request, body, 404, "text/plain");
        g_bytes_unref(body);
        return;
    }
    finish(request, bytes, 200, mime_type(path));
    g_bytes_unref(bytes);
}

}  // namespace

bool is_app_uri(std::string_view uri)
{
    return uri.starts_with(kOriginPrefix);
}

void register_app_scheme(WebKitWebContext* context)
{
    // The resource bundle is registered once per process, while the scheme below is registered for
    // each context passed in.
    static const bool registered = [] {
        tunelift_ui_register_resource();
        return true;
    }();
    (void)registered;
    // The temporary std::string supplies the terminating null that a string_view does not
    // guarantee; it lasts until the call returns.
    webkit_web_context_register_uri_scheme(context, std::string(kScheme).c_str(), serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kScheme).c_str());
}

}  // namespace tunelift::host
