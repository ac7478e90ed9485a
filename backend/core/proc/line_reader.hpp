#pragma once
// Reads a tool's output pipe as lines while the tool runs.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <optional>
#include <string>

namespace tunelift {

class LineReader {
public:
    static constexpr std::size_t kChunk = 8192;

    // Borrows the pipe; it must outlive the reader.
    explicit LineReader(boost::asio::posix::stream_descriptor& pipe) : pipe_(pipe) {}

    // The next line: split at LF, decoded as UTF-8 with replacement, trimmed at both ends (so a
    // CR before the LF goes too). A last line without LF is returned at end of file; after that,
    // nullopt. Throws only when the read is cancelled.
    boost::asio::awaitable<std::optional<std::string>> next_line();

private:
    boost::asio::posix::stream_descriptor& pipe_;
    std::string pending_;
    bool eof_ = false;
};

}  // namespace tunelift
