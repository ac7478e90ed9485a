#include "download/cover_art.hpp"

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
// Converting one picture takes moments; an ffmpeg still running after this is stuck.
constexpr std::chrono::seconds kConvertLimit{120};
constexpr std::string_view kYoutubeThumbnails = "https://i.ytimg.com/vi/";
constexpr std::string_view kLargestYoutube = "maxresdefault.jpg";

HttpRequest cover_request(std::string address)
{
    return HttpRequest{.url = std::move(address), .user_agent = std::string(kDesktopBrowserAgent), .max_body = kMaxCoverBytes};
}

std::string read_bytes(const fs::path& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxCoverBytes) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Built outside the coroutines: g++ 12 cannot keep string-literal arrays in a coroutine frame.
ToolCommand cover_jpeg_command(const fs::path& tools_dir, const CoverPicture& picture, bool square, const fs::path& out)
{
    auto cmd = tool_command(tools_dir, "ffmpeg");
    cmd.args = {"-y", "-v", "error"};
    const auto input = picture_input_args(picture);
    cmd.args.insert(cmd.args.end(), input.begin(), input.end());
    const std::string side = std::to_string(kMaxCoverSide);
    std::string filter = square ? "crop='min(iw,ih)':'min(iw,ih)'," : "";
    filter += "scale='min(" + side + ",iw)':'min(" + side + ",ih)':force_original_aspect_ratio=decrease";
    // mjpeg writes baseline JPEGs only; bit-exact, it writes no "Lavc" comment into the picture.
    cmd.args.insert(cmd.args.end(), {"-vf", filter, "-frames:v", "1", "-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-q:v", "2",
                                     "-flags:v", "+bitexact", "-f", "mjpeg", out.string()});
    return cmd;
}

}  // namespace

std::vector<std::string> cover_candidates(const std::string& address)
{
    if (address.starts_with(kYoutubeThumbnails)) {
        const auto name_at = address.rfind('/');
        const std::string_view name = std::string_view(address).substr(name_at + 1);
        const bool largest = name.starts_with("maxresdefault");
        if (!largest && name_at >= kYoutubeThumbnails.size())
            return {address.substr(0, name_at + 1) + std::string(kLargestYoutube), address};
    }
    return {address};
}

asio::awaitable<std::optional<CoverPicture>> download_cover(std::string address, fs::path job_dir)
{
    for (auto& candidate : cover_candidates(address)) {
        auto response = co_await http_get(cover_request(std::move(candidate)));
        if (!response || response->status < 200 || response->status > 299 || response->body.size() < kMinCoverBytes) continue;
        const auto format = picture_format(response->body);
        if (!format) continue;  // no picture, whatever it is
        const fs::path path = job_dir / ("cover." + std::string(picture_extension(*format)));
        std::ofstream out(path, std::ios::binary);
        out.write(response->body.data(), static_cast<std::streamsize>(response->body.size()));
        out.close();
        if (!out) co_return std::nullopt;
        co_return CoverPicture{.path = path, .format = *format};
    }
    co_return std::nullopt;
}

std::optional<PictureSize> jpeg_size(std::string_view bytes)
{
    if (!picture_format(bytes) || *picture_format(bytes) != PictureFormat::jpeg) return std::nullopt;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // Marker segments after SOI: FF, the marker, a two-byte length that counts itself.
    for (std::size_t at = 2; at + 4 <= bytes.size();) {
        if (byte(at) != 0xFF) return std::nullopt;
        const unsigned marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = (std::size_t{byte(at + 2)} << 8) | byte(at + 3);
        // SOF0 to SOF15, but for DHT (C4), JPG (C8) and DAC (CC).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size()) return std::nullopt;
            return PictureSize{.width = static_cast<int>((byte(at + 7) << 8) | byte(at + 8)),
                               .height = static_cast<int>((byte(at + 5) << 8) | byte(at + 6)),
                               .baseline = marker == 0xC0};
        }
        if (marker == 0xDA || length < 2) return std::nullopt;  // the scan began without a frame
        at += 2 + length;
    }
    return std::nullopt;
}

asio::awaitable<Result<fs::path>> front_cover(fs::path tools_dir, CoverPicture picture, bool square)
{
    if (picture.format == PictureFormat::jpeg) {
        const auto size = jpeg_size(read_bytes(picture.path));
        if (size && size->baseline && size->width <= kMaxCoverSide && size->height <= kMaxCoverSide &&
            (!square || size->width == size->height))
            co_return picture.path;
    }
    const fs::path out = picture.path.parent_path() / "cover.front.jpg";
    auto ran = co_await run_tool(cover_jpeg_command(tools_dir, picture, square, out), kConvertLimit, OnTimeOut::kill);
    if (!ran) co_return ran.error();
    if (!ran->status.success()) co_return fail(std::string(trim(ran->err)));
    if (!jpeg_size(read_bytes(out))) co_return fail("ffmpeg wrote no JPEG");
    co_return out;
}

}  // namespace tunelift
