#pragma once
// HTTP GET with libcurl, run on a worker thread and stoppable: a cancelled caller abandons the
// transfer within moments.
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

// Streams the body of a GET into `target` (created or truncated), never holding it in memory.
// `on_progress(received, total)` runs on the transfer's worker thread after each written chunk;
// total is 0 when the server announces no length. No overall time limit (request.timeout is
// ignored), but a transfer that receives nothing for `stall_limit` fails. Statuses 400 to 599 fail
// with "HTTP {status} {phrase}"; the partly written file stays.
using DownloadProgressFn = std::function<void(std::uint64_t received, std::uint64_t total)>;
boost::asio::awaitable<Result<void>> http_download(HttpRequest request, std::filesystem::path target,
                                                   DownloadProgressFn on_progress,
                                                   std::chrono::seconds stall_limit = std::chrono::seconds(60));

// Any status is a response; only transport failures (no connection, time-out, a redirect to a
// scheme other than http or https) fail, with libcurl's own error text.
boost::asio::awaitable<Result<HttpResponse>> http_get(HttpRequest request);

// "HTTP 404 Not Found"; "HTTP 599 <unknown status code>" for a status without a standard phrase.
[[nodiscard]] std::string http_status_text(long status);

}  // namespace tunelift
