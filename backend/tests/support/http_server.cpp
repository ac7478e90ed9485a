/*
 * Answers HTTP requests on the loopback address with whatever a test's handler returns, including
 * late, dripping, endless or wrongly sized replies. The constructor starts an accept loop on a
 * thread of its own, and each accepted connection becomes a session coroutine on that thread. A
 * session reads one request, records it, asks the handler, and then sends the reply whole or
 * through stream. The recorded requests are shared with the test's threads under a mutex. The
 * destructor stops the loop before it joins the thread.
 */
#include "support/http_server.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <boost/asio/write.hpp>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace tunelift::test {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

struct LoopbackHttpServer::Impl {
    Handler handler;
    asio::io_context io;
    // Port 0 lets the system choose a free port, which origin() reads back. The acceptor listens
    // as soon as it is constructed, so clients can connect before the accept loop runs. It is
    // built from io, which therefore has to be declared first.
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    mutable std::mutex mutex;
    std::vector<SeenRequest> seen;
    std::thread thread;

    asio::awaitable<void> session(tcp::socket socket)
    {
        boost::beast::flat_buffer buffer;
        http::request<http::string_body> request;
        boost::system::error_code ec;
        co_await http::async_read(socket, buffer, request, asio::redirect_error(asio::use_awaitable, ec));
        // A request that cannot be read in full is neither recorded nor answered.
        if (ec) co_return;
        SeenRequest s{std::string(request.target()), std::string(request[http::field::user_agent]),
                      std::string(request[http::field::accept_language])};
        {
            // The lock ends with this block, before the handler runs, so a handler may itself call
            // requests() without deadlock.
            std::lock_guard lock(mutex);
            seen.push_back(s);
        }
        // The handler runs on the server's thread: while it blocks, no other connection advances.
        // State it shares with the test needs its own guard.
        HttpReply reply = handler(s);
        if (reply.never_answer) {
            // The socket lives in this coroutine's frame, so the connection stays open while the
            // timer runs. Stopping io cuts the wait short.
            asio::steady_timer forever(io, std::chrono::hours(1));
            co_await forever.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            co_return;
        }
        if (reply.delay_ms > 0) {
            asio::steady_timer pause(io, std::chrono::milliseconds(reply.delay_ms));
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        }
        // no_length alone does not need streaming, because the plain path below can send a chunked
        // body too.
        if (reply.content_length || reply.endless || reply.drip_ms > 0) {
            co_await stream(socket, reply);
            co_return;
        }
        http::response<http::string_body> response{static_cast<http::status>(reply.status), 11};
        for (const auto& [name, value] : reply.headers) response.set(name, value);
        response.body() = std::move(reply.body);
        response.keep_alive(false);
        if (reply.no_length) response.chunked(true);
        else response.prepare_payload();
        co_await http::async_write(socket, response, asio::redirect_error(asio::use_awaitable, ec));
    }

    // The header, then the body piece by piece (a byte at a time when dripping), then filler when
    // endless; it stops when the client hangs up. The 64 MiB bound keeps a client without a cap from
    // exhausting the test's memory: it ends with a wrong answer instead.
    // `reply` by reference: it lives in the caller's frame across the await (GCC 12 under
    // AddressSanitizer lost the fields of an aggregate moved into a coroutine's by-value parameter).
    asio::awaitable<void> stream(tcp::socket& socket, const HttpReply& reply)
    {
        constexpr std::uint64_t kEndlessBound = 64 * 1024 * 1024;
        boost::system::error_code ec;
        http::response<http::empty_body> header{static_cast<http::status>(reply.status), 11};
        for (const auto& [name, value] : reply.headers) header.set(name, value);
        header.keep_alive(false);
        // The announced length need not match what follows: content_length 100 with the body "abc"
        // sends three bytes and then closes, so the client sees a body cut short.
        if (reply.no_length) header.chunked(true);
        else header.content_length(reply.content_length.value_or(reply.body.size()));
        http::response_serializer<http::empty_body> serializer(header);
        co_await http::async_write_header(socket, serializer, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;

        // When dripping, "abc" goes out as three pieces; otherwise it is one. The minimum of 1
        // keeps the step above zero for an empty body.
        const std::size_t step = reply.drip_ms > 0 ? 1 : std::max<std::size_t>(reply.body.size(), 1);
        for (std::size_t at = 0; at < reply.body.size(); at += step) {
            if (!co_await send_piece(socket, reply.body.substr(at, step), reply.no_length)) co_return;
            if (reply.drip_ms > 0) {
                asio::steady_timer pause(io, std::chrono::milliseconds(reply.drip_ms));
                co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            }
        }
        const std::string filler(64 * 1024, 'x');
        // At 64 KiB a piece, the bound is reached after 1024 pieces.
        for (std::uint64_t sent = 0; reply.endless && sent < kEndlessBound; sent += filler.size()) {
            if (!co_await send_piece(socket, filler, reply.no_length)) co_return;
        }
        if (reply.no_length) co_await send_piece(socket, std::string(), true);
    }

    // One piece of a streamed body, as a chunk of its own when `chunked` (an empty one ends the
    // body); false once the client has hung up.
    static asio::awaitable<bool> send_piece(tcp::socket& socket, std::string piece, bool chunked)
    {
        // A chunk is its size in hex, a line break, the data and another line break: 26 bytes are
        // announced as "1a". An empty piece becomes "0" and two line breaks, the end marker, so
        // body pieces must not be empty.
        if (chunked) piece = to_hex(piece.size()) + "\r\n" + piece + "\r\n";
        boost::system::error_code ec;
        // The piece was taken by value so that its bytes stay in this frame until the write
        // completes.
        co_await asio::async_write(socket, asio::buffer(piece), asio::redirect_error(asio::use_awaitable, ec));
        co_return !ec;
    }

    static std::string to_hex(std::size_t n)
    {
        // A 64-bit size needs at most 16 hex digits and the closing null.
        char text[20];
        std::snprintf(text, sizeof text, "%zx", n);
        return text;
    }

    asio::awaitable<void> accept_loop()
    {
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            if (ec) co_return;
            // Detached, so the loop accepts the next client while this session is still waiting or
            // sending.
            asio::co_spawn(io, session(std::move(socket)), asio::detached);
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : impl_(std::make_unique<Impl>())
{
    impl_->handler = std::move(handler);
    // The loop is queued before the thread starts; with no work waiting, io.run() would return at
    // once. The handler is also set by then, so the new thread never sees it change.
    asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // stop() makes run() return even with sessions pending, such as one that never answers. The
    // join must come before impl_ is released, because the thread uses it through a raw pointer.
    impl_->io.stop();
    impl_->thread.join();
}

std::string LoopbackHttpServer::origin() const
{
    return "http://127.0.0.1:" + std::to_string(impl_->acceptor.local_endpoint().port());
}

std::vector<SeenRequest> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

}  // namespace tunelift::test
