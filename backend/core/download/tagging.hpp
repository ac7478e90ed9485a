#pragma once
// A finished MP3's tags and front cover, written in process after the download for every job.
#include "download/id3_tags.hpp"
#include "download/job_context.hpp"
#include "download/job_outcome.hpp"
#include "wire/download_req.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace tunelift {

// What a track's album or playlist adds to its tags; an empty field is not written.
struct ListTags {
    std::string album_artist;  // an album's artist
    std::uint32_t track = 0;   // n of n/N; 0: none
    std::uint32_t track_count = 0;

    bool operator==(const ListTags&) const = default;
};

// An album's track: the album artist and n/N; a playlist's track from a link of its own (a YouTube
// playlist's entry): n/N, its place in the playlist; a Spotify playlist's track: nothing, for its
// album tag names its own album. Nothing without a list.
[[nodiscard]] ListTags list_tags(const std::optional<ListPlace>& list, bool spotify);

// The tags of a track: its record's texts (the credited artists listed one by one only where the
// record lists them), its list's tags, the link as the source address (the request's where the
// record has none), what was learnt beside the download, and the version the request asks for; no
// cover.
[[nodiscard]] Id3Tags id3_tags_of(const TrackInfo& track, const ListTags& list, const DownloadReq& req, const TagExtras& extras);

// A warning code (Code::w_cover_download, Code::w_cover_embed, Code::w_tags) or empty; or Cancelled.
using PostProcessed = std::variant<std::string, Cancelled>;

// What runs after a successful download: the MP3's tags written anew (write_id3_tags), from the
// Spotify record for a Spotify job, the edited record for an edited track, else the job's metadata
// (the request's, or the run's info JSON); with its thumbnail as the front cover (front_cover,
// square when the request asks). The cover download and its conversion race the job's cancel
// signal; the tags are a file operation, over in moments. Never fails the job: without a record to
// write from, or when the tags cannot be written, Code::w_tags; a cover that cannot be had or
// converted is Code::w_cover_download or Code::w_cover_embed, the tags written without it.
boost::asio::awaitable<PostProcessed> post_process(const JobContext& job, std::filesystem::path mp3, bool spotify,
                                                   std::optional<TrackInfo> metadata, const DownloadReq& req, TagExtras extras);

}  // namespace tunelift
