#include "cli/list_tracks.hpp"

#include "lookup/source.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tunelift::cli {
namespace {

std::optional<std::uint32_t> position_of(std::string_view digits)
{
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint32_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n == 0) return std::nullopt;
    return n;
}

}  // namespace

std::optional<std::vector<PositionSpan>> parse_positions(std::string_view text)
{
    std::vector<PositionSpan> spans;
    for (;;) {
        const auto comma = text.find(',');
        const auto part = text.substr(0, comma);
        const auto dash = part.find('-');
        const auto first = position_of(part.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : position_of(part.substr(dash + 1));
        if (!first || !last || *last < *first) return std::nullopt;
        spans.push_back({*first, *last});
        if (comma == std::string_view::npos) return spans;
        text.remove_prefix(comma + 1);
    }
}

bool picks(const std::vector<PositionSpan>& spans, std::uint32_t position)
{
    return std::ranges::any_of(spans, [&](const PositionSpan& s) { return s.first <= position && position <= s.last; });
}

ListedTrack listed_track(const Playlist& list, const PlaylistEntry& entry, bool spotify)
{
    const Source source = spotify ? Source::spotify : classify_source(entry.url);
    const bool album = list.kind == ListKind::album;
    ListedTrack track{.url = entry.url,
                      .info = {.source = std::string(to_text(kSourceTexts, source)),
                               .url = entry.url,
                               .title = entry.title,
                               .artist = spotify ? entry.artist : entry.channel,
                               .album = spotify && album ? list.title : "",
                               .year = spotify && album ? list.year : "",
                               .thumbnail = spotify ? (album ? list.thumbnail : "") : entry.thumbnail,
                               .duration = entry.duration}};
    if (entry.position > 0) {
        const std::uint32_t last = list.entries.empty() ? 0 : list.entries.back().position;
        const auto total =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(list.total, std::numeric_limits<std::uint32_t>::max()));
        track.list = ListPlace{.kind = list.kind,
                               .name = list.title,
                               .artist = album ? list.artist : "",
                               .position = entry.position,
                               .count = std::max({total, last, entry.position})};
    }
    return track;
}

std::string tally_line(const Tally& tally)
{
    std::string line = std::to_string(tally.saved) + " saved";
    if (tally.already > 0) line += " (" + std::to_string(tally.already) + " already there)";
    if (tally.not_found > 0) line += ", " + std::to_string(tally.not_found) + " not found on YouTube";
    if (tally.failed > 0) line += ", " + std::to_string(tally.failed) + " failed";
    if (tally.cancelled > 0) line += ", " + std::to_string(tally.cancelled) + " cancelled";
    return line;
}

}  // namespace tunelift::cli
