#include "lookup/recording.hpp"

#include "lookup/track_info.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace tunelift {
namespace {

// YouTube's video ids: 11 characters of [A-Za-z0-9_-].
bool is_video_id(std::string_view id)
{
    return id.size() == 11 && std::ranges::all_of(id, [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
           });
}

// The video id a listing's link names: the "v" parameter of a watch link or the last part of a
// shorts or youtu.be link; nullopt for any other link (albums, artists, playlists, channels).
std::optional<std::string> id_of_link(std::string_view url)
{
    const auto host_end = url.find('/', url.find("://") == std::string_view::npos ? 0 : url.find("://") + 3);
    if (host_end == std::string_view::npos) return std::nullopt;
    const auto host = url.substr(0, host_end);
    auto path = url.substr(host_end);
    if (host.ends_with("youtu.be")) path.remove_prefix(1);
    else if (path.starts_with("/shorts/")) path.remove_prefix(8);
    else if (path.starts_with("/watch?") || path.starts_with("/watch/?")) {
        const auto query = path.substr(path.find('?') + 1);
        for (std::size_t at = 0; at <= query.size();) {
            // The last parameter has no "&" behind it, so it ends at the query's end and the next
            // start lies past the loop's bound. For "list=PL1&v=..." the first part ends at 8 and
            // the second starts at 9.
            const auto end = std::min(query.find('&', at), query.size());
            if (auto pair = query.substr(at, end - at); pair.starts_with("v=")) return std::string(pair.substr(2, 11));
            at = end + 1;
        }
        return std::nullopt;
    } else return std::nullopt;
    // This may be empty or of any length, so the caller still has to check it with is_video_id.
    return std::string(path.substr(0, std::min(path.find_first_of("?&#/"), path.size())));
}

bool is_true(const boost::json::value& v, std::string_view key)
{
    // Only a JSON true counts; a missing member, null or the string "true" gives false.
    const auto* object = v.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    return member != nullptr && member->is_bool() && member->get_bool();
}

// The fields that flat entries and full answers share; the id is the caller's.
Recording fields_of(const boost::json::value& v, std::string id)
{
    Recording r;
    r.id = std::move(id);
    r.title = without_controls(first_non_empty(v, {"title", "track"}));
    r.channel = without_controls(first_non_empty(v, {"channel", "uploader"}));
    // Both names are cleaned before they are compared. When the channel was itself taken from
    // "uploader", the two are equal and this field stays empty.
    if (auto uploader = without_controls(text_or_empty(v, "uploader")); uploader != r.channel) r.uploader = std::move(uploader);
    r.artist = without_controls(first_non_empty(v, {"artist", "creator"}));
    r.duration = duration_seconds(v, "duration");
    r.verified = is_true(v, "channel_is_verified");
    return r;
}

// A listing entry's video id, or nullopt when the entry is not one video.
std::optional<std::string> entry_video_id(const boost::json::value& entry)
{
    if (text_or_empty(entry, "ie_key") == "YoutubeTab" || text_or_empty(entry, "_type") == "playlist") return std::nullopt;
    if (auto url = text_field(entry, "url"); url && !url->empty()) {
        auto id = id_of_link(*url);
        // An 11-character bare "url" is how some listings give the id itself.
        if (!id && is_video_id(*url)) id = std::string(*url);
        // A link that names no video rejects the entry outright, without falling back to its "id".
        if (!id || !is_video_id(*id)) return std::nullopt;
        return id;
    }
    auto id = text_or_empty(entry, "id");
    if (!is_video_id(id)) return std::nullopt;
    return id;
}

}  // namespace

std::string without_topic_suffix(std::string name)
{
    while (name.ends_with(kTopicSuffix)) name.resize(name.size() - kTopicSuffix.size());
    return name;
}

std::string watch_link(const Recording& r)
{
    return "https://www.youtube.com/watch?v=" + r.id;
}

std::vector<Recording> recordings_of_listing(const boost::json::value& answer, bool music)
{
    std::vector<Recording> out;
    const auto* object = answer.if_object();
    const auto* entries = object ? object->if_contains("entries") : nullptr;
    if (entries == nullptr || !entries->is_array()) return out;
    for (const auto& entry : entries->get_array()) {
        if (!entry.is_object()) continue;
        auto id = entry_video_id(entry);
        if (!id) continue;
        auto r = fields_of(entry, std::move(*id));
        // The judge treats such an entry as an audio upload, which may run 6 seconds over the
        // track's length where a video may run 90.
        r.music = music;
        out.push_back(std::move(r));
    }
    return out;
}

Recording recording_of_video(const boost::json::value& answer)
{
    auto id = text_or_empty(answer, "id");
    auto r = fields_of(answer, without_controls(id));
    // The judge never asks for a lookup of a full recording, even if some of its fields are still
    // empty.
    r.full = true;
    return r;
}

std::vector<Recording> merge_listings(std::vector<Recording> music, const std::vector<Recording>& search)
{
    std::vector<Recording> out;
    out.reserve(music.size() + search.size());
    const auto find = [&](const std::string& id) { return std::ranges::find(out, id, &Recording::id); };
    for (auto& r : music)
        if (find(r.id) == out.end()) out.push_back(std::move(r));
    // Marks where the music entries end. With music A, B and search B, C, C the count is 2: B
    // fills gaps at index 1, the first C is appended at index 2, and the second C is found there
    // and skipped.
    const auto music_count = out.size();
    for (const auto& s : search) {
        auto at = find(s.id);
        if (at == out.end()) {
            out.push_back(s);
            continue;
        }
        if (static_cast<std::size_t>(at - out.begin()) >= music_count) continue;  // listed twice by the search
        for (auto field : std::array{&Recording::title, &Recording::channel, &Recording::uploader, &Recording::artist})
            if ((*at).*field == std::string{}) (*at).*field = s.*field;
        // A length of 0 counts as incomplete to the judge, so filling it can spare a lookup.
        if (at->duration == 0) at->duration = s.duration;
        at->verified = at->verified || s.verified;
    }
    return out;
}

}  // namespace tunelift
