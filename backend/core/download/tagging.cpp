#include "download/tagging.hpp"

#include "download/progress.hpp"
#include "net/http_client.hpp"
#include "proc/run_tool.hpp"
#include "util/text.hpp"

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
ToolCommand ffmpeg_tag_command(const fs::path& tools_dir, const fs::path& mp3, const TrackInfo& tags,
                               const std::optional<fs::path>& cover, const fs::path& out)
{
    auto cmd = tool_command(tools_dir, "ffmpeg");
    cmd.args = {"-y", "-v", "error", "-i", mp3.string()};
    if (cover) cmd.args.insert(cmd.args.end(), {"-i", cover->string()});
    if (cover) cmd.args.insert(cmd.args.end(), {"-map", "0:a", "-map", "1:v"});
    else cmd.args.insert(cmd.args.end(), {"-map", "0"});
    cmd.args.insert(cmd.args.end(), {"-c", "copy", "-id3v2_version", "3", "-write_id3v1", "1"});
    cmd.args.insert(cmd.args.end(), {"-metadata", "title=" + tags.title});
    if (!tags.artist.empty()) cmd.args.insert(cmd.args.end(), {"-metadata", "artist=" + tags.artist});
    if (!tags.album.empty()) cmd.args.insert(cmd.args.end(), {"-metadata", "album=" + tags.album});
    if (!tags.year.empty()) cmd.args.insert(cmd.args.end(), {"-metadata", "date=" + tags.year});
    if (cover) {
        cmd.args.insert(cmd.args.end(),
                        {"-metadata:s:v", "title=Album cover", "-metadata:s:v", "comment=Cover (front)"});
    }
    cmd.args.push_back(out.string());
    return cmd;
}

// The page's thumbnail as a JPEG (an MP3 cannot hold every picture format, WebP for one), cropped
// to a square when asked, as yt-dlp's own embedding does.
ToolCommand cover_jpeg_command(const fs::path& tools_dir, const fs::path& picture, bool square, const fs::path& out)
{
    auto cmd = tool_command(tools_dir, "ffmpeg");
    cmd.args = {"-y", "-v", "error", "-i", picture.string()};
    if (square) cmd.args.insert(cmd.args.end(), {"-vf", "crop='if(gt(ih,iw),iw,ih)':'if(gt(iw,ih),ih,iw)'"});
    cmd.args.insert(cmd.args.end(), {"-frames:v", "1", "-c:v", "mjpeg", "-q:v", "2", out.string()});
    return cmd;
}

// The converted picture, or the picture as it was when ffmpeg cannot convert it.
asio::awaitable<fs::path> cover_as_jpeg(fs::path tools_dir, fs::path picture, bool square)
{
    const fs::path out = picture.parent_path() / "cover.front.jpg";
    auto ran = co_await run_tool(cover_jpeg_command(tools_dir, picture, square, out), kTagLimit, OnTimeOut::kill);
    co_return ran && ran->status.success() ? out : picture;
}

HttpRequest cover_request(std::string address)
{
    return HttpRequest{.url = std::move(address), .user_agent = std::string(kDesktopBrowserAgent), .max_body = kMaxCoverBytes};
}

void emit_tagging(const JobContext& job)
{
    emit_progress(job.events, DownloadProgress{.id = job.id, .stage = "tagging", .percent = 100, .message = "@m_tagging"});
}

}  // namespace

asio::awaitable<std::optional<fs::path>> download_cover(std::string address, fs::path job_dir)
{
    auto response = co_await http_get(cover_request(std::move(address)));
    if (!response || response->status < 200 || response->status > 299 || response->body.size() < kMinCoverBytes)
        co_return std::nullopt;
    const bool png = response->body.starts_with("\x89PNG");
    const fs::path path = job_dir / (png ? "cover.png" : "cover.jpg");
    std::ofstream out(path, std::ios::binary);
    out.write(response->body.data(), static_cast<std::streamsize>(response->body.size()));
    out.close();
    if (!out) co_return std::nullopt;
    co_return path;
}

asio::awaitable<Result<void>> tag_file(fs::path tools_dir, fs::path mp3, TrackInfo tags, std::optional<fs::path> cover)
{
    const fs::path out = mp3.parent_path() / "tagged.tmp.mp3";
    auto ran = co_await run_tool(ffmpeg_tag_command(tools_dir, mp3, tags, cover, out), kTagLimit, OnTimeOut::kill);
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

asio::awaitable<PostProcessed> post_process(const JobContext& job, fs::path mp3, bool spotify, bool embedded,
                                            std::optional<TrackInfo> metadata, const DownloadReq& req)
{
    // The tags to write, and whether a cover goes with them: a Spotify job gets its own tags and
    // the Spotify cover; an edited track its edited tags; a download that had to run without
    // embedding the tags known before it, with the thumbnail as its cover.
    std::optional<TrackInfo> source;
    bool with_cover = false;
    if (spotify) {
        source = metadata;
        with_cover = true;
    } else if (req.edited && req.info) {
        source = req.info;
        with_cover = !embedded;
    } else if (!embedded) {
        if (!metadata) co_return std::string("@w_tags");  // nothing is known to write
        source = metadata;
        with_cover = true;
    }
    if (!source) co_return std::string();

    emit_tagging(job);
    std::string warning;
    std::optional<fs::path> cover;
    if (with_cover && !source->thumbnail.empty()) {
        auto fetched = co_await (download_cover(source->thumbnail, job.job_dir) || job.cancel.wait());
        if (fetched.index() == 1) co_return Cancelled{};
        cover = std::get<0>(fetched);
        if (!cover) warning = "@w_cover_download";
    }
    if (cover && !spotify) {
        auto converted = co_await (cover_as_jpeg(job.tools_dir, *cover, req.crop_thumb) || job.cancel.wait());
        if (converted.index() == 1) co_return Cancelled{};
        cover = std::get<0>(converted);
    }
    // Each ffmpeg run races the cancel signal.
    auto tagged = co_await (tag_file(job.tools_dir, mp3, *source, cover) || job.cancel.wait());
    if (tagged.index() == 1) co_return Cancelled{};
    if (!std::get<0>(tagged)) {
        if (!cover) co_return std::string("@w_tags");
        auto again = co_await (tag_file(job.tools_dir, mp3, *source, std::nullopt) || job.cancel.wait());
        if (again.index() == 1) co_return Cancelled{};
        warning = std::get<0>(again) ? "@w_cover_embed" : "@w_tags";
    }
    co_return warning;
}

}  // namespace tunelift
