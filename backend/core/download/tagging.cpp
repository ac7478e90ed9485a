#include "download/tagging.hpp"

#include "download/cover_art.hpp"
#include "wire/download_progress.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace asio::experimental::awaitable_operators;

namespace {

void emit_tagging(const JobContext& job)
{
    emit_progress(job.events,
                  DownloadProgress{.id = job.id, .stage = Stage::tagging, .percent = 100, .message = code_text(Code::m_tagging)});
}

}  // namespace

ListTags list_tags(const std::optional<ListPlace>& list, bool spotify)
{
    if (!list) return {};
    if (list->kind == ListKind::album) return {.album_artist = list->artist, .track = list->position, .track_count = list->count};
    if (spotify) return {};
    return {.track = list->position, .track_count = list->count};
}

Id3Tags id3_tags_of(const TrackInfo& track, const ListTags& list, const DownloadReq& req, const TagExtras& extras)
{
    return Id3Tags{.title = track.title,
                   .artist = track.artist,
                   .artists = track.artists,
                   .album = track.album,
                   .album_artist = list.album_artist,
                   .year = track.year,
                   .track = list.track,
                   .track_count = list.track_count,
                   .source_url = track.url.empty() ? req.url : track.url,
                   .lyrics = extras.lyrics,
                   .loudness = extras.loudness,
                   .version = req.id3v24 ? Id3Version::v24 : Id3Version::v23};
}

asio::awaitable<PostProcessed> post_process(const JobContext& job, fs::path mp3, bool spotify, std::optional<TrackInfo> metadata,
                                            const DownloadReq& req, TagExtras extras)
{
    // The record to write from: an edited track's edits win over what was looked up or read.
    const std::optional<TrackInfo>& source = !spotify && req.edited && req.info ? req.info : metadata;
    if (!source) co_return code_text(Code::w_tags);  // nothing is known to write
    emit_tagging(job);
    Id3Tags tags = id3_tags_of(*source, list_tags(req.list, spotify), req, extras);

    // The cover: fetched, then made the JPEG a tag holds; each step races the cancel signal.
    std::string warning;
    if (!source->thumbnail.empty()) {
        auto fetched = co_await (download_cover(source->thumbnail, job.job_dir) || job.cancel.wait());
        if (fetched.index() == 1) co_return Cancelled{};
        if (auto& picture = std::get<0>(fetched)) {
            auto made = co_await (front_cover(job.tools_dir, *picture, req.crop_thumb) || job.cancel.wait());
            if (made.index() == 1) co_return Cancelled{};
            if (auto& cover = std::get<0>(made)) tags.cover = *cover;
            else warning = code_text(Code::w_cover_embed);
        } else {
            warning = code_text(Code::w_cover_download);
        }
    }
    if (!write_id3_tags(mp3, tags)) co_return code_text(Code::w_tags);
    co_return warning;
}

}  // namespace tunelift
