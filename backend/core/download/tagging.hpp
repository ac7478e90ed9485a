#pragma once
// Tags and front cover written with ffmpeg after the download, for Spotify jobs, edited tracks and
// downloads that had to run without yt-dlp's embedding; then every job's ID3v1 record.
#include "download/cover_picture.hpp"
#include "download/id3_tags.hpp"
#include "download/job_context.hpp"
#include "download/job_outcome.hpp"
#include "wire/download_req.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace tunelift {

// Fetches the picture (desktop identity, 20 s, a 2xx answer of at least 500 bytes) into the job
// folder as "cover.jpg", "cover.png" or "cover.webp" by its first bytes; nullopt on any failure,
// and for an answer that is none of these pictures.
boost::asio::awaitable<std::optional<CoverPicture>> download_cover(std::string address, std::filesystem::path job_dir);

// Whether tag_file keeps the tags the MP3 has besides those it writes (an edited track keeps the
// others yt-dlp embedded), or writes the given tags alone (a Spotify job's file keeps nothing from
// YouTube: no comment, purl or description, no channel as artist).
enum class OtherTags { keep, drop };

// What a track's album or playlist adds to its tags; an empty field is not written.
struct ListTags {
    std::string album_artist;  // an album's artist
    std::string track;         // "n/N"

    bool empty() const { return album_artist.empty() && track.empty(); }
};

// An album's track: the album artist and n/N; a playlist's track from a link of its own (a YouTube
// playlist's entry): n/N, its place in the playlist; a Spotify playlist's track: nothing, for its
// album tag names its own album. Nothing without a list.
[[nodiscard]] ListTags list_tags(const std::optional<ListPlace>& list, bool spotify);

// Rewrites the MP3's title, artist, album and date with ffmpeg (an empty field removes the tag) into
// "tagged.tmp.mp3" beside it, audio copied, optionally attaching `cover` as the front cover, then
// renames it over the MP3; ffmpeg reads the MP3 as an MP3 and the cover as its format, from files
// only. Either way the file is left without the muxer's "encoder", a source container's brand tags
// (major_brand, minor_version, compatible_brands) and an ID3v1 record; with OtherTags::drop also
// without every other tag and picture it had. The failure text is for
// deciding the warning only. An ffmpeg that runs longer than two minutes is given up (a failure).
// Without `tags` the four stay as they are (OtherTags::keep); `list` adds the album artist and the
// track number.
boost::asio::awaitable<Result<void>> tag_file(std::filesystem::path tools_dir, std::filesystem::path mp3,
                                              std::optional<TrackInfo> tags, ListTags list, std::optional<CoverPicture> cover,
                                              OtherTags others);

// A warning code (Code::w_cover_download, Code::w_cover_embed, Code::w_tags) or empty; or Cancelled.
using PostProcessed = std::variant<std::string, Cancelled>;

// What runs after a successful download: for a Spotify job, its tags and cover (a WebP one as a
// JPEG); for an edited track, the edited tags; for a download whose successful run had no
// embedding (`embedded` false), the tags known and the thumbnail as cover (as a JPEG, square when
// the request asks), which yt-dlp did not write; for any other track of a list, its list's tags
// alone, the embedded ones kept. The list's tags (list_tags) go with every tag run. Then, for every job whose tags are known (those written, else the job's
// metadata), the Latin-1 ID3v1 record (id3v1.hpp); without known tags none. The cover download and
// every ffmpeg run race the job's cancel signal. Never fails the job: a record that cannot be
// written is Code::w_tags when nothing else was to be said.
boost::asio::awaitable<PostProcessed> post_process(const JobContext& job, std::filesystem::path mp3, bool spotify, bool embedded,
                                                   std::optional<TrackInfo> metadata, const DownloadReq& req, TagExtras extras);

}  // namespace tunelift
