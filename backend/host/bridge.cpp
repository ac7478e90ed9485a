#include "host/bridge.hpp"

#include "app/args.hpp"
#include "host/app_scheme.hpp"
#include "host/main_thread.hpp"

#include <boost/json/serialize.hpp>

namespace tunelift::host {
namespace {

constexpr const char* kHandlerName = "tunelift";

// A pending reply, kept alive across threads until the result is back on the UI thread.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c)))
    {
    }
    ~PendingReply()
    {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    }
    // Results travel as JSON text (the page parses it): the object transport loses key order.
    void send(const Result<std::string>& result) const
    {
        if (result) {
            JSCValue* value = jsc_value_new_string(context, result->c_str());
            webkit_script_message_reply_return_value(reply, value);
            g_object_unref(value);
        } else {
            webkit_script_message_reply_return_error_message(reply, result.error().text.c_str());
        }
    }
};

void fail(WebKitScriptMessageReply* reply, const std::string& text)
{
    webkit_script_message_reply_return_error_message(reply, text.c_str());
}

}  // namespace

Bridge::Bridge(WebKitWebView* view, App& app, HostOperations& host)
    : view_(view),
      manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view)))),
      app_(app),
      host_(host)
{
    webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kHandlerName, nullptr);
    g_signal_connect(manager_, "script-message-with-reply-received::tunelift", G_CALLBACK(on_message), this);
    host_.on_page_ready = [this] { page_listens(); };
    // The window may close (and destroy the view) before the bridge goes.
    g_signal_connect(view_, "destroy", G_CALLBACK(+[](GtkWidget*, Bridge* self) { self->view_ = nullptr; }), this);
}

Bridge::~Bridge()
{
    host_.on_page_ready = nullptr;
    if (view_) g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(manager_, this);
    webkit_user_content_manager_unregister_script_message_handler(manager_, kHandlerName);
    g_object_unref(manager_);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, Bridge* self)
{
    // Only our own page may call: the view never navigates elsewhere, but check anyway.
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    if (uri == nullptr || !is_app_uri(uri)) {
        fail(reply, "refused: the bridge answers only the application's own page");
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        fail(reply, "bad request: expected the JSON text of {cmd, args} or {host, args}");
        return TRUE;
    }
    char* text = jsc_value_to_string(message);
    self->handle(text, reply, jsc_value_get_context(message));
    g_free(text);
    return TRUE;
}

void Bridge::handle(const std::string& text, WebKitScriptMessageReply* reply, JSCContext* context)
{
    auto request = parse_bridge_request(text);
    if (!request) return fail(reply, request.error().text);
    if (request->host) return PendingReply(reply, context).send(host_.run(request->name, request->args_json));

    // The arguments go on as the page wrote them: App::call refuses a key given twice, which a
    // parsed and re-written copy would have resolved silently.
    auto pending = std::make_shared<PendingReply>(reply, context);
    app_.call(request->name, request->args_json, [pending](Result<std::string> result) {
        // Background commands answer on a runtime thread; WebKit objects live on the UI thread.
        run_on_main_thread([pending, result = std::move(result)] { pending->send(result); });
    });
}

void Bridge::page_listens()
{
    page_ready_ = true;
    while (!held_.empty()) {
        auto [event, payload] = std::move(held_.front());
        held_.pop_front();
        dispatch(event, payload);
    }
}

void Bridge::deliver(const std::string& event, const std::string& payload_json)
{
    if (!page_ready_) {
        held_.emplace_back(event, payload_json);
        return;
    }
    dispatch(event, payload_json);
}

void Bridge::dispatch(const std::string& event, const std::string& payload_json)
{
    if (view_ == nullptr) return;
    // Both arguments as JSON string literals: the page parses the payload text itself.
    const std::string script = "window.__tunelift_emit && window.__tunelift_emit(" +
                               boost::json::serialize(boost::json::value(event)) + "," +
                               boost::json::serialize(boost::json::value(payload_json)) + ")";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

}  // namespace tunelift::host
