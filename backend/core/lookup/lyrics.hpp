#pragma once
// A track's lyrics from LRCLIB, the open lyrics database (no account, no key): synced lyrics as
// LRC text and timed lines, else the plain text.
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// A track's lyrics: the text (the LRC text when they are synced, else the plain lyrics) and, for
// synced ones, each line with its time.
struct SyncedLine {
    std::uint32_t ms = 0;
    std::string text;

    bool operator==(const SyncedLine&) const = default;
};
struct Lyrics {
    std::string text;                // USLT
    std::vector<SyncedLine> synced;  // SYLT; empty for plain lyrics

    bool operator==(const Lyrics&) const = default;
};

// LRCLIB's public address.
inline constexpr std::string_view kLrclibOrigin = "https://lrclib.net";

// Where the lyrics are asked for: kLrclibOrigin, or TUNELIFT_LRCLIB_ORIGIN (tests, mirrors).
[[nodiscard]] std::string lrclib_origin();

// How long each request to LRCLIB may take.
inline constexpr std::chrono::seconds kLyricsRequestLimit{10};

// What the lyrics are looked up by; an empty album and a duration of 0 are unknown.
struct LyricsQuery {
    std::string artist;
    std::string title;
    std::string album;
    std::uint64_t duration = 0;  // seconds
};

// The timed lines of LRC text: each "[mm:ss.xx] line" (also "[mm:ss]" and "[mm:ss.xxx]") as its
// time in milliseconds and its text trimmed; a line with several time tags gives one entry for
// each; metadata tags ("[ar:…]", "[offset:…]") and lines without a time are skipped. In time order,
// lines of the same time in the order given.
[[nodiscard]] std::vector<SyncedLine> lrc_lines(std::string_view lrc);

// What one of LRCLIB's records says of the track. `fits` is false when its duration differs from a
// known `duration` by more than two seconds: another song of the name.
struct LyricsAnswer {
    bool fits = false;
    std::optional<Lyrics> lyrics;  // nullopt: instrumental, or no lyrics given
};
[[nodiscard]] LyricsAnswer read_lyrics_record(const boost::json::value& record, std::uint64_t duration);

// Asks LRCLIB's /api/get for the track and, when it knows none (404, or one of another duration),
// its /api/search, taking the first result that fits. nullopt when there are no lyrics (none found,
// or the track is instrumental). Fails with the client's failure, the status of any other answer
// (http_status_failure) or, for an answer that is no JSON, "LRCLIB's answer is no JSON (<the
// JSON reader's message>)". Each request waits at most `limit`;
// cancelling the awaiting coroutine stops the request at once.
boost::asio::awaitable<Result<std::optional<Lyrics>>> fetch_lyrics(LyricsQuery query,
                                                                   std::chrono::milliseconds limit = kLyricsRequestLimit);

}  // namespace tunelift
