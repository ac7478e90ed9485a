/*
 * Turns pipe reads into lines. next_line serves from pending_ first and reads only when that holds
 * no line feed; take then adds the chunk and cuts an overlong line. Bytes after a line feed stay
 * in pending_ for the next call.
 */
#include "proc/line_reader.hpp"

#include "util/text.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <array>

namespace tunelift {
namespace asio = boost::asio;

bool LineReader::take(std::string_view chunk)
{
    if (dropping_) {
        const auto lf = chunk.find('\n');
        if (lf == std::string_view::npos) return false;
        // The line feed itself stays, to end the cut line waiting in pending_.
        chunk.remove_prefix(lf);
        dropping_ = false;
    }
    // Before this chunk, pending_ held no line feed: it is the start of one line.
    pending_.append(chunk);
    const auto lf = pending_.find('\n');
    if (lf == std::string::npos ? pending_.size() <= kMaxLine : lf <= kMaxLine) return false;
    // pending_[keep] is the first byte dropped: if a three-byte character starts at 65534, keep
    // steps back from 65536 to 65534.
    auto keep = kMaxLine;
    while (keep > 0 && (static_cast<unsigned char>(pending_[keep]) & 0xC0) == 0x80) --keep;  // a character's start
    pending_.erase(keep, lf == std::string::npos ? std::string::npos : lf - keep);
    dropping_ = lf == std::string::npos;
    return true;
}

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
        // The next search skips these bytes; after a cut the line feed may lie before this point,
        // so scanned returns to 0.
        scanned = pending_.size();
        std::array<char, kChunk> buf;
        auto [ec, n] = co_await pipe_.async_read_some(asio::buffer(buf), asio::as_tuple(asio::use_awaitable));
        if (take(std::string_view(buf.data(), n))) scanned = 0;
        if (ec == asio::error::operation_aborted) throw boost::system::system_error(ec);
        if (ec) eof_ = true;
    }
}

}  // namespace tunelift
