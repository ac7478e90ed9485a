#pragma once
// What the job takes as a cover picture, and how ffmpeg is told to read one: only a file whose first
// bytes say JPEG, PNG or WebP, read as that format from the file alone. ffmpeg left to tell a format
// by the content takes a "picture" that is an HLS playlist for a stream, and opens the local files
// it names (a frame of one would become the cover).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

enum class PictureFormat { jpeg, png, webp };

// JPEG (FF D8 FF), PNG (its eight-byte signature) or WebP ("RIFF", a length, "WEBP") by the first
// bytes; nullopt for anything else.
[[nodiscard]] std::optional<PictureFormat> picture_format(std::string_view bytes);

// "jpg", "png", "webp".
[[nodiscard]] std::string_view picture_extension(PictureFormat format);

// A picture file whose format was checked, or that ffmpeg wrote as it.
struct CoverPicture {
    std::filesystem::path path;
    PictureFormat format;
};

// ffmpeg's input arguments for the picture: its format's reader ("-f jpeg_pipe", "png_pipe",
// "webp_pipe"), the file protocol only, then "-i" and the path.
[[nodiscard]] std::vector<std::string> picture_input_args(const CoverPicture& picture);

}  // namespace tunelift
