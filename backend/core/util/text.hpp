#pragma once
// Text helpers shared by the tool runner and its callers.
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

// Decodes bytes as UTF-8; every invalid sequence (its maximal subpart) becomes U+FFFD. Never fails.
[[nodiscard]] std::string decode_utf8_lossy(std::string_view bytes);

// Removes ASCII white space (space, tab, CR, LF, VT, FF) at both ends.
[[nodiscard]] std::string_view trim(std::string_view text);

// Byte-wise percent-encoding: unreserved ASCII kept, every other byte as %XX (upper case).
[[nodiscard]] std::string percent_encode(std::string_view text);

// The text up to the first line feed (all of it when there is none).
[[nodiscard]] std::string_view first_line(std::string_view text);

// Splits at runs of ASCII white space; no empty words.
[[nodiscard]] std::vector<std::string_view> split_words(std::string_view text);

// Splits at every occurrence of `separator`, trims each piece, drops the empty ones.
[[nodiscard]] std::vector<std::string> split_trimmed(std::string_view text, std::string_view separator);

// The text without control characters (U+0000 to U+001F and U+007F): the white-space ones (tab,
// line feed, vertical tab, form feed, carriage return) become a space, so that the words they
// parted stay apart; the others are dropped. For texts from outside (web pages, tools' answers)
// that end up in tags, file names and the interface.
[[nodiscard]] std::string without_controls(std::string_view text);

// The text without a terminal's control sequences (colour codes and the like): ESC "[", its
// parameters, then one final character ("@" to "~"); an unfinished one to the end. Tools print
// them around their words when they think they write to a terminal.
[[nodiscard]] std::string without_terminal_codes(std::string_view text);

// ASCII letters lower-cased; every other byte kept.
[[nodiscard]] std::string ascii_lower(std::string_view text);

// The first `n` characters (code points) of UTF-8 text; all of it when shorter.
[[nodiscard]] std::string_view utf8_prefix(std::string_view text, std::size_t n);

// The code point at `i` of UTF-8 text, advancing `i` past it; U+FFFD (one byte) for an invalid
// sequence.
[[nodiscard]] char32_t next_code_point(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of `c`.
void append_utf8(std::string& out, char32_t c);

// Unicode's white space (tab to CR, space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000).
[[nodiscard]] bool is_unicode_space(char32_t c);

}  // namespace tunelift
