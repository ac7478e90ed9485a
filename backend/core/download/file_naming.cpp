#include "download/file_naming.hpp"

#include "util/text.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <vector>

namespace tunelift {
namespace {

constexpr std::size_t kMaxNameChars = 120;
// A Linux name holds 255 bytes. The stem leaves room for " (n)" and ".mp3", for yt-dlp's working
// names beside it ("<stem>.webm.part-Frag12.part", "<stem>.temp.mp3") and for the ".<name>.part"
// copy that placement makes across file systems.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::string_view kForbidden = "<>:\"/\\|?*%";

// Forbidden characters, controls and white space: each becomes a space.
bool is_blank(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) ||
           (c < 0x80 && kForbidden.find(static_cast<char>(c)) != std::string_view::npos) || is_unicode_space(c);
}

// Characters that are not shown but change how the rest of a name reads: bidirectional marks,
// embeddings, overrides and isolates, zero-width characters and the byte order mark. With them,
// "\u202Egnp.exe.mp3" shows as "3pm.exe.png". They are dropped.
bool is_hidden_mark(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

bool is_reserved_device_name(std::string_view name)
{
    const std::string upper = [&] {
        std::string u(name);
        for (auto& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return u;
    }();
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' && upper[3] <= '9';
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string out;
    for (const auto& p : pieces) out += (out.empty() ? "" : std::string(separator)) + p;
    return out;
}

// "Song (feat. B & C)" with artist "A, B, C" becomes "Song ft. B & C" by "A".
void rewrite_feat(std::string& title, std::string& artist)
{
    static const re2::RE2 feat(R"re((?i)\s*[\(\[]\s*(?:feat\.?|ft\.?|featuring)\s+([^\)\]]+)[\)\]])re");
    re2::StringPiece match[2];
    if (!feat.Match(title, 0, title.size(), re2::RE2::UNANCHORED, match, 2)) return;
    const std::string featured(trim(std::string_view(match[1].data(), match[1].size())));
    const auto at = static_cast<std::size_t>(match[0].data() - title.data());
    title = std::string(trim(title.substr(0, at) + " ft. " + featured + title.substr(at + match[0].size())));

    std::vector<std::string> names;
    for (const auto& piece : split_trimmed(featured, ",")) {
        for (const auto& name : split_trimmed(piece, "&")) names.push_back(ascii_lower(name));
    }
    std::vector<std::string> kept;
    for (auto& piece : split_trimmed(artist, ",")) {
        if (std::ranges::find(names, ascii_lower(piece)) == names.end()) kept.push_back(piece);
    }
    if (!kept.empty()) artist = join(kept, ", ");
}

std::string default_rule(std::string title, std::string artist, bool spotify)
{
    if (spotify) {
        rewrite_feat(title, artist);
        return artist.empty() ? title : artist + " - " + title;
    }
    if (artist.empty()) return title;
    if (title.find(" - ") != std::string::npos) return title;
    if (ascii_lower(title).starts_with(ascii_lower(artist))) return title;
    return artist + " - " + title;
}

}  // namespace

std::string sanitize_file_name(std::string_view text)
{
    std::string name;
    std::size_t chars = 0;
    bool pending_space = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        if (is_hidden_mark(c)) continue;
        if (is_blank(c)) {
            pending_space = !name.empty();
            continue;
        }
        if (name.empty() && c == '.') continue;  // a leading dot hides the file

        // Blanks between two kept characters become one space.
        std::string piece;
        if (pending_space) piece = " ";
        if (name.empty() && c == '-') piece = "_";  // never read as an option
        const std::size_t piece_chars = piece.size() + 1;
        append_utf8(piece, c);
        // The cut falls between whole characters, within both limits.
        if (chars + piece_chars > kMaxNameChars || name.size() + piece.size() > kMaxNameBytes) break;
        name += piece;
        chars += piece_chars;
        pending_space = false;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (is_reserved_device_name(name)) name.insert(0, "_");
    return name;
}

std::string build_file_name(const TrackInfo& track, bool spotify, NameTemplate name_template)
{
    const std::string title(trim(track.title)), artist(trim(track.artist)), album(trim(track.album));
    std::string name;
    switch (name_template) {
    case NameTemplate::artist_title: name = default_rule(title, artist, spotify); break;
    case NameTemplate::title: name = title; break;
    case NameTemplate::title_artist: name = artist.empty() ? default_rule(title, artist, spotify) : title + " - " + artist; break;
    case NameTemplate::artist_album_title: {
        std::vector<std::string> parts;
        for (const auto* p : {&artist, &album, &title}) {
            if (!p->empty()) parts.push_back(*p);
        }
        name = join(parts, " - ");
        break;
    }
    }
    std::string stem = sanitize_file_name(name);
    return stem.empty() ? "audio" : stem;
}

}  // namespace tunelift
