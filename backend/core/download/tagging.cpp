#include "download/tagging.hpp"

#include "download/progress.hpp"
#include "net/http_client.hpp"
#include "proc/run_tool.hpp"
#include "util/text.hpp"

#include <fstream>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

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
    auto ran = co_await run_tool(ffmpeg_tag_command(tools_dir, mp3, tags, cover, out));
    if (!ran) co_return ran.error();
    std::error_code ec;
    if (!ran->status.success()) {
        fs::remove(out, ec);
        co_return fail(std::string(trim(ran->err)));
    }
    fs::rename(out, mp3, ec);
    if (ec) co_return fail(ec.message());
    co_return Result<void>{};
}

asio::awaitable<std::string> post_process(const JobContext& job, fs::path mp3, bool spotify,
                                          std::optional<TrackInfo> metadata, const DownloadReq& req)
{
    std::string warning;
    if (spotify && metadata) {
        emit_tagging(job);
        std::optional<fs::path> cover;
        if (!metadata->thumbnail.empty()) {
            cover = co_await download_cover(metadata->thumbnail, job.job_dir);
            if (!cover) warning = "@w_cover_download";
        }
        if (cover) {
            if (!co_await tag_file(job.tools_dir, mp3, *metadata, cover)) {
                warning = (co_await tag_file(job.tools_dir, mp3, *metadata, std::nullopt)) ? "@w_cover_embed" : "@w_tags";
            }
        } else if (!co_await tag_file(job.tools_dir, mp3, *metadata, std::nullopt)) {
            warning = "@w_tags";
        }
    } else if (!spotify && req.edited && req.info) {
        emit_tagging(job);
        if (!co_await tag_file(job.tools_dir, mp3, *req.info, std::nullopt)) warning = "@w_tags";
    }
    co_return warning;
}

}  // namespace tunelift
