#pragma once
// A track's front cover: the largest picture the source offers, fetched, checked by its first bytes,
// and made the JPEG a tag holds (square when asked, at most kMaxCoverSide a side, baseline).
#include "download/cover_picture.hpp"
#include "util/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunelift {

inline constexpr int kMaxCoverSide = 1200;

// The addresses to try for a thumbnail, best first: for a YouTube thumbnail other than the largest
// (hqdefault, sddefault…), its maxresdefault, which not every video has; then the address itself.
[[nodiscard]] std::vector<std::string> cover_candidates(const std::string& address);

// Fetches the first of cover_candidates that answers (desktop identity, 20 s, a 2xx answer of at
// least 500 bytes, a JPEG, PNG or WebP by its first bytes) into the job folder as "cover.jpg",
// "cover.png" or "cover.webp"; nullopt when none does.
boost::asio::awaitable<std::optional<CoverPicture>> download_cover(std::string address, std::filesystem::path job_dir);

struct PictureSize {
    int width = 0;
    int height = 0;
    bool baseline = false;  // its frame is SOF0 (baseline DCT), which every player decodes
};

// A JPEG's size and kind from its frame header; nullopt for bytes that are no JPEG or end before it.
[[nodiscard]] std::optional<PictureSize> jpeg_size(std::string_view bytes);

// The picture as the tag's cover: a baseline JPEG of at most kMaxCoverSide a side, that already is
// one (and square when `square`) kept as it came, any other re-encoded with ffmpeg's mjpeg encoder
// into "cover.front.jpg" beside it, cropped to a centred square when `square`. ffmpeg reads the
// picture as its format, from the file alone, and is given up after two minutes. Fails with a short
// reason.
boost::asio::awaitable<Result<std::filesystem::path>> front_cover(std::filesystem::path tools_dir, CoverPicture picture,
                                                                  bool square);

}  // namespace tunelift
