#include "proc/line_reader.hpp"

#include "util/text.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <array>

namespace tunelift {
namespace asio = boost::asio;

asio::awaitable<std::optional<std::string>> LineReader::next_line()
{
    std::size_t scanned = 0;
    for (;;) {
        if (auto lf = pending_.find('\n', scanned); lf != std::string::npos) {
            std::string line = decode_utf8_lossy(trim(std::string_view(pending_).substr(0, lf)));
            pending_.erase(0, lf + 1);
            co_return line;
        }
        if (eof_) {
            if (pending_.empty()) co_return std::nullopt;
            std::string line = decode_utf8_lossy(trim(pending_));
            pending_.clear();
            co_return line;
        }
        scanned = pending_.size();
        std::array<char, kChunk> buf;
        auto [ec, n] = co_await pipe_.async_read_some(asio::buffer(buf), asio::as_tuple(asio::use_awaitable));
        pending_.append(buf.data(), n);
        if (ec == asio::error::operation_aborted) throw boost::system::system_error(ec);
        if (ec) eof_ = true;
    }
}

}  // namespace tunelift
