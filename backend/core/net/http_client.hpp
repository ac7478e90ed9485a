#pragma once
// HTTP GET with libcurl, run on a worker thread and stoppable: a cancelled caller abandons the
// transfer within moments.
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tunelift {

struct HttpRequest {
    std::string url;
    std::string user_agent;
    std::vector<std::pair<std::string, std::string>> headers;  // besides User-Agent
    bool follow_redirects = true;
    std::chrono::milliseconds timeout{20000};  // the whole request, connection included
};

struct HttpResponse {
    long status = 0;
    std::string final_url;  // after redirects
    std::string body;
};

// Any status is a response; only transport failures (no connection, time-out, a redirect to a
// scheme other than http or https) fail, with libcurl's own error text.
boost::asio::awaitable<Result<HttpResponse>> http_get(HttpRequest request);

// "HTTP 404 Not Found"; "HTTP 599 <unknown status code>" for a status without a standard phrase.
[[nodiscard]] std::string http_status_text(long status);

}  // namespace tunelift
