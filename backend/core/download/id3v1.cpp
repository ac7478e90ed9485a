#include "download/id3v1.hpp"

#include "util/text.hpp"
#include "util/transliterate.hpp"

#include <unicode/uchar.h>

#include <algorithm>

namespace tunelift {

namespace {

// Scripts to Latin, then what is still outside ASCII (tone marks of pinyin, "ơ", "đ") to ASCII. Only
// runs outside Latin-1 go through it, so "é" stays "é".
constexpr std::string_view kRomanise = "Any-Latin; Latin-ASCII";

bool is_latin1(char32_t c)
{
    return c <= 0xFF;
}

bool is_letter_or_digit(char32_t c)
{
    return u_isalnum(static_cast<UChar32>(c)) != 0;
}

bool is_control(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Every run of characters outside Latin-1 romanised; the rest as it was.
std::u32string romanised(std::string_view utf8)
{
    std::u32string out;
    std::string run;
    auto flush = [&] {
        if (run.empty()) return;
        const std::string latin = transliterate(kRomanise, run);
        for (std::size_t i = 0; i < latin.size();) out += next_code_point(latin, i);
        run.clear();
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next_code_point(utf8, i);
        if (is_latin1(c)) {
            flush();
            out += c;
        } else {
            append_utf8(run, c);
        }
    }
    flush();
    return out;
}

}  // namespace

std::string id3v1_text(std::string_view utf8, std::size_t width)
{
    // Composed first, so that "e" and a combining accent are the one Latin-1 "é".
    const std::string text = transliterate("Any-NFC", utf8);
    bool had_letters = false;
    for (std::size_t i = 0; i < text.size();) had_letters = is_letter_or_digit(next_code_point(text, i)) || had_letters;

    std::string latin1;
    bool has_letters = false;
    for (const char32_t c : romanised(text)) {
        if (!is_latin1(c) && is_letter_or_digit(c)) return {};  // a word that cannot be written
        const bool space = !is_latin1(c) || is_control(c) || c == U' ';
        if (space) {
            if (!latin1.empty() && latin1.back() != ' ') latin1 += ' ';
            continue;
        }
        has_letters = has_letters || is_letter_or_digit(c);
        latin1 += static_cast<char>(c);
    }
    if (had_letters && !has_letters) return {};
    latin1.resize(std::min(latin1.size(), width));
    while (!latin1.empty() && latin1.back() == ' ') latin1.pop_back();
    return latin1;
}

}  // namespace tunelift
