#pragma once
// The ID3v1 record: the last 128 bytes of an MP3, in Latin-1, for players that read no ID3v2.
#include "util/result.hpp"
#include "wire/track_info.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tunelift {

inline constexpr std::size_t kId3v1Size = 128;

using Id3v1Record = std::array<char, kId3v1Size>;

// UTF-8 text as a Latin-1 field of at most `width` bytes. Runs of characters outside Latin-1 are
// romanised with ICU, then made ASCII ("Sơn Tùng" -> "Son Tùng", "東京" -> "dong jing"); a symbol
// that still has no Latin-1 form (an emoji) is dropped. Controls become spaces, runs of spaces one,
// both ends trimmed, and the cut at `width` takes whole characters (one byte each). Empty when a
// letter or digit still has no Latin-1 form, or when the text had letters or digits and none is
// left: such a field is left out rather than shown as something else.
[[nodiscard]] std::string id3v1_text(std::string_view utf8, std::size_t width);

// "TAG", title, artist and album (30 bytes each, id3v1_text, zero-filled), the year (the first four
// characters of `year` when they are digits, else zeros), an empty comment (30 zero bytes) and the
// genre 255 (none).
[[nodiscard]] Id3v1Record id3v1_record(const TrackInfo& tags);

// Puts id3v1_record(tags) at the end of the MP3: over the record there ("TAG" 128 bytes from the
// end), else after the last byte. Fails with the system's error text.
[[nodiscard]] Result<void> write_id3v1(const std::filesystem::path& mp3, const TrackInfo& tags);

}  // namespace tunelift
