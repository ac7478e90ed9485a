#include "net/curl_transfer.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <new>

namespace tunelift {
namespace asio = boost::asio;

namespace {

// Older libcurl versions do not allow curl_global_init to run on two threads at once, so each new
// transfer passes through one once_flag.
void init_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Strand = asio::strand<asio::any_io_executor>;

// One socket libcurl asked us to watch. The descriptor is libcurl's: it is released, never closed.
struct SocketWatch {
    SocketWatch(const Strand& strand, std::uint64_t id) : descriptor(strand), id(id) {}
    ~SocketWatch()
    {
        // Release cancels the pending waits; their handlers see operation_aborted.
        if (descriptor.is_open()) descriptor.release();
    }
    asio::posix::stream_descriptor descriptor;
    std::uint64_t id;  // tells a watch from a later one of the same descriptor number
    int what = 0;      // CURL_POLL_IN, _OUT or _INOUT
    bool reading = false;
    bool writing = false;
};

}  // namespace

// Everything of a running transfer that lives on its strand.
struct detail::TransferDriver {
    TransferDriver(const asio::any_io_executor& ex, const std::shared_ptr<CurlTransfer>& owner)
        : strand(asio::make_strand(ex)), timer(strand), done(strand, 1), owner(owner), multi(curl_multi_init())
    {
        if (multi == nullptr) throw std::bad_alloc();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, on_socket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, on_timer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }

    // Runs when the last shared_ptr to the transfer is gone, so owner.lock() would give null:
    // `tearing_down` keeps callbacks made during the removal from arming new waits. The watches
    // release their descriptors before the multi handle is cleaned up, since libcurl may close the
    // sockets there.
    ~TransferDriver()
    {
        tearing_down = true;
        if (added) curl_multi_remove_handle(multi, easy);
        watches.clear();
        curl_multi_cleanup(multi);
    }

    // On the strand.
    void start()
    {
        if (finished) return;
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) return finish({}, CURLE_OUT_OF_MEMORY);
        added = true;  // libcurl now asks for a time-out of 0 through on_timer, which starts it
    }

    // On the strand: the transfer is over, by its own end or by cancellation. No callback of the
    // easy handle runs after this.
    void finish(boost::system::error_code ec, CURLcode rc)
    {
        // A result, a libcurl error and a cancellation can each lead here, and the first one
        // counts. At most one value therefore enters the channel, whose buffer of one takes it
        // even when nobody is receiving yet. `finished` is set before the removal because libcurl
        // can call on_socket from inside it.
        if (finished) return;
        finished = true;
        settled = true;
        if (added) curl_multi_remove_handle(multi, easy);
        added = false;
        watches.clear();
        timer.cancel();
        done.try_send(ec, rc);
    }

