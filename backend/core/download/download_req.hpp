#pragma once
// DownloadReq: one download job's request, as the interface sends it under "req".
#include "lookup/track_info.hpp"

#include <boost/json/value.hpp>

#include <optional>
#include <string>

namespace tunelift {

struct DownloadReq {
    std::string id;
    std::string url;
    std::string out_dir;  // blank: the default output folder
    std::string quality;  // "best", "320", "256", "192", "128"
    bool crop_thumb = false;
    std::optional<TrackInfo> info;
    bool edited = false;
    std::string name_tpl;  // "artist-title", "title", "title-artist", "artist-album-title"; empty: the default
    bool artist_folder = false;
    std::string dup;  // "rename", "skip", "overwrite"; empty: as "rename"
    std::string speed_limit;
    std::string cookies_browser;
    std::string proxy;
};

// Strict decoding: id, url, out_dir, quality and crop_thumb are required; the others default to
// false, empty or null; only info may be null; a wrong type anywhere, an out_dir holding a NUL
// character, and a quality, name_tpl or dup that is none of the values above, are refused (rather
// than downloaded at another quality or under another name than asked for); unknown keys are
// ignored. The failure is the reason alone ("missing key `crop_thumb`"); the caller names "req".
[[nodiscard]] Result<DownloadReq> download_req_from_json(const boost::json::value& v);

}  // namespace tunelift
