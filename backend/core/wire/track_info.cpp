#include "wire/track_info.hpp"

#include "util/json_fields.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <array>

namespace tunelift {

boost::json::value to_json(const TrackInfo& t)
{
    return boost::json::object{
        {"source", t.source},       {"url", t.url},           {"title", t.title},
        {"artist", t.artist},       {"album", t.album},       {"year", t.year},
        {"thumbnail", t.thumbnail}, {"duration", t.duration}, {"artists", boost::json::array(t.artists.begin(), t.artists.end())},
    };
}

Result<TrackInfo> track_info_from_json(const boost::json::value& v)
{
    const auto* object = v.if_object();
    if (object == nullptr) return fail("expected an object, found " + std::string(json_kind(v)));
    TrackInfo t;
    const std::array<std::pair<std::string_view, std::string*>, 7> texts{{
        {"source", &t.source},
        {"url", &t.url},
        {"title", &t.title},
        {"artist", &t.artist},
        {"album", &t.album},
        {"year", &t.year},
        {"thumbnail", &t.thumbnail},
    }};
    for (const auto& [key, field] : texts) {
        auto text = text_member(*object, key);
        if (!text) return record_refusal(text.error());
        *field = std::move(*text);
    }
    const auto duration = count_member(*object, "duration", 0);
    if (!duration) return record_refusal(duration.error());
    t.duration = *duration;
    if (const auto* artists = object->if_contains("artists")) {
        if (!artists->is_array()) return fail("`artists`: expected an array, found " + std::string(json_kind(*artists)));
        for (const auto& name : artists->get_array()) {
            if (!name.is_string()) return fail("`artists`: expected a list of strings, found " + std::string(json_kind(name)));
            t.artists.emplace_back(name.get_string());
        }
    }
    return t;
}

}  // namespace tunelift
