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
        // Boost.JSON's parser stores a whole number as int64 when it fits and as uint64 only above
        // that, so both kinds are tested. A negative year falls through to the upload date, where
        // "20110405" gives "2011".
        if (ry->is_uint64()) return std::to_string(ry->get_uint64());
        if (ry->is_int64() && ry->get_int64() >= 0) return std::to_string(ry->get_int64());
    }
    if (auto date = text_field(answer, "upload_date")) return std::string(utf8_prefix(*date, 4));
    return {};
}

// The largest picture of "thumbnails" (by width, then by yt-dlp's preference; of equals the later,
// as yt-dlp lists them from worst to best), else "thumbnail".
std::string largest_thumbnail(const boost::json::value& answer)
{
    std::string best = text_or_empty(answer, "thumbnail");
    const auto* object = answer.if_object();
    const auto* list = object ? object->if_contains("thumbnails") : nullptr;
    if (list == nullptr || !list->is_array()) return best;
    std::pair<double, double> best_rank{-1, 0};
    bool found = false;
    for (const auto& entry : list->get_array()) {
        const auto url = text_field(entry, "url");
        if (!url || !url->starts_with("http")) continue;
        const std::pair<double, double> rank{number_field(entry, "width").value_or(0),
                                             number_field(entry, "preference").value_or(0)};
        if (!found || rank >= best_rank) {
            best = std::string(*url);
            best_rank = rank;
            found = true;
        }
    }
    return best;
}

// The "artists" list's names, when the answer has one of texts.
std::vector<std::string> artist_list(const boost::json::value& answer)
{
    std::vector<std::string> names;
    const auto* object = answer.if_object();
    const auto* list = object ? object->if_contains("artists") : nullptr;
    if (list == nullptr || !list->is_array()) return names;
    for (const auto& name : list->get_array()) {
        if (!name.is_string()) continue;
        auto text = std::string(trim(without_controls(std::string(name.get_string()))));
        if (!text.empty()) names.push_back(std::move(text));
    }
    return names;
}

}  // namespace

std::uint64_t duration_seconds(const boost::json::value& v, std::string_view key)
{
    const auto* object = v.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    if (member == nullptr) return 0;
    // Stays 0 when no branch below applies. The double is bounded before its cast because
    // converting one outside the target's range is undefined; the bound is one above the limit so
    // that 31622400.5 is still cut to 31622400 and kept.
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
    t.thumbnail = without_controls(largest_thumbnail(answer));
    t.duration = duration_seconds(answer, "duration");
    if (!tiktok) t.artists = artist_list(answer);
    return t;
}

}  // namespace tunelift
