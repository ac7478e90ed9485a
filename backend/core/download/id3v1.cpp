#include "download/id3v1.hpp"

#include "util/text.hpp"
#include "util/transliterate.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace tunelift {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTextWidth = 30;
constexpr std::size_t kTitleAt = 3;
constexpr std::size_t kArtistAt = kTitleAt + kTextWidth;
constexpr std::size_t kAlbumAt = kArtistAt + kTextWidth;
constexpr std::size_t kYearAt = kAlbumAt + kTextWidth;
constexpr unsigned char kNoGenre = 255;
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

void put(Id3v1Record& record, std::size_t at, std::string_view bytes)
{
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string system_error_text()
{
    return errno != 0 ? std::error_code(errno, std::generic_category()).message() : std::string("write failed");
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

Id3v1Record id3v1_record(const TrackInfo& tags)
{
    Id3v1Record record{};
    put(record, 0, "TAG");
    put(record, kTitleAt, id3v1_text(tags.title, kTextWidth));
    put(record, kArtistAt, id3v1_text(tags.artist, kTextWidth));
    put(record, kAlbumAt, id3v1_text(tags.album, kTextWidth));
    const std::string_view year = std::string_view(tags.year).substr(0, 4);
    if (year.size() == 4 && std::ranges::all_of(year, [](char c) { return c >= '0' && c <= '9'; })) put(record, kYearAt, year);
    record.back() = static_cast<char>(kNoGenre);
    return record;
}

Result<void> write_id3v1(const fs::path& mp3, const TrackInfo& tags)
{
    std::error_code ec;
    const auto size = fs::file_size(mp3, ec);
    if (ec) return fail(ec.message());
    errno = 0;
    std::fstream file(mp3, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return fail(system_error_text());
    // A record already there (a source MP3's own, where no ffmpeg run rewrote the file) is replaced,
    // not doubled.
    std::uintmax_t at = size;
    if (size >= kId3v1Size) {
        char head[3] = {};
        file.seekg(static_cast<std::streamoff>(size - kId3v1Size));
        file.read(head, sizeof head);
        if (file && std::string_view(head, sizeof head) == "TAG") at = size - kId3v1Size;
        file.clear();
    }
    const auto record = id3v1_record(tags);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(record.data(), static_cast<std::streamsize>(record.size()));
    file.flush();
    if (!file) return fail(system_error_text());
    return {};
}

}  // namespace tunelift
