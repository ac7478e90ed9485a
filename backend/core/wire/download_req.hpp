#pragma once
// DownloadReq: one download job's request, as the interface sends it under "req".
#include "util/text_table.hpp"
#include "wire/playlist.hpp"
#include "wire/track_info.hpp"

#include <boost/json/value.hpp>

#include <optional>
#include <string>

namespace tunelift {

// The MP3's bit rate: yt-dlp's best variable rate, or a constant rate in kbit/s.
enum class Quality { best, kbps320, kbps256, kbps192, kbps128 };
inline constexpr TextOf<Quality> kQualityTexts[] = {
    {"best", Quality::best},   {"320", Quality::kbps320}, {"256", Quality::kbps256},
    {"192", Quality::kbps192}, {"128", Quality::kbps128},
};

// How the file is named from the track's metadata (see build_file_name).
enum class NameTemplate { artist_title, title, title_artist, artist_album_title };
inline constexpr TextOf<NameTemplate> kNameTemplateTexts[] = {
    {"artist-title", NameTemplate::artist_title},
    {"title", NameTemplate::title},
    {"title-artist", NameTemplate::title_artist},
    {"artist-album-title", NameTemplate::artist_album_title},
};

// What placement does when the output folder already holds a file of the name (see place_file).
enum class DuplicatePolicy { rename, skip, overwrite };
inline constexpr TextOf<DuplicatePolicy> kDuplicatePolicyTexts[] = {
    {"rename", DuplicatePolicy::rename},
    {"skip", DuplicatePolicy::skip},
    {"overwrite", DuplicatePolicy::overwrite},
};

struct DownloadReq {
    std::string id;
    std::string url;
    std::string out_dir;              // blank: the default output folder
    Quality quality = Quality::best;  // sent as a text of kQualityTexts
    bool crop_thumb = false;          // the settings' `crop`, the CLI's --no-crop (cleared)
    std::optional<TrackInfo> info;
    bool edited = false;
    // Sent as a text of kNameTemplateTexts, or empty; the settings' `nameTpl`, the CLI's --template.
    NameTemplate name_tpl = NameTemplate::artist_title;
    bool artist_folder = false;
    DuplicatePolicy dup = DuplicatePolicy::rename;  // sent as a text of kDuplicatePolicyTexts, or empty
    std::string speed_limit;
    std::string cookies_browser;
    std::string proxy;
    // The album or playlist the track was picked from: its tags (album artist, track n/N) and, with
    // list_folder, its folder. Null for a track on its own.
    std::optional<ListPlace> list;
    bool list_folder = false;  // one folder per album (<artist>/<album>) or playlist (<name>)
    bool id3v24 = false;       // ID3v2.4 tags in UTF-8 in place of 2.3's; the settings' `id3v24`, the CLI's --id3v24
    // Synced lyrics from LRCLIB into the tags; the settings' `lyrics`, the CLI's --no-lyrics
    // (cleared). Absent means off, so that a caller that knows nothing of lyrics asks for none.
    bool lyrics = false;

    bool operator==(const DownloadReq&) const = default;
};

// Strict decoding: id, url, out_dir, quality and crop_thumb are required; the others default to
// false, empty, null or the values above; only info and list may be null; a wrong type anywhere, an out_dir
// holding a NUL character, and a quality, name_tpl or dup that is none of its table's texts (exact,
// case included; name_tpl and dup may also be empty), are refused (rather than downloaded at another
// quality or under another name than asked for); unknown keys are ignored. The failure is the reason
// alone, in a record's words (record_refusal), a refused choice listing its table's texts in order
// ("missing required key `crop_thumb`", "`dup` must be "rename", "skip", "overwrite" or empty"); the
// caller names "req".
[[nodiscard]] Result<DownloadReq> download_req_from_json(const boost::json::value& v);

// The seventeen keys in the order of the record's members, each choice as its table's text and
// info and list as null when there is none: what download_req_from_json reads back to the same record.
[[nodiscard]] boost::json::value to_json(const DownloadReq& req);

}  // namespace tunelift
