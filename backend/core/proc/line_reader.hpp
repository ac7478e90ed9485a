#pragma once
// Reads a tool's output pipe as lines while the tool runs.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

class LineReader {
public:
    static constexpr std::size_t kChunk = 8192;
    // A longer line keeps its first kMaxLine bytes (cut at a character's start); the rest of it is
    // read and dropped, so that a tool writing without line feeds cannot fill the memory.
    static constexpr std::size_t kMaxLine = 65536;

    // Borrows the pipe; it must outlive the reader.
    explicit LineReader(boost::asio::posix::stream_descriptor& pipe) : pipe_(pipe) {}

    // The next line: split at LF, decoded as UTF-8 with replacement, trimmed at both ends (so a
    // CR before the LF goes too). A last line without LF is returned at end of file; after that,
    // nullopt. Throws only when the read is cancelled.
    boost::asio::awaitable<std::optional<std::string>> next_line();

private:
    // Adds what was read; true when the line being read was cut here.
    bool take(std::string_view chunk);

    boost::asio::posix::stream_descriptor& pipe_;
    std::string pending_;
    bool dropping_ = false;  // the line being read was cut: its bytes up to the LF are dropped
    bool eof_ = false;
};

}  // namespace tunelift
