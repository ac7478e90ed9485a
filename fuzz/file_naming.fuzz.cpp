// File names from track metadata: the whole input through sanitize_file_name, and, split into
// lines, a naming template's text (an unknown one as the default), a title, an artist and an album
// through build_file_name (plain and Spotify rules).
#include "download/file_naming.hpp"
#include "fuzz_check.hpp"
#include "util/text.hpp"

using namespace tunelift;

namespace {

// Compares the whole name, ignoring ASCII case, so "nul" matches but "nul.txt" does not.
bool reserved(std::string_view name)
{
    std::string upper(name);
    for (auto& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    // Exactly four characters: "com1" matches, "COM10" does not.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' && upper[3] <= '9';
}

// What every cleaned name promises (see sanitize_file_name).
void check_clean(std::string_view name, std::string_view from)
{
    // Comes before the walk below, so that code points are read from well-formed text.
    fuzz::check(fuzz::is_utf8(name), "a clean name is UTF-8", from);
    fuzz::check(name.size() <= 200, "at most 200 bytes", from);
    std::size_t chars = 0;
    bool last_space = false;
    // next_code_point moves i on, while chars counts code points. The two limits differ: 100
    // three-byte characters pass the limit of 120 characters but, at 300 bytes, break the one of
    // 200 bytes.
    for (std::size_t i = 0; i < name.size(); ++chars) {
        const char32_t c = next_code_point(name, i);
        fuzz::check(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F), "no control characters", from);
        fuzz::check(c >= 0x80 || std::string_view("<>:\"/\\|?*%").find(static_cast<char>(c)) == std::string_view::npos,
                    "no forbidden characters", from);
        // Direction controls, zero-width characters and the byte order mark, which would let two
        // different names look the same.
        fuzz::check(!(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069) && !(c >= 0x200B && c <= 0x200F) &&
                        c != 0x061C && c != 0x2060 && c != 0xFEFF,
                    "no hidden marks", from);
        fuzz::check(c == ' ' || !is_unicode_space(c), "white space is a plain space", from);
        fuzz::check(!(c == ' ' && last_space), "no two spaces in a row", from);
        last_space = c == ' ';
    }
    fuzz::check(chars <= 120, "at most 120 characters", from);
    // Empty is allowed here, and front() and back() need at least one character; the caller rules
    // out an empty stem itself.
    if (name.empty()) return;
    fuzz::check(name.front() != '.' && name.front() != '-' && name.front() != ' ', "no leading dot, dash or space", from);
    fuzz::check(name.back() != '.' && name.back() != ' ', "no trailing dot or space", from);
    fuzz::check(!reserved(name), "no device name", from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::as_text(data, size);
    const auto clean = sanitize_file_name(text);
    check_clean(clean, text);
    // Catches a cleaning step that exposes work for an earlier one, such as a cut to length that
    // leaves a trailing space.
    fuzz::check(sanitize_file_name(clean) == clean, "cleaning a clean name changes nothing", text);

    std::string_view rest = text;
    // Fields are taken in line order. Missing lines give empty fields, and the album keeps
    // whatever follows the third line break, further line breaks included.
    const auto tpl = from_text(kNameTemplateTexts, fuzz::take_field(rest)).value_or(NameTemplate::artist_title);
    TrackInfo track{.source = "youtube", .url = "https://example.com/v"};
    track.title = std::string(fuzz::take_field(rest));
    track.artist = std::string(fuzz::take_field(rest));
    track.album = std::string(rest);
    // Both rule sets get the same track, and each stem must meet the promises of a cleaned name.
    for (bool spotify : {false, true}) {
        const auto stem = build_file_name(track, spotify, tpl);
        fuzz::check(!stem.empty(), "a stem is never empty", text);
        check_clean(stem, text);
    }
    return 0;
}