    // Tells libcurl that a socket is ready or its time-out has passed, then looks for the end of
    // the transfer. The result is copied into finish() before the handle is removed, as removal
    // invalidates the message.
    void act(curl_socket_t socket, int select)
    {
        int running = 0;
        if (curl_multi_socket_action(multi, socket, select, &running) != CURLM_OK) return finish({}, CURLE_RECV_ERROR);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) return finish({}, message->data.result);
        }
    }

    // Asio waits are one-shot and libcurl may ask again for a socket already being watched; the
    // two flags keep at most one wait pending per direction.
    void arm(SocketWatch& watch)
    {
        if ((watch.what & CURL_POLL_IN) && !watch.reading) {
            watch.reading = true;
            wait(watch, asio::posix::stream_descriptor::wait_read, CURL_CSELECT_IN);
        }
        if ((watch.what & CURL_POLL_OUT) && !watch.writing) {
            watch.writing = true;
            wait(watch, asio::posix::stream_descriptor::wait_write, CURL_CSELECT_OUT);
        }
    }

    void wait(SocketWatch& watch, asio::posix::stream_descriptor::wait_type type, int select)
    {
        watch.descriptor.async_wait(type, [self = owner.lock(), socket = watch.descriptor.native_handle(), id = watch.id, select](
                                              boost::system::error_code ec) { self->driver_->on_ready(socket, id, select, ec); });
    }

    // The flag is cleared first so that on_socket, called from within act(), can arm the watch
    // again. act() may also erase or replace the watch, hence the second search: a wait begun for
    // id 3 on descriptor 9 does nothing once descriptor 9 belongs to id 4.
    void on_ready(curl_socket_t socket, std::uint64_t id, int select, boost::system::error_code ec)
    {
        auto it = watches.find(socket);
        const bool current = it != watches.end() && it->second->id == id;
        if (current) (select == CURL_CSELECT_IN ? it->second->reading : it->second->writing) = false;
        if (ec || finished || !current) return;
        act(socket, select);
        if (finished) return;
        it = watches.find(socket);
        if (it != watches.end() && it->second->id == id) arm(*it->second);
    }

    static int on_socket(CURL*, curl_socket_t socket, int what, void* user, void* assigned)
    {
        auto* d = static_cast<TransferDriver*>(user);
        auto it = d->watches.find(socket);
        if (what == CURL_POLL_REMOVE) {
            if (it != d->watches.end()) d->watches.erase(it);
            return 0;
        }
        // A number libcurl has not seen with our watch is a new socket, even if an old one had it.
        if (it != d->watches.end() && it->second.get() != assigned) {
            d->watches.erase(it);
            it = d->watches.end();
        }
        if (it == d->watches.end()) {
            auto watch = std::make_unique<SocketWatch>(d->strand, ++d->last_id);
            boost::system::error_code ec;
            watch->descriptor.assign(socket, ec);
            if (ec) return -1;
            // libcurl hands this pointer back as `assigned` on later calls for the same socket,
            // which is what the check above compares.
            curl_multi_assign(d->multi, socket, watch.get());
            it = d->watches.emplace(socket, std::move(watch)).first;
        }
        it->second->what = what;
        if (!d->tearing_down && !d->finished) d->arm(*it->second);
        return 0;
    }

    static int on_timer(CURLM*, long ms, void* user)
    {
        auto* d = static_cast<TransferDriver*>(user);
        if (d->tearing_down || d->finished) return 0;
        if (ms < 0) {
            d->timer.cancel();
            return 0;
        }
        // A new expiry cancels the earlier wait, so the latest time-out replaces it. Even 0 ms
        // goes through the timer, because libcurl must not be re-entered from its own callback.
        d->timer.expires_after(std::chrono::milliseconds(ms));
        d->timer.async_wait([self = d->owner.lock()](boost::system::error_code ec) {
            auto& driver = *self->driver_;
            if (!ec && !driver.finished) driver.act(CURL_SOCKET_TIMEOUT, 0);
        });
        return 0;
    }

    Strand strand;
    asio::steady_timer timer;
    asio::experimental::concurrent_channel<void(boost::system::error_code, CURLcode)> done;
    std::weak_ptr<CurlTransfer> owner;
    CURLM* multi;
    CURL* easy = nullptr;
    std::map<curl_socket_t, std::unique_ptr<SocketWatch>> watches;
    std::uint64_t last_id = 0;
    bool added = false;
    bool finished = false;
    bool tearing_down = false;
    std::atomic<bool> settled{false};  // finished, readable from the awaiting coroutine's thread
};

CurlTransfer::CurlTransfer()
{
    init_curl_once();
    easy_ = curl_easy_init();
    if (easy_ == nullptr) throw std::bad_alloc();
}

CurlTransfer::~CurlTransfer()
{
    driver_.reset();  // takes the handle out of its multi handle first
    curl_easy_cleanup(easy_);
}

namespace {

// Stops the transfer when the awaiting coroutine leaves early (cancelled, or destroyed at shutdown).
struct StopUnlessSettled {
    std::shared_ptr<CurlTransfer> transfer;
    detail::TransferDriver* driver;
    ~StopUnlessSettled()
    {
        // If the transfer settles between this test and the posted call, finish() returns at once.
        // The posted handler takes over the shared_ptr, which keeps the raw driver pointer valid.
        if (driver->settled) return;
        asio::post(driver->strand, [transfer = std::move(transfer), driver = driver] {
            driver->finish(asio::error::operation_aborted, CURLE_ABORTED_BY_CALLBACK);
        });
    }
};

}  // namespace

asio::awaitable<CURLcode> perform(std::shared_ptr<CurlTransfer> transfer)
{
    const auto ex = co_await asio::this_coro::executor;
    transfer->driver_ = std::make_unique<detail::TransferDriver>(ex, transfer);
    auto* driver = transfer->driver_.get();
    driver->easy = transfer->easy();
    asio::post(driver->strand, [transfer, driver] { driver->start(); });
    StopUnlessSettled guard{transfer, driver};
    auto [ec, rc] = co_await driver->done.async_receive(asio::as_tuple(asio::use_awaitable));
    // Either the receive was cancelled or finish() sent an abort; both reach the caller as the
    // same exception. A failed transfer throws nothing here: its code comes back as `rc`.
    if (ec) throw boost::system::system_error(asio::error::operation_aborted);
    co_return rc;
}

}  // namespace tunelift
