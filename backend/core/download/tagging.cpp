#include "download/tagging.hpp"

#include "download/cover_picture.hpp"
#include "download/id3v1.hpp"
#include "net/http_client.hpp"
#include "proc/run_tool.hpp"
#include "util/text.hpp"
#include "wire/download_progress.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <fstream>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace asio::experimental::awaitable_operators;

namespace {

// Copying the audio and writing tags takes seconds; an ffmpeg still running after this is stuck.
constexpr std::chrono::seconds kTagLimit{120};
constexpr std::size_t kMinCoverBytes = 500;
// A cover picture longer than this is refused rather than read into memory.
constexpr std::uint64_t kMaxCoverBytes = 8 * 1024 * 1024;

// Built outside the coroutines: g++ 12 cannot keep string-literal arrays in a coroutine frame.
ToolCommand ffmpeg_tag_command(const fs::path& tools_dir, const fs::path& mp3, const std::optional<TrackInfo>& tags,
                               const ListTags& list, const std::optional<CoverPicture>& cover, OtherTags others,
                               const fs::path& out)
{
    auto cmd = tool_command(tools_dir, "ffmpeg");
    // Each input read as what it is, never as what its content makes ffmpeg guess.
    cmd.args = {"-y", "-v", "error", "-f", "mp3", "-protocol_whitelist", "file", "-i", mp3.string()};
    if (cover) {
        const auto input = picture_input_args(*cover);
        cmd.args.insert(cmd.args.end(), input.begin(), input.end());
    }
    if (others == OtherTags::drop) {
        cmd.args.insert(cmd.args.end(), {"-map_metadata", "-1", "-map_chapters", "-1", "-map", "0:a"});
    } else {
        cmd.args.insert(cmd.args.end(), {"-map", cover ? "0:a" : "0"});
    }
    if (cover) cmd.args.insert(cmd.args.end(), {"-map", "1:v"});
    // No "encoder" from the muxer, and no ID3v1: ffmpeg would write its texts as raw UTF-8, and the
    // job writes a Latin-1 record after this run.
    cmd.args.insert(cmd.args.end(), {"-c", "copy", "-fflags", "+bitexact", "-id3v2_version", "3", "-write_id3v1", "0"});
    if (others == OtherTags::keep) {
        // A source container's brand tags, which the file may have kept from a conversion.
        cmd.args.insert(cmd.args.end(),
                        {"-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata", "compatible_brands="});
    }
    // Every field, an empty one too: ffmpeg removes a tag given an empty value, so a field the user
    // emptied does not keep what yt-dlp embedded.
    if (tags) {
        cmd.args.insert(cmd.args.end(), {"-metadata", "title=" + tags->title, "-metadata", "artist=" + tags->artist, "-metadata",
                                         "album=" + tags->album, "-metadata", "date=" + tags->year});
    }
    // ID3v2's TPE2 and TRCK.
    if (!list.album_artist.empty()) cmd.args.insert(cmd.args.end(), {"-metadata", "album_artist=" + list.album_artist});
    if (!list.track.empty()) cmd.args.insert(cmd.args.end(), {"-metadata", "track=" + list.track});
    if (cover) {
        cmd.args.insert(cmd.args.end(), {"-metadata:s:v", "title=Album cover", "-metadata:s:v", "comment=Cover (front)"});
    }
    cmd.args.push_back(out.string());
    return cmd;
}

// The page's thumbnail as a JPEG (an MP3 cannot hold every picture format, WebP for one), cropped
// to a square when asked, as yt-dlp's own embedding does.
ToolCommand cover_jpeg_command(const fs::path& tools_dir, const CoverPicture& picture, bool square, const fs::path& out)
{
    auto cmd = tool_command(tools_dir, "ffmpeg");
    cmd.args = {"-y", "-v", "error"};
    const auto input = picture_input_args(picture);
    cmd.args.insert(cmd.args.end(), input.begin(), input.end());
    if (square) cmd.args.insert(cmd.args.end(), {"-vf", "crop='if(gt(ih,iw),iw,ih)':'if(gt(iw,ih),ih,iw)'"});
    // Bit-exact: the encoder writes no "Lavc" comment into the picture.
    cmd.args.insert(cmd.args.end(), {"-frames:v", "1", "-c:v", "mjpeg", "-q:v", "2", "-flags:v", "+bitexact", out.string()});
    return cmd;
}

// The converted picture, or the picture as it was when ffmpeg cannot convert it.
asio::awaitable<CoverPicture> cover_as_jpeg(fs::path tools_dir, CoverPicture picture, bool square)
{
    const fs::path out = picture.path.parent_path() / "cover.front.jpg";
    auto ran = co_await run_tool(cover_jpeg_command(tools_dir, picture, square, out), kTagLimit, OnTimeOut::kill);
    if (ran && ran->status.success()) co_return CoverPicture{.path = out, .format = PictureFormat::jpeg};
    co_return picture;
}

HttpRequest cover_request(std::string address)
{
    return HttpRequest{.url = std::move(address), .user_agent = std::string(kDesktopBrowserAgent), .max_body = kMaxCoverBytes};
}

void emit_tagging(const JobContext& job)
{
    emit_progress(job.events,
                  DownloadProgress{.id = job.id, .stage = Stage::tagging, .percent = 100, .message = code_text(Code::m_tagging)});
}

}  // namespace

