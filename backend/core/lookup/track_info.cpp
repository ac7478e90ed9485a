#include "lookup/track_info.hpp"

#include "lookup/recording.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/object.hpp>

namespace tunelift {
namespace {

// "release_year" when it is a non-negative whole number; else the first four characters of
// "upload_date"; else empty.
std::string year_of(const boost::json::value& answer)
{
    const auto* object = answer.if_object();
    if (const auto* ry = object ? object->if_contains("release_year") : nullptr) {
        if (ry->is_uint64()) return std::to_string(ry->get_uint64());
        if (ry->is_int64() && ry->get_int64() >= 0) return std::to_string(ry->get_int64());
    }
    if (auto date = text_field(answer, "upload_date")) return std::string(utf8_prefix(*date, 4));
    return {};
}

}  // namespace

std::uint64_t duration_seconds(const boost::json::value& v, std::string_view key)
{
    const auto* object = v.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    if (member == nullptr) return 0;
    std::uint64_t seconds = 0;
    if (member->is_uint64()) seconds = member->get_uint64();
    else if (member->is_int64() && member->get_int64() > 0) seconds = static_cast<std::uint64_t>(member->get_int64());
    else if (member->is_double() && member->get_double() > 0 && member->get_double() < double(kLongestDuration + 1))
        seconds = static_cast<std::uint64_t>(member->get_double());  // NaN and infinities fail the tests above
    return seconds <= kLongestDuration ? seconds : 0;
}

TrackInfo track_info_from_ytdlp(Source source, std::string url, const boost::json::value& answer)
{
    const bool tiktok = source == Source::tiktok;
    TrackInfo t;
    t.source = std::string(to_text(kSourceTexts, source));
    t.url = std::move(url);
    // TikTok's "title" is the caption and its "uploader" the account; elsewhere the music fields win.
    t.title = without_controls(tiktok ? first_non_empty(answer, {"title", "track"}) : first_non_empty(answer, {"track", "title"}));
    t.artist = without_controls(tiktok ? first_non_empty(answer, {"uploader", "creator", "artist"})
                                       : first_non_empty(answer, {"artist", "creator", "uploader", "channel"}));
    if (!tiktok) t.artist = without_topic_suffix(std::move(t.artist));
    t.album = without_controls(text_or_empty(answer, "album"));
    t.year = without_controls(year_of(answer));
    t.thumbnail = without_controls(text_or_empty(answer, "thumbnail"));
    t.duration = duration_seconds(answer, "duration");
    return t;
}

}  // namespace tunelift
