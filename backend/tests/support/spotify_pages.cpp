#include "support/spotify_pages.hpp"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

namespace tunelift::test {
namespace {

// Attribute values as a page writes them.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

std::string meta(const std::string& key, const std::string& content)
{
    return "<meta property=\"" + key + "\" content=\"" + escaped(content) + "\">\n";
}

boost::json::object cover_art(const std::string& cover)
{
    boost::json::array sources;
    for (int width : {300, 640, 64}) {
        sources.push_back(boost::json::object{{"url", cover + "-" + std::to_string(width)}, {"width", width}, {"height", width}});
    }
    return {{"sources", std::move(sources)}};
}

FakeList numbered(FakeList list, std::size_t tracks)
{
    for (std::size_t n = 1; n <= tracks; ++n) {
        list.tracks.push_back({.id = list.id + "t" + std::to_string(n),
                               .title = "Track " + std::to_string(n),
                               .artists = "Band A, Band B",
                               .duration_ms = 201'400});
    }
    return list;
}

}  // namespace

FakeList fictional_album(std::size_t tracks)
{
    return numbered({.kind = "album",
                     .id = "alb" + std::to_string(tracks),
                     .name = "Night & Day",
                     .subtitle = "Band A",
                     .release_date = "2019-05-04T00:00:00Z",
                     .cover = "https://i.example/album"},
                    tracks);
}

FakeList fictional_playlist(std::size_t tracks)
{
    return numbered({.kind = "playlist",
                     .id = "pl" + std::to_string(tracks),
                     .name = "Road Mix",
                     .subtitle = "Some Owner",
                     .cover = "https://i.example/mix"},
                    tracks);
}

std::string embed_page_of(const std::optional<boost::json::value>& entity)
{
    boost::json::object data;
    if (entity) data["entity"] = *entity;
    const boost::json::object next{
        {"props", {{"pageProps", {{"state", {{"data", std::move(data)}, {"settings", {{"locale", "en"}}}}}}}}}, {"page", "/embed"}};
    // The JSON sits in the page as the site writes it: text, not markup, so "<" and "&" stay as they are.
    return "<!DOCTYPE html><html><head><title>Spotify</title></head><body><div id=\"__next\"></div>"
           "<script id=\"__NEXT_DATA__\" type=\"application/json\">" +
           boost::json::serialize(next) + "</script></body></html>";
}

boost::json::object list_entity(const FakeList& list, std::size_t cap)
{
    boost::json::array tracks;
    for (std::size_t i = 0; i < list.tracks.size() && i < cap; ++i) {
        const auto& t = list.tracks[i];
        tracks.push_back(boost::json::object{{"uri", "spotify:track:" + t.id},
                                             {"uid", "u" + std::to_string(i)},
                                             {"title", t.title},
                                             {"subtitle", t.artists},
                                             {"duration", t.duration_ms},
                                             {"isExplicit", false},
                                             {"isPlayable", true}});
    }
    boost::json::object entity{{"type", list.kind},
                               {list.kind == "album" ? "name" : "title", list.name},
                               {"subtitle", list.subtitle},
                               {"uri", "spotify:" + list.kind + ":" + list.id},
                               {"id", list.id},
                               {"coverArt", cover_art(list.cover)},
                               {"trackList", std::move(tracks)}};
    if (!list.release_date.empty()) entity["releaseDate"] = {{"isoString", list.release_date}};
    return entity;
}

std::string list_page(const FakeList& list, const std::string& origin)
{
    const bool album = list.kind == "album";
    const auto count = std::to_string(list.tracks.size());
    std::string page = "<!DOCTYPE html><html><head>\n" + meta("og:title", list.name) +
                       meta("og:description", album ? "Album \xC2\xB7 " + list.subtitle + " \xC2\xB7 " +
                                                          list.release_date.substr(0, 4) + " \xC2\xB7 " + count + " songs"
                                                    : "Playlist \xC2\xB7 " + list.subtitle + " \xC2\xB7 " + count + " items") +
                       meta("og:image", list.cover + "-640");
    if (album)
        page += meta("music:release_date", list.release_date.substr(0, 10)) + meta("music:musician_description", list.subtitle);
    for (std::size_t i = 0; i < list.tracks.size(); ++i) {
        page += meta("music:song", origin + "/track/" + list.tracks[i].id) + meta("music:song:track", std::to_string(i + 1));
    }
    return page + "</head><body></body></html>";
}

std::string track_page(const FakeTrack& track, const FakeList& on)
{
    const auto year = on.release_date.substr(0, 4);
    const auto album = on.kind == "album" ? on.name : track.title;
    return "<!DOCTYPE html><html><head>\n" + meta("og:title", track.title) +
           meta("og:description", "Listen to " + track.title + " on Spotify. " + track.artists + " \xC2\xB7 " + album +
                                      " \xC2\xB7 Song \xC2\xB7 " + (year.empty() ? "2020" : year)) +
           meta("og:image", on.cover + "-640") + meta("music:duration", std::to_string((track.duration_ms + 500) / 1000)) +
           (on.release_date.empty() ? "" : meta("music:release_date", on.release_date.substr(0, 10))) + "</head></html>";
}

boost::json::object track_entity(const FakeTrack& track, const FakeList& on)
{
    boost::json::array artists;
    for (std::size_t at = 0; at < track.artists.size();) {
        auto comma = track.artists.find(", ", at);
        if (comma == std::string::npos) comma = track.artists.size();
        artists.push_back(boost::json::object{{"name", track.artists.substr(at, comma - at)}});
        at = comma + 2;
    }
    boost::json::object entity{{"type", "track"},
                               {"name", track.title},
                               {"uri", "spotify:track:" + track.id},
                               {"id", track.id},
                               {"artists", std::move(artists)},
                               {"duration", track.duration_ms},
                               {"coverArt", cover_art(on.cover)}};
    if (!on.release_date.empty()) entity["releaseDate"] = {{"isoString", on.release_date}};
    return entity;
}

SpotifySite::SpotifySite(std::vector<FakeList> lists)
    : lists_(std::move(lists)), server_(std::make_unique<LoopbackHttpServer>([this](const SeenRequest& r) { return answer(r); }))
{
}

SpotifySite::~SpotifySite() = default;

std::string SpotifySite::origin() const
{
    return server_->origin();
}

std::vector<SeenRequest> SpotifySite::requests() const
{
    return server_->requests();
}

HttpReply SpotifySite::answer(const SeenRequest& request) const
{
    // Through a proxy (a test's stand-in for the short-link host), the target is a whole link.
    auto path = request.target.substr(0, request.target.find('?'));
    if (path.starts_with("http://")) path.erase(0, std::min(path.find('/', 7), path.size()));
    for (const auto& list : lists_) {
        const auto own = "/" + list.kind + "/" + list.id;
        if (path == "/embed" + own) return HttpReply{.body = embed_page_of(boost::json::value(list_entity(list)))};
        if (path == own) return HttpReply{.body = list_page(list, origin())};
        for (const auto& track : list.tracks) {
            if (path == "/track/" + track.id) return HttpReply{.body = track_page(track, list)};
            if (path == "/embed/track/" + track.id)
                return HttpReply{.body = embed_page_of(boost::json::value(track_entity(track, list)))};
        }
    }
    return HttpReply{.status = 404, .body = "<html><head><title>Page not found</title></head></html>"};
}

}  // namespace tunelift::test
