#pragma once
// What every fuzz target shares: the input as text, splitting it into fields, and the check that
// stops the run with the broken property and the values involved (libFuzzer then keeps the input).
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tunelift::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The text up to the first `separator` (all of it when there is none); `rest` keeps what follows.
inline std::string_view take_field(std::string_view& rest, char separator = '\n')
{
    const auto at = rest.find(separator);
    const auto field = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return field;
}

[[noreturn]] inline void broken(const char* property, std::string_view detail)
{
    std::fprintf(stderr, "fuzz: broken: %s\n  detail: %.*s\n", property, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool ok, const char* property, std::string_view detail = {})
{
    if (!ok) broken(property, detail);
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
inline bool is_utf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else return false;
        if (i + n >= s.size()) return false;  // the sequence runs past the end
        for (std::size_t k = 1; k <= n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// The JSON text the interface receives must parse (Boost.JSON also refuses invalid UTF-8).
inline boost::json::value must_parse(std::string_view json_text, const char* what)
{
    boost::system::error_code ec;
    auto v = boost::json::parse(json_text, ec);
    if (ec) broken(what, json_text);
    return v;
}

}  // namespace tunelift::fuzz
