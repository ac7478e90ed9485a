#include "util/text.hpp"

#include <re2/re2.h>

namespace tunelift {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Unlike std::isspace, this ignores the C locale and accepts negative char values, as UTF-8 bytes
// are where char is signed.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the valid sequence starting at s[i], or 0 when it is invalid. On 0, `consumed` is the
// length of the maximal subpart to replace with one U+FFFD (at least 1).
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t& consumed)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    consumed = 1;
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // Bytes 0x80 to 0xC1 and those above 0xF4 cannot start a sequence. The raised lo after 0xE0
    // and 0xF0 rejects overlong forms, and the lowered hi after 0xF4 rejects values above
    // U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 1;
    else if (b0 == 0xE0) need = 2, lo = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEC) need = 2;
    else if (b0 == 0xED) need = 2, hi = 0x9F;  // no surrogates
    else if (b0 >= 0xEE && b0 <= 0xEF) need = 2;
    else if (b0 == 0xF0) need = 3, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) need = 3;
    else if (b0 == 0xF4) need = 3, hi = 0x8F;
    else return 0;
    // For the bytes E2 82 41, 82 is accepted and consumed becomes 2, then 41 fails. The caller
    // replaces two bytes with one U+FFFD and reads 41 as "A" next. Text that ends mid-sequence is
    // treated alike.
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return 0;
        const auto b = static_cast<unsigned char>(s[i + k]);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : is_continuation(b);
        if (!ok) return 0;
        consumed = k + 1;
    }
    return need + 1;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t consumed = 1;
        if (const auto n = valid_sequence(bytes, i, consumed)) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append(kReplacement);
            i += consumed;
        }
    }
    return out;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view first_line(std::string_view text)
{
    // Without a line feed, find() gives npos and substr() takes everything. A carriage return
    // before the line feed stays in the result.
    return text.substr(0, text.find('\n'));
}

std::vector<std::string_view> split_words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        const auto start = i;
        while (i < text.size() && !is_space(text[i])) ++i;
        // Trailing white space leaves an empty last word, which is skipped here.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The caller must ensure i < text.size(), since the first byte is read unchecked.
char32_t next_code_point(std::string_view text, std::size_t& i)
{
    std::size_t consumed = 1;
    const auto n = valid_sequence(text, i, consumed);
    if (n == 0) {
        i += consumed;
        return 0xFFFD;
    }
    // The step through unsigned char prevents sign extension of bytes from 0x80 up.
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
    char32_t c = 0;
    switch (n) {
    case 1: c = b(0); break;
    case 2: c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
    case 3: c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
    default: c = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F); break;
    }
    i += n;
    return c;
}

// Expects a valid code point, as surrogates and values above U+10FFFF are not checked for. U+00E9
// takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_unicode_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The separator must not be empty, or start would never advance. "a; ;b" split at ";" gives "a"
// and "b".
std::vector<std::string> split_trimmed(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (auto piece = trim(text.substr(start, end - start)); !piece.empty()) pieces.emplace_back(piece);
        // After the last piece end is text.size(), so this moves start past the end and stops the
        // loop.
        start = end + separator.size();
    }
    return pieces;
}

// White space is replaced one for one, not collapsed: a CR LF pair becomes two spaces.
std::string without_controls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) out += c;  // UTF-8 sequences never hold bytes below 0x80 inside
        else if (is_space(c)) out += ' ';
    }
    return out;
}

std::string without_terminal_codes(std::string_view text)
{
    // Byte by byte (Latin-1), so that a sequence's parameters may be any bytes, as a terminal reads them.
    static const re2::RE2 kControlSequence("\x1b\\[[^@-~]*[@-~]?", re2::RE2::Latin1);
    std::string out(text);
    re2::RE2::GlobalReplace(&out, kControlSequence, "");
    return out;
}

std::string ascii_lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view utf8_prefix(std::string_view text, std::size_t n)
{
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        // Steps over one lead byte and then its continuation bytes, so the cut does not split a
        // character. For "aéb" and n = 2 the prefix is 3 bytes long.
        ++i;
        while (i < text.size() && is_continuation(static_cast<unsigned char>(text[i]))) ++i;
    }
    return text.substr(0, i);
}

std::string percent_encode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                          c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace tunelift
