#include "download/cover_picture.hpp"

namespace tunelift {

namespace {

struct FormatRow {
    PictureFormat format;
    std::string_view extension;
    std::string_view reader;  // ffmpeg's demuxer for the one picture
};

constexpr FormatRow kFormats[] = {
    {PictureFormat::jpeg, "jpg", "jpeg_pipe"},
    {PictureFormat::png, "png", "png_pipe"},
    {PictureFormat::webp, "webp", "webp_pipe"},
};

const FormatRow& row_of(PictureFormat format)
{
    for (const auto& row : kFormats) {
        if (row.format == format) return row;
    }
    return kFormats[0];
}

}  // namespace

std::optional<PictureFormat> picture_format(std::string_view bytes)
{
    using namespace std::string_view_literals;
    if (bytes.starts_with("\xFF\xD8\xFF"sv)) return PictureFormat::jpeg;
    if (bytes.starts_with("\x89PNG\r\n\x1A\n"sv)) return PictureFormat::png;
    if (bytes.size() >= 12 && bytes.starts_with("RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv) return PictureFormat::webp;
    return std::nullopt;
}

std::string_view picture_extension(PictureFormat format)
{
    return row_of(format).extension;
}

std::vector<std::string> picture_input_args(const CoverPicture& picture)
{
    return {"-f", std::string(row_of(picture.format).reader), "-protocol_whitelist", "file", "-i", picture.path.string()};
}

}  // namespace tunelift