asio::awaitable<std::optional<CoverPicture>> download_cover(std::string address, fs::path job_dir)
{
    auto response = co_await http_get(cover_request(std::move(address)));
    if (!response || response->status < 200 || response->status > 299 || response->body.size() < kMinCoverBytes)
        co_return std::nullopt;
    const auto format = picture_format(response->body);
    if (!format) co_return std::nullopt;  // no picture, whatever it is
    const fs::path path = job_dir / ("cover." + std::string(picture_extension(*format)));
    std::ofstream out(path, std::ios::binary);
    out.write(response->body.data(), static_cast<std::streamsize>(response->body.size()));
    out.close();
    if (!out) co_return std::nullopt;
    co_return CoverPicture{.path = path, .format = *format};
}

ListTags list_tags(const std::optional<ListPlace>& list, bool spotify)
{
    if (!list) return {};
    const std::string track = std::to_string(list->position) + "/" + std::to_string(list->count);
    if (list->kind == ListKind::album) return {.album_artist = list->artist, .track = track};
    if (spotify) return {};
    return {.track = track};
}

asio::awaitable<Result<void>> tag_file(fs::path tools_dir, fs::path mp3, std::optional<TrackInfo> tags, ListTags list,
                                       std::optional<CoverPicture> cover, OtherTags others)
{
    const fs::path out = mp3.parent_path() / "tagged.tmp.mp3";
    auto ran = co_await run_tool(ffmpeg_tag_command(tools_dir, mp3, tags, list, cover, others, out), kTagLimit, OnTimeOut::kill);
    std::error_code ec;
    if (!ran) {
        fs::remove(out, ec);
        co_return ran.error();
    }
    if (!ran->status.success()) {
        fs::remove(out, ec);
        co_return fail(std::string(trim(ran->err)));
    }
    fs::rename(out, mp3, ec);
    if (ec) co_return fail(ec.message());
    co_return Result<void>{};
}

namespace {

// The tags written with ffmpeg (without `tags`, the list's alone), with the cover when asked and one
// can be had: a warning code or empty, or Cancelled. Each step races the cancel signal.
asio::awaitable<PostProcessed> write_tags(const JobContext& job, fs::path mp3, std::optional<TrackInfo> tags, ListTags list,
                                          bool with_cover, bool spotify, const DownloadReq& req)
{
    emit_tagging(job);
    std::string warning;
    std::optional<CoverPicture> cover;
    if (with_cover && tags && !tags->thumbnail.empty()) {
        auto fetched = co_await (download_cover(tags->thumbnail, job.job_dir) || job.cancel.wait());
        if (fetched.index() == 1) co_return Cancelled{};
        cover = std::get<0>(fetched);
        if (!cover) warning = code_text(Code::w_cover_download);
    }
    // A Spotify cover goes in as it came, unless it is a WebP, which an MP3 cannot hold.
    if (cover && (!spotify || cover->format == PictureFormat::webp)) {
        const bool square = !spotify && req.crop_thumb;
        auto converted = co_await (cover_as_jpeg(job.tools_dir, *cover, square) || job.cancel.wait());
        if (converted.index() == 1) co_return Cancelled{};
        cover = std::get<0>(converted);
    }
    // A Spotify job's file keeps nothing from YouTube: only the Spotify tags and cover.
    const OtherTags others = spotify ? OtherTags::drop : OtherTags::keep;
    auto tagged = co_await (tag_file(job.tools_dir, mp3, tags, list, cover, others) || job.cancel.wait());
    if (tagged.index() == 1) co_return Cancelled{};
    if (!std::get<0>(tagged)) {
        if (!cover) co_return code_text(Code::w_tags);
        auto again = co_await (tag_file(job.tools_dir, mp3, tags, list, std::nullopt, others) || job.cancel.wait());
        if (again.index() == 1) co_return Cancelled{};
        warning = std::get<0>(again) ? code_text(Code::w_cover_embed) : code_text(Code::w_tags);
    }
    co_return warning;
}

}  // namespace

asio::awaitable<PostProcessed> post_process(const JobContext& job, fs::path mp3, bool spotify, bool embedded,
                                            std::optional<TrackInfo> metadata, const DownloadReq& req,
                                            TagExtras /*extras: lyrics and loudness, written once tags are written in process*/)
{
    // The tags to write, and whether a cover goes with them: a Spotify job gets its own tags and
    // the Spotify cover; an edited track its edited tags; a download that had to run without
    // embedding the tags known before it, with the thumbnail as its cover; any other track of a
    // list only its list's tags, beside those yt-dlp embedded.
    const ListTags list = list_tags(req.list, spotify);
    std::optional<TrackInfo> source;
    bool with_cover = false;
    if (spotify) {
        source = metadata;
        with_cover = true;
    } else if (req.edited && req.info) {
        source = req.info;
        with_cover = !embedded;
    } else if (!embedded) {
        if (!metadata) co_return code_text(Code::w_tags);  // nothing is known to write
        source = metadata;
        with_cover = true;
    }

    std::string warning;
    if (source || !list.empty()) {
        auto written = co_await write_tags(job, mp3, source, list, with_cover, spotify, req);
        if (std::holds_alternative<Cancelled>(written)) co_return Cancelled{};
        warning = std::move(std::get<std::string>(written));
    }
    // The ID3v1 record, which no ffmpeg run writes: from the tags just written or, after yt-dlp's
    // embedding, from the job's metadata. A file operation, over in moments.
    if (const auto& v1 = source ? source : metadata) {
        if (!write_id3v1(mp3, *v1) && warning.empty()) warning = code_text(Code::w_tags);
    }
    co_return warning;
}

}  // namespace tunelift
