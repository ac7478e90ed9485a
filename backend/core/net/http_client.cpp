#include "net/http_client.hpp"

#include "util/blocking_work.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace tunelift {
namespace {

struct Reason {
    long status;
    const char* phrase;
};

constexpr Reason kReasons[] = {
    {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {200, "OK"}, {201, "Created"},
    {202, "Accepted"}, {203, "Non Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"},
    {206, "Partial Content"}, {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
    {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
    {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
    {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
    {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
    {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
    {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
    {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
    {424, "Failed Dependency"}, {426, "Upgrade Required"}, {428, "Precondition Required"},
    {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
    {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"},
    {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
};

void init_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where http_get's body goes: memory, up to the request's cap.
struct BodySink {
    std::string* body = nullptr;
    std::uint64_t max = 0;
    bool too_large = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t n, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    if (sink->body->size() + size * n > sink->max) {
        sink->too_large = true;
        return 0;  // a short count aborts the transfer
    }
    sink->body->append(data, size * n);
    return size * n;
}

// libcurl calls this often during a transfer; a non-zero answer aborts it.
int check_stop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// Where a download's body goes, chunk by chunk.
struct FileSink {
    std::FILE* file = nullptr;
    CURL* curl = nullptr;
    const DownloadProgressFn* on_progress = nullptr;
    std::uint64_t received = 0;
    bool write_failed = false;
};

std::size_t write_file(char* data, std::size_t size, std::size_t n, void* user)
{
    auto* sink = static_cast<FileSink*>(user);
    long status = 0;
    curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) return size * n;  // an error page is not the file
    if (std::fwrite(data, 1, size * n, sink->file) != size * n) {
        sink->write_failed = true;
        return 0;  // aborts the transfer
    }
    sink->received += size * n;
    curl_off_t total = -1;
    curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (*sink->on_progress) (*sink->on_progress)(sink->received, total > 0 ? static_cast<std::uint64_t>(total) : 0);
    return size * n;
}

// The options every request shares.
void set_common_options(CURL* curl, const HttpRequest& req, curl_slist* headers, char* error, const std::atomic<bool>& stop)
{
    curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, req.user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, req.follow_redirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Only web addresses, also after a redirect: a server cannot send us to file:// or elsewhere.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_stop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, req.low_speed_bytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(req.low_speed_time.count()));
}

std::string failure_text(CURLcode rc, const char* error)
{
    return error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(rc));
}

Result<void> perform_download(const HttpRequest& req, const std::filesystem::path& target,
                              const DownloadProgressFn& on_progress, const std::atomic<bool>& stop)
{
    init_curl_once();
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    FileSink sink{.file = std::fopen(target.c_str(), "wb"), .on_progress = &on_progress};
    if (sink.file == nullptr) return fail(std::strerror(errno));
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        std::fclose(sink.file);
        return fail("could not create an HTTP client");
    }
    sink.curl = curl;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : req.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    set_common_options(curl, req, headers, error, stop);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_file);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const bool closed = std::fclose(sink.file) == 0;
    Result<void> result;
    if (sink.write_failed) result = fail(std::strerror(errno));
    else if (rc != CURLE_OK) result = fail(failure_text(rc, error));
    else if (status >= 400 && status <= 599) result = fail(http_status_text(status));
    else if (!closed) result = fail(std::strerror(errno));
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

Result<HttpResponse> perform(const HttpRequest& req, const std::atomic<bool>& stop)
{
    init_curl_once();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return fail("could not create an HTTP client");
    HttpResponse response;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : req.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());

    set_common_options(curl, req, headers, error, stop);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.count()));
    // The cap: libcurl refuses an announced length over it before any body arrives, and the sink
    // stops a body without one (or one growing as it is decompressed) once it passes it.
    BodySink sink{.body = &response.body, .max = req.max_body};
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.max_body));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

    const CURLcode rc = curl_easy_perform(curl);
    Result<HttpResponse> result = fail("");
    if (sink.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
        result = fail(body_too_large_text(req.max_body));
    } else if (rc != CURLE_OK) {
        result = fail(failure_text(rc, error));
    } else {
        char* final_url = nullptr;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &final_url);
        response.final_url = final_url ? final_url : req.url;
        result = std::move(response);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace

boost::asio::awaitable<Result<HttpResponse>> http_get(HttpRequest request)
{
    // A plain function, not a coroutine (see run_blocking).
    return run_blocking([request = std::move(request)](const std::atomic<bool>& stop) { return perform(request, stop); });
}

boost::asio::awaitable<Result<void>> http_download(HttpRequest request, std::filesystem::path target,
                                                   DownloadProgressFn on_progress)
{
    // A plain function, not a coroutine (see run_blocking).
    return run_blocking([request = std::move(request), target = std::move(target),
                         on_progress = std::move(on_progress)](const std::atomic<bool>& stop) {
        return perform_download(request, target, on_progress, stop);
    });
}

std::string body_too_large_text(std::uint64_t max_body)
{
    return "Response body larger than " + std::to_string(max_body) + " bytes";
}

std::string http_status_text(long status)
{
    for (const auto& r : kReasons) {
        if (r.status == status) return "HTTP " + std::to_string(status) + " " + r.phrase;
    }
    return "HTTP " + std::to_string(status) + " <unknown status code>";
}

}  // namespace tunelift
