#include "net/http_client.hpp"

#include "net/curl_transfer.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tunelift {
namespace asio = boost::asio;

namespace {

struct Reason {
    long status;
    const char* phrase;
};

// clang-format off: packed by hand, a status and its phrase each
constexpr Reason kReasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};
// clang-format on

// libcurl's text for a failed transfer, with the code of a network failure before it.
std::string transfer_failure(CURLcode rc, std::string text)
{
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return code_text(Code::net_offline, text);
    case CURLE_OPERATION_TIMEDOUT:  // also the low-speed limit
        return code_text(Code::net_timeout, text);
    default: return text;
    }
}

// The options every request shares.
void set_common_options(CURL* curl, const HttpRequest& req, curl_slist* headers, char* error)
{
    // libcurl copies the strings given here but keeps only pointers to the header list and the
    // error buffer, so those two must outlive the transfer, while `req` may be gone before it
    // starts.
    curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, req.user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // With redirects off, a 3xx answer is returned like any other; with them on, the eleventh hop
    // fails the transfer.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, req.follow_redirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Only web addresses, also after a redirect: a server cannot send us to file:// or elsewhere.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which do not mix with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Staying below this many bytes per second for the whole of `low_speed_time` ends the transfer
    // as a time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, req.low_speed_bytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(req.low_speed_time.count()));
}

// A request's easy handle with its header list and error text, which live as long as the handle.
class Request : public CurlTransfer {
public:
    explicit Request(const HttpRequest& req) : url_(req.url)
    {
        for (const auto& [name, value] : req.headers) headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
        set_common_options(easy(), req, headers_, error_);
    }
    ~Request() override { curl_slist_free_all(headers_); }

    [[nodiscard]] std::string failure_text(CURLcode rc) const
    {
        // libcurl does not fill the buffer for every failure; it starts empty, and the general
        // text for the code is used when it is still so.
        return transfer_failure(rc, error_[0] != '\0' ? std::string(error_) : std::string(curl_easy_strerror(rc)));
    }
    [[nodiscard]] long status() const
    {
        // Stays 0 when no response has arrived.
        long status = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    [[nodiscard]] const std::string& url() const { return url_; }

private:
    std::string url_;
    curl_slist* headers_ = nullptr;
    char error_[CURL_ERROR_SIZE] = {};
};

// http_get's request: the body goes to memory, up to the request's cap.
class BodyRequest final : public Request {
public:
    explicit BodyRequest(const HttpRequest& req) : Request(req), max_(req.max_body)
    {
        curl_easy_setopt(easy(), CURLOPT_ACCEPT_ENCODING, "");
        // Bounds the whole exchange, redirects included. FileRequest sets no such limit, so a long
        // download may go on while it keeps above the low-speed limit.
        curl_easy_setopt(easy(), CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.count()));
        // The cap: libcurl refuses an announced length over it before any body arrives, and the
        // write callback stops a body without one (or one growing as it is decompressed) past it.
        curl_easy_setopt(easy(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_));
        curl_easy_setopt(easy(), CURLOPT_WRITEFUNCTION, append);
        curl_easy_setopt(easy(), CURLOPT_WRITEDATA, this);
    }

    // An HTTP error is no failure here: a 404 comes back as a response with its status and body.
    // The body is moved out, so this is to be called once, after the transfer has ended.
    Result<HttpResponse> outcome(CURLcode rc)
    {
        // Tested before `rc`: a body stopped by append() ends in CURLE_WRITE_ERROR, whose text
        // would hide the reason.
        if (too_large_ || rc == CURLE_FILESIZE_EXCEEDED) return fail(body_too_large_text(max_));
        if (rc != CURLE_OK) return fail(failure_text(rc));
        HttpResponse response{.status = status(), .final_url = url(), .body = std::move(body_)};
        char* final_url = nullptr;
        curl_easy_getinfo(easy(), CURLINFO_EFFECTIVE_URL, &final_url);
        if (final_url != nullptr) response.final_url = final_url;
        return response;
    }

private:
    static std::size_t append(char* data, std::size_t size, std::size_t n, void* user)
    {
        auto* self = static_cast<BodyRequest*>(user);
        // The cap itself is allowed: with a cap of 100 and 60 bytes held, a chunk of 40 is taken
        // and one of 41 is refused whole.
        if (self->body_.size() + size * n > self->max_) {
            self->too_large_ = true;
            return 0;  // a short count aborts the transfer
        }
        self->body_.append(data, size * n);
        return size * n;
    }

    std::uint64_t max_;
    std::string body_;
    bool too_large_ = false;
};

