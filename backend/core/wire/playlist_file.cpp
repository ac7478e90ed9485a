#include "wire/playlist_file.hpp"

#include "wire/record_fields.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace tunelift {

boost::json::value to_json(const PlaylistFile& list)
{
    boost::json::array tracks;
    for (const auto& t : list.tracks) {
        tracks.push_back(boost::json::object{{"file", t.file}, {"duration", t.duration}, {"artist", t.artist}, {"title", t.title}});
    }
    return boost::json::object{
        {"name", list.name}, {"out_dir", list.out_dir}, {"list_folder", list.list_folder}, {"tracks", std::move(tracks)}};
}

Result<PlaylistFile> playlist_file_from_json(const boost::json::value& v)
{
    const auto object = record_object(v);
    if (!object) return object.error();
    RecordFields f(**object);
    PlaylistFile list;
    for (auto step : {f.text("name", list.name), f.path("out_dir", list.out_dir), f.flag("list_folder", list.list_folder)}) {
        if (!step) return step.error();
    }
    const auto* tracks = (*object)->if_contains("tracks");
    if (tracks == nullptr) return fail("missing required key `tracks`");
    if (!tracks->is_array()) return fail("`tracks`: expected an array, found " + std::string(json_kind(*tracks)));
    for (const auto& element : tracks->get_array()) {
        const auto track = record_object(element);
        if (!track) return fail("`tracks`: " + track.error().text);
        RecordFields t(**track);
        PlaylistFileTrack out;
        for (auto step : {t.path("file", out.file), t.count("duration", out.duration), t.text("artist", out.artist),
                          t.text("title", out.title)}) {
            if (!step) return fail("`tracks`: " + step.error().text);
        }
        list.tracks.push_back(std::move(out));
    }
    return list;
}

}  // namespace tunelift
