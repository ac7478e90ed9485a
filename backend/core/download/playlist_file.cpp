#include "download/playlist_file.hpp"

#include "download/file_naming.hpp"
#include "download/placement.hpp"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tunelift {
namespace fs = std::filesystem;
namespace {

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

// The whole of `text` to the descriptor; false on a failed write, with errno set.
bool write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string playlist_file_text(const PlaylistFile& list, const fs::path& folder)
{
    std::string text = "#EXTM3U\n";
    for (const auto& track : list.tracks) {
        const fs::path file(track.file);
        fs::path relative = file.lexically_relative(folder);
        if (relative.empty()) relative = file;  // no relative way there: the full path
        const std::string shown = track.artist.empty() ? track.title : track.artist + " - " + track.title;
        text += "#EXTINF:" + std::to_string(track.duration) + "," + shown + "\n" + relative.generic_string() + "\n";
    }
    return text;
}

Result<fs::path> save_playlist_file(const PlaylistFile& list)
{
    const auto chosen = save_folder(list.out_dir);
    if (!chosen) return chosen.error();
    const fs::path folder = list.list_folder ? tunelift::list_folder(*chosen, ListKind::playlist, list.name, "") : *chosen;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(Code::mkdir_out, ec.message());

    const std::string clean = sanitize_file_name(list.name);
    const fs::path target = folder / ((clean.empty() ? std::string("playlist") : clean) + ".m3u8");
    std::string pattern = (folder / ".playlist.XXXXXX.tmp").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return fail(Code::save_file, last_error().message());
    // mkstemps makes the file its owner's alone; a playlist is as readable as its tracks.
    ::fchmod(fd, 0644);
    const bool written = write_all(fd, playlist_file_text(list, folder));
    const auto write_error = last_error();
    const bool closed = ::close(fd) == 0;
    const auto error = !written ? write_error : !closed ? last_error() : std::error_code();
    if (!error && ::rename(pattern.c_str(), target.c_str()) == 0) return target;
    const auto failure = error ? error : last_error();
    ::unlink(pattern.c_str());
    return fail(Code::save_file, failure.message());
}

}  // namespace tunelift
