#pragma once
// Test support: an HTTP server on 127.0.0.1 (an ephemeral port) answering from a handler, on a
// thread of its own. It records every request it saw.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tunelift::test {

struct SeenRequest {
    std::string target;  // path and query
    std::string user_agent;
    std::string accept_language;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool never_answer = false;  // keep the connection open and say nothing
    bool no_length = false;     // send the body chunked, announcing no length
    int delay_ms = 0;           // wait before answering
    // Streamed answers, for clients that must give up on a body: the body is sent in pieces after
    // the header, chunked with `no_length`, otherwise with `content_length` or the body's own size.
    std::optional<std::uint64_t> content_length;  // announce this length instead of the body's own
    bool endless = false;                         // after the body, filler bytes until the client hangs up (stops at 64 MiB)
    int drip_ms = 0;                              // send the body one byte at a time, this long apart
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const SeenRequest&)>;
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();

    [[nodiscard]] std::string origin() const;  // "http://127.0.0.1:PORT"
    [[nodiscard]] std::vector<SeenRequest> requests() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tunelift::test
