#pragma once
// Test support: Spotify's public pages for a fictional album, playlist or track, built from a small
// description, and a loopback server that serves them as the site would: the embed pages
// (__NEXT_DATA__ JSON), the album's and playlist's own pages (meta tags) and each track's page.
// Point TUNELIFT_SPOTIFY_ORIGIN at origin() and link to the real site's addresses.
#include "support/http_server.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tunelift::test {

struct FakeTrack {
    std::string id;  // ASCII letters and digits
    std::string title;
    std::string artists;  // "A, B"
    std::uint64_t duration_ms = 0;
};

struct FakeList {
    std::string kind = "album";  // or "playlist"
    std::string id;
    std::string name;
    std::string subtitle;      // an album's artist, a playlist's owner
    std::string release_date;  // "2019-05-04"; albums only
    std::string cover;         // the picture's address; served at widths 64, 300 and 640 ("<cover>-640")
    std::vector<FakeTrack> tracks;
};

// An album of `tracks` tracks ("Track 1"… by "Band A, Band B", 3:21 each) and a playlist of `tracks`
// by a fictional owner; ids "alb4", "pl50"; track ids "<list id>t<n>".
[[nodiscard]] FakeList fictional_album(std::size_t tracks = 4);
[[nodiscard]] FakeList fictional_playlist(std::size_t tracks = 50);

// An embed page whose __NEXT_DATA__ holds `entity` at props.pageProps.state.data.entity (none with
// nullopt: the page of a list it will not show).
[[nodiscard]] std::string embed_page_of(const std::optional<boost::json::value>& entity);
// The list's entity as the embed page holds it, with at most `cap` entries.
[[nodiscard]] boost::json::object list_entity(const FakeList& list, std::size_t cap = 100);
// The list's own page: og:title, og:description ("Album · <artist> · <year> · N songs", or
// "Playlist · <owner> · N items"), og:image, music:release_date, music:musician_description, and
// music:song (a link on `origin`) with music:song:track per track.
[[nodiscard]] std::string list_page(const FakeList& list, const std::string& origin);
// A track's own page as the crawler gets it: og:title, og:description ("Listen to <title> on
// Spotify. <artists> · <album> · Song · <year>"), og:image, music:duration (seconds), music:release_date.
[[nodiscard]] std::string track_page(const FakeTrack& track, const FakeList& on);
// A track's embed entity (type "track", artists, duration in ms, cover, release date).
[[nodiscard]] boost::json::object track_entity(const FakeTrack& track, const FakeList& on);

// Serves every list given, and each of their tracks' own and embed pages; anything else is a 404. A list's
// embed page lists at most 100 tracks, as the site's does.
class SpotifySite {
public:
    explicit SpotifySite(std::vector<FakeList> lists);
    ~SpotifySite();

    [[nodiscard]] std::string origin() const;
    [[nodiscard]] std::vector<SeenRequest> requests() const;
    // The answer the site gives to a request, for handlers that change some and pass on the rest.
    [[nodiscard]] HttpReply answer(const SeenRequest& request) const;

private:
    std::vector<FakeList> lists_;
    std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace tunelift::test
