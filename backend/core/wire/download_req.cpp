#include "wire/download_req.hpp"

#include "wire/record_fields.hpp"

#include <boost/json/object.hpp>

namespace tunelift {

Result<DownloadReq> download_req_from_json(const boost::json::value& v)
{
    const auto object = record_object(v);
    if (!object) return object.error();
    RecordFields f(**object);
    DownloadReq r;
    for (auto step : {f.text("id", r.id, true), f.text("url", r.url, true), f.path("out_dir", r.out_dir, true),
                      f.choice("quality", r.quality, true, kQualityTexts), f.flag("crop_thumb", r.crop_thumb, true),
                      f.flag("edited", r.edited, false), f.choice("name_tpl", r.name_tpl, false, kNameTemplateTexts),
                      f.flag("artist_folder", r.artist_folder, false), f.choice("dup", r.dup, false, kDuplicatePolicyTexts),
                      f.text("speed_limit", r.speed_limit, false), f.text("cookies_browser", r.cookies_browser, false),
                      f.text("proxy", r.proxy, false), f.flag("list_folder", r.list_folder, false),
                      f.flag("id3v24", r.id3v24, false), f.flag("lyrics", r.lyrics, false)}) {
        if (!step) return step.error();
    }
    if (const auto* info = (*object)->if_contains("info"); info != nullptr && !info->is_null()) {
        auto track = track_info_from_json(*info);
        if (!track) return fail("`info`: " + track.error().text);
        r.info = std::move(*track);
    }
    if (const auto* list = (*object)->if_contains("list"); list != nullptr && !list->is_null()) {
        auto place = list_place_from_json(*list);
        if (!place) return fail("`list`: " + place.error().text);
        r.list = std::move(*place);
    }
    return r;
}

boost::json::value to_json(const DownloadReq& r)
{
    return boost::json::object{
        {"id", r.id},
        {"url", r.url},
        {"out_dir", r.out_dir},
        {"quality", to_text(kQualityTexts, r.quality)},
        {"crop_thumb", r.crop_thumb},
        {"info", r.info ? to_json(*r.info) : boost::json::value(nullptr)},
        {"edited", r.edited},
        {"name_tpl", to_text(kNameTemplateTexts, r.name_tpl)},
        {"artist_folder", r.artist_folder},
        {"dup", to_text(kDuplicatePolicyTexts, r.dup)},
        {"speed_limit", r.speed_limit},
        {"cookies_browser", r.cookies_browser},
        {"proxy", r.proxy},
        {"list", r.list ? to_json(*r.list) : boost::json::value(nullptr)},
        {"list_folder", r.list_folder},
        {"id3v24", r.id3v24},
        {"lyrics", r.lyrics},
    };
}

}  // namespace tunelift
