#include "wire/playlist.hpp"

#include "wire/record_fields.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace tunelift {

boost::json::value to_json(const PlaylistEntry& e)
{
    return boost::json::object{
        {"id", e.id},         {"url", e.url},           {"title", e.title},         {"channel", e.channel},
        {"artist", e.artist}, {"duration", e.duration}, {"thumbnail", e.thumbnail}, {"position", e.position}};
}

boost::json::value to_json(const std::vector<PlaylistEntry>& entries)
{
    boost::json::array list;
    list.reserve(entries.size());
    for (const auto& e : entries) list.push_back(to_json(e));
    return list;
}

boost::json::value to_json(const Playlist& p)
{
    return boost::json::object{{"title", p.title},
                               {"kind", to_text(kListKindTexts, p.kind)},
                               {"artist", p.artist},
                               {"year", p.year},
                               {"thumbnail", p.thumbnail},
                               {"total", p.total},
                               {"entries", to_json(p.entries)}};
}

boost::json::value to_json(const ListPlace& l)
{
    return boost::json::object{{"kind", to_text(kListKindTexts, l.kind)},
                               {"name", l.name},
                               {"artist", l.artist},
                               {"position", l.position},
                               {"count", l.count}};
}

Result<PlaylistEntry> playlist_entry_from_json(const boost::json::value& v)
{
    const auto object = record_object(v);
    if (!object) return object.error();
    RecordFields f(**object);
    PlaylistEntry e;
    for (auto step : {f.text("id", e.id), f.text("url", e.url), f.text("title", e.title), f.text("channel", e.channel),
                      f.text("artist", e.artist), f.count("duration", e.duration), f.text("thumbnail", e.thumbnail),
                      f.count("position", e.position)}) {
        if (!step) return step.error();
    }
    return e;
}

Result<Playlist> playlist_from_json(const boost::json::value& v)
{
    const auto object = record_object(v);
    if (!object) return object.error();
    RecordFields f(**object);
    Playlist p;
    for (auto step : {f.text("title", p.title), f.choice("kind", p.kind, true, kListKindTexts), f.text("artist", p.artist),
                      f.text("year", p.year), f.text("thumbnail", p.thumbnail), f.count("total", p.total)}) {
        if (!step) return step.error();
    }
    const auto* entries = (*object)->if_contains("entries");
    if (entries == nullptr) return fail("missing required key `entries`");
    if (!entries->is_array()) return fail("`entries`: expected an array, found " + std::string(json_kind(*entries)));
    for (const auto& element : entries->get_array()) {
        auto entry = playlist_entry_from_json(element);
        if (!entry) return fail("`entries`: " + entry.error().text);
        p.entries.push_back(std::move(*entry));
    }
    return p;
}

Result<ListPlace> list_place_from_json(const boost::json::value& v)
{
    const auto object = record_object(v);
    if (!object) return object.error();
    RecordFields f(**object);
    ListPlace l;
    for (auto step : {f.choice("kind", l.kind, true, kListKindTexts), f.text("name", l.name), f.text("artist", l.artist),
                      f.count("position", l.position, 1), f.count("count", l.count, 1)}) {
        if (!step) return step.error();
    }
    if (l.position > l.count)
        return fail("`position`: expected at most `count` (" + std::to_string(l.count) + "), found " + std::to_string(l.position));
    return l;
}

}  // namespace tunelift
