#pragma once
// HTTP GET with libcurl, driven by the awaiting coroutine's executor (see curl_transfer.hpp):
// cancelling the caller stops the transfer at once, and no thread waits on it.
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tunelift {

// The desktop browser identity, for servers that answer browsers only (web pages, pictures).
inline constexpr std::string_view kDesktopBrowserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36";

// The most http_get holds in memory unless a request says otherwise.
inline constexpr std::uint64_t kDefaultMaxBody = 8 * 1024 * 1024;

struct HttpRequest {
    std::string url;
    std::string user_agent;
    std::vector<std::pair<std::string, std::string>> headers;  // besides User-Agent
    bool follow_redirects = true;
    std::chrono::milliseconds timeout{20000};  // the whole request, connection included
    // A body (as decoded) longer than this fails the request as soon as its announced length or the
    // bytes received pass it, so that an endless answer can exhaust neither the memory (http_get)
    // nor the disk (http_download).
    std::uint64_t max_body = kDefaultMaxBody;
    // A transfer that receives fewer than low_speed_bytes a second for low_speed_time fails, so that a
    // server sending silence or a drip of bytes cannot hold a request for days.
    long low_speed_bytes = 1024;
    std::chrono::seconds low_speed_time{60};
};

struct HttpResponse {
    long status = 0;
    std::string final_url;  // after redirects
    std::string body;
};

// Streams the body of a GET into `target` (created or truncated), never holding it in memory.
// `on_progress(received, total)` runs on the transfer's strand after each written chunk;
// total is 0 when the server announces no length. No overall time limit (request.timeout is
// ignored), but a transfer slower than the request's low-speed limit fails, and a body longer than
// request.max_body fails with body_too_large_text(request.max_body).
// Statuses 400 to 599 fail with http_status_failure(status); the partly written file stays.
using DownloadProgressFn = std::function<void(std::uint64_t received, std::uint64_t total)>;
boost::asio::awaitable<Result<void>> http_download(HttpRequest request, std::filesystem::path target,
                                                   DownloadProgressFn on_progress);

// Any status is a response; only transport failures (no connection, time-out, too slow, a redirect
// to a scheme other than http or https) fail, with libcurl's own error text, and a body longer than
// request.max_body fails with body_too_large_text(request.max_body).
// Both calls put the code of a network failure before libcurl's text: Code::net_offline ({text}) when
// the name does not resolve or no connection can be made, Code::net_timeout ({text}) when the time or
// the low-speed limit passes.
boost::asio::awaitable<Result<HttpResponse>> http_get(HttpRequest request);

// "Response body larger than 1048576 bytes".
[[nodiscard]] std::string body_too_large_text(std::uint64_t max_body);

// A status that failed a request, as its failure text: Code::page_not_found (HTTP 404 Not Found) for
// 404 and 410, Code::server_error (HTTP 503 Service Unavailable) for 500 to 599, else http_status_text.
[[nodiscard]] std::string http_status_failure(long status);

// "HTTP 404 Not Found"; "HTTP 599 <unknown status code>" for a status without a standard phrase.
[[nodiscard]] std::string http_status_text(long status);

}  // namespace tunelift
