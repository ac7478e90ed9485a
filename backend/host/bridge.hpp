#pragma once
// The page's side door into the backend: command calls with replies, host operations, and events
// delivered through one dispatch function. UI thread only, except where a member says otherwise.
#include "app/app.hpp"
#include "host/host_operations.hpp"

#include <webkit2/webkit2.h>

#include <deque>
#include <string>
#include <utility>

namespace tunelift::host {

class Bridge {
public:
    // Registers the "tunelift" message handler on the view's content manager.
    Bridge(WebKitWebView* view, App& app, HostOperations& host);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Delivers an event to the page, or holds it until the page says it listens.
    void deliver(const std::string& event, const std::string& payload_json);

    // A new page is loading: it does not listen until it says so again.
    void page_changed() { page_ready_ = false; }

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, Bridge* self);
    void handle(const std::string& text, WebKitScriptMessageReply* reply, JSCContext* context);
    // The page said it listens ("ready"): the events held back go out.
    void page_listens();
    void dispatch(const std::string& event, const std::string& payload_json);

    WebKitWebView* view_;                // null once the view is destroyed
    WebKitUserContentManager* manager_;  // a reference of our own
    App& app_;
    HostOperations& host_;
    bool page_ready_ = false;
    std::deque<std::pair<std::string, std::string>> held_;
};

}  // namespace tunelift::host
