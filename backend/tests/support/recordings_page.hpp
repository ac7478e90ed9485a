#pragma once
// Test support: pages on 127.0.0.1 that hold three recordings, each in a <video> tag of its own: an
// MP3, a WAV and an Ogg tone made by Debian's ffmpeg (found on the PATH), of 2, 3 and 4 seconds so
// that each saved file tells which one it was made from. yt-dlp's generic extractor reads such a
// page as a playlist of three.
#include "support/http_server.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tunelift::test {

class RecordingsPage {
public:
    // Makes the recordings in `dir` (the test fails when ffmpeg cannot) and starts serving.
    explicit RecordingsPage(const std::filesystem::path& dir);

    // The page "/album.html" (titled "Album"), or "/Best%20Of.html": the same page under a name with a space.
    [[nodiscard]] std::string link() const;
    [[nodiscard]] std::string link_with_space() const;
    // The recordings' own links, in the page's order.
    [[nodiscard]] std::vector<std::string> recording_links() const;
    // Their lengths in seconds, in the same order.
    static constexpr int kSeconds[] = {2, 3, 4};

private:
    std::filesystem::path dir_;
    std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace tunelift::test
