#include "wire/track_info.hpp"

#include <boost/json/object.hpp>

#include <array>

namespace tunelift {

boost::json::value to_json(const TrackInfo& t)
{
    return boost::json::object{
        {"source", t.source}, {"url", t.url},     {"title", t.title},         {"artist", t.artist},
        {"album", t.album},   {"year", t.year},   {"thumbnail", t.thumbnail}, {"duration", t.duration},
    };
}

Result<TrackInfo> track_info_from_json(const boost::json::value& v)
{
    const auto* object = v.if_object();
    if (object == nullptr) return fail("TrackInfo: expected an object");
    TrackInfo t;
    const std::array<std::pair<std::string_view, std::string*>, 7> texts{{
        {"source", &t.source}, {"url", &t.url}, {"title", &t.title}, {"artist", &t.artist},
        {"album", &t.album}, {"year", &t.year}, {"thumbnail", &t.thumbnail},
    }};
    for (const auto& [key, field] : texts) {
        const auto* member = object->if_contains(key);
        if (member == nullptr) return fail("TrackInfo: missing key " + std::string(key));
        if (!member->is_string()) return fail("TrackInfo: " + std::string(key) + " must be a text");
        *field = std::string(member->get_string());
    }
    const auto* duration = object->if_contains("duration");
    if (duration == nullptr) return fail("TrackInfo: missing key duration");
    if (duration->is_uint64()) t.duration = duration->get_uint64();
    else if (duration->is_int64() && duration->get_int64() >= 0) t.duration = static_cast<std::uint64_t>(duration->get_int64());
    else return fail("TrackInfo: duration must be a non-negative integer");
    return t;
}

}  // namespace tunelift
