#include "lookup/spotify_embed.hpp"

#include "lookup/html_page.hpp"
#include "lookup/track_info.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tunelift {
namespace {

constexpr std::string_view kTrackUriPrefix = "spotify:track:";

// The member at the end of `path`, or nullptr when a step is missing or not an object.
const boost::json::value* member_at(const boost::json::value& root, std::initializer_list<std::string_view> path)
{
    const boost::json::value* at = &root;
    for (auto key : path) {
        const auto* object = at->if_object();
        at = object ? object->if_contains(key) : nullptr;
        if (at == nullptr) return nullptr;
    }
    return at;
}

std::string clean_text(const boost::json::value& v, std::string_view key)
{
    return without_controls(text_or_empty(v, key));
}

bool is_id(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// Milliseconds as whole seconds, rounded; 0 for anything that is not a duration a recording has.
std::uint64_t seconds_of_ms(const boost::json::value& v, std::string_view key)
{
    const double ms = number_field(v, key).value_or(0);
    if (!(ms > 0) || ms > double(kLongestDuration) * 1000) return 0;  // NaN fails the first test
    return static_cast<std::uint64_t>(std::llround(ms / 1000));
}

// The widest picture with a link; the first of equal widths.
std::string widest_cover(const boost::json::value& entity)
{
    const auto* sources = member_at(entity, {"coverArt", "sources"});
    if (sources == nullptr || !sources->is_array()) return {};
    std::string best;
    std::optional<double> best_width;
    for (const auto& source : sources->get_array()) {
        const auto url = text_field(source, "url");
        if (!url || url->empty()) continue;
        const double width = number_field(source, "width").value_or(0);
        if (!best_width || width > *best_width) {
            best_width = width;
            best = without_controls(*url);
        }
    }
    return best;
}

std::string year_of(const boost::json::value& entity)
{
    const auto* date = member_at(entity, {"releaseDate", "isoString"});
    if (date == nullptr || !date->is_string()) return {};
    const std::string_view text = date->get_string();
    if (text.size() < 4 || !std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; })) return {};
    return std::string(text.substr(0, 4));
}

std::vector<std::string> artist_names(const boost::json::value& entity)
{
    const auto* artists = member_at(entity, {"artists"});
    if (artists == nullptr || !artists->is_array()) return {};
    std::vector<std::string> names;
    for (const auto& artist : artists->get_array()) {
        auto name = std::string(trim(clean_text(artist, "name")));
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::optional<EmbedTrack> track_of(const boost::json::value& entry)
{
    const auto uri = text_field(entry, "uri");
    if (!uri || !uri->starts_with(kTrackUriPrefix)) return std::nullopt;
    EmbedTrack track{.id = std::string(uri->substr(kTrackUriPrefix.size())), .title = clean_text(entry, "title")};
    if (!is_id(track.id) || trim(track.title).empty()) return std::nullopt;
    track.artists = clean_text(entry, "subtitle");
    track.duration = seconds_of_ms(entry, "duration");
    const auto* playable = member_at(entry, {"isPlayable"});
    if (playable != nullptr && playable->is_bool()) track.playable = playable->get_bool();
    return track;
}

EmbedEntity entity_of(const boost::json::value& v)
{
    EmbedEntity e{.kind = clean_text(v, "type"),
                  .name = without_controls(first_non_empty(v, {"name", "title"})),
                  .subtitle = clean_text(v, "subtitle"),
                  .id = clean_text(v, "id"),
                  .cover = widest_cover(v),
                  .year = year_of(v),
                  .artists = joined(artist_names(v)),
                  .artist_list = artist_names(v),
                  .duration = seconds_of_ms(v, "duration")};
    const auto* list = member_at(v, {"trackList"});
    if (list == nullptr || !list->is_array()) return e;
    for (const auto& entry : list->get_array()) {
        ++e.listed;
        if (auto track = track_of(entry)) {
            track->place = static_cast<std::uint32_t>(e.listed);
            e.tracks.push_back(std::move(*track));
        }
    }
    return e;
}

}  // namespace

EmbedPage read_embed_page(std::string_view html)
{
    EmbedPage page;
    const auto script = HtmlPage(html).script_text("__NEXT_DATA__");
    if (!script) return page;
    // Deeper than the parser's default allows: the entity's pictures sit eight levels down, and
    // the page's other records may nest further.
    boost::json::parse_options options;
    options.max_depth = 256;
    boost::system::error_code ec;
    const auto data = boost::json::parse(*script, ec, {}, options);
    if (ec) return page;
    const auto* props = member_at(data, {"props", "pageProps"});
    page.data = props != nullptr && props->is_object();
    const auto* entity = member_at(data, {"props", "pageProps", "state", "data", "entity"});
    if (entity != nullptr && entity->is_object()) page.entity = entity_of(*entity);
    return page;
}

}  // namespace tunelift