// http_download's request: the body goes to a file, chunk by chunk.
class FileRequest final : public Request {
public:
    FileRequest(const HttpRequest& req, std::FILE* file, DownloadProgressFn on_progress)
        : Request(req), file_(file), on_progress_(std::move(on_progress)), max_(req.max_body)
    {
        curl_easy_setopt(easy(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_));
        curl_easy_setopt(easy(), CURLOPT_WRITEFUNCTION, write);
        curl_easy_setopt(easy(), CURLOPT_WRITEDATA, this);
    }
    // Closes the file when outcome() never ran, as after a cancellation.
    ~FileRequest() override
    {
        if (file_ != nullptr) std::fclose(file_);
    }

    // The file is closed before any verdict because buffered bytes can still fail to be written
    // then; `file_` is cleared so that the destructor does not close it again. A write failure or
    // the cap also makes `rc` an error, so those are reported first, and the HTTP status counts
    // only once the transfer itself has succeeded.
    Result<void> outcome(CURLcode rc)
    {
        const long code = status();
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (write_failed_) return fail(std::strerror(write_errno_));
        if (too_large_ || rc == CURLE_FILESIZE_EXCEEDED) return fail(body_too_large_text(max_));
        if (rc != CURLE_OK) return fail(failure_text(rc));
        if (code >= 400 && code <= 599) return fail(http_status_failure(code));
        if (!closed) return fail(std::strerror(errno));
        return {};
    }

private:
    static std::size_t write(char* data, std::size_t size, std::size_t n, void* user)
    {
        auto* self = static_cast<FileRequest*>(user);
        // Claiming the bytes as taken lets the transfer end normally, so that outcome() can report
        // the status.
        if (self->status() >= 400) return size * n;  // an error page is not the file
        if (self->received_ + size * n > self->max_) {
            self->too_large_ = true;
            return 0;  // a short count aborts the transfer
        }
        if (std::fwrite(data, 1, size * n, self->file_) != size * n) {
            self->write_failed_ = true;
            // Kept at once, because later calls can change errno before outcome() runs.
            self->write_errno_ = errno;
            return 0;  // aborts the transfer
        }
        self->received_ += size * n;
        // Remains -1 when the server announced no length; the progress callback then gets 0 as the
        // total.
        curl_off_t total = -1;
        curl_easy_getinfo(self->easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (self->on_progress_) self->on_progress_(self->received_, total > 0 ? static_cast<std::uint64_t>(total) : 0);
        return size * n;
    }

    std::FILE* file_;
    DownloadProgressFn on_progress_;
    std::uint64_t max_;
    std::uint64_t received_ = 0;
    bool too_large_ = false;
    bool write_failed_ = false;
    int write_errno_ = 0;
};

asio::awaitable<Result<HttpResponse>> run_get(std::shared_ptr<BodyRequest> request)
{
    const CURLcode rc = co_await perform(request);
    co_return request->outcome(rc);
}

asio::awaitable<Result<void>> run_download(std::shared_ptr<FileRequest> request)
{
    const CURLcode rc = co_await perform(request);
    co_return request->outcome(rc);
}

// Gives a failure found before any transfer the same awaitable type as a real download. `text` is
// taken by value so that it lives in the coroutine's frame until awaited.
asio::awaitable<Result<void>> failed(std::string text)
{
    co_return fail(std::move(text));
}

}  // namespace

// Plain functions building the transfer, then its coroutine: the request never becomes a
// coroutine parameter (g++ 12 has lost fields of aggregates moved into one).
asio::awaitable<Result<HttpResponse>> http_get(HttpRequest request)
{
    return run_get(std::make_shared<BodyRequest>(request));
}

asio::awaitable<Result<void>> http_download(HttpRequest request, std::filesystem::path target, DownloadProgressFn on_progress)
{
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    // Close-on-exec: a tool started meanwhile must not hold the file open for writing, which would
    // keep a downloaded program from being run ("Text file busy").
    std::FILE* file = std::fopen(target.c_str(), "wbe");
    if (file == nullptr) return failed(std::strerror(errno));
    return run_download(std::make_shared<FileRequest>(request, file, std::move(on_progress)));
}

std::string body_too_large_text(std::uint64_t max_body)
{
    return "Response body larger than " + std::to_string(max_body) + " bytes";
}

std::string http_status_failure(long status)
{
    if (status == 404 || status == 410) return code_text(Code::page_not_found, http_status_text(status));
    if (status >= 500 && status <= 599) return code_text(Code::server_error, http_status_text(status));
    return http_status_text(status);
}

std::string http_status_text(long status)
{
    for (const auto& r : kReasons) {
        if (r.status == status) return "HTTP " + std::to_string(status) + " " + r.phrase;
    }
    return "HTTP " + std::to_string(status) + " <unknown status code>";
}

}  // namespace tunelift
