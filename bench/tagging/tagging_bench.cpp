// A Spotify track's tagging: the tags and a 640 px cover written in process (write_id3_tags) against
// one ffmpeg run copying the file with them, as the job tagged before, on the same MP3 in the same run.
//   tagging_bench [MINUTES] [RUNS]
#include "download/id3_tags.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double seconds_since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

static bool run(const std::string& cmd)
{
    return std::system(cmd.c_str()) == 0;
}

int main(int argc, char** argv)
{
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 4;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const fs::path dir = fs::temp_directory_path() / "tunelift-tagging-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path source = dir / "source.mp3", cover = dir / "cover.jpg", ours = dir / "ours.mp3", theirs = dir / "ffmpeg.mp3";
    // A song's length at 320 kbit/s, with the tags yt-dlp's video would have left; a Spotify-sized cover.
    if (!run("ffmpeg -y -v error -f lavfi -i sine=frequency=440:duration=" + std::to_string(minutes * 60) +
             " -c:a libmp3lame -b:a 320k -metadata title=Video -metadata comment=https://youtu.be/x '" + source.string() + "'") ||
        !run("ffmpeg -y -v error -f lavfi -i testsrc=s=640x640:d=1 -frames:v 1 '" + cover.string() + "'"))
        return 1;
    const tunelift::Id3Tags tags{.title = "Lạc Trôi",
                                 .artist = "Sơn Tùng M-TP",
                                 .album = "m-tp M-TP",
                                 .year = "2017",
                                 .source_url = "https://open.spotify.com/track/abc",
                                 .cover = cover};
    const std::string ffmpeg = "ffmpeg -y -v error -f mp3 -protocol_whitelist file -i '" + theirs.string() +
                               "' -f jpeg_pipe -protocol_whitelist file -i '" + cover.string() +
                               "' -map_metadata -1 -map_chapters -1 -map 0:a -map 1:v -c copy -fflags +bitexact"
                               " -id3v2_version 3 -write_id3v1 0 -metadata 'title=Lạc Trôi' -metadata 'artist=Sơn Tùng M-TP'"
                               " -metadata 'album=m-tp M-TP' -metadata date=2017 '" +
                               (dir / "tagged.tmp.mp3").string() + "'";
    std::vector<double> in_process, one_run;
    for (int i = 0; i < runs; ++i) {  // interleaved, the page cache warm for both
        fs::copy_file(source, ours, fs::copy_options::overwrite_existing);
        auto t = Clock::now();
        if (!tunelift::write_id3_tags(ours, tags)) return 1;
        in_process.push_back(seconds_since(t));
        fs::copy_file(source, theirs, fs::copy_options::overwrite_existing);
        t = Clock::now();
        if (!run(ffmpeg)) return 1;
        fs::rename(dir / "tagged.tmp.mp3", theirs);
        one_run.push_back(seconds_since(t));
    }
    std::sort(in_process.begin(), in_process.end());
    std::sort(one_run.begin(), one_run.end());
    const double ours_med = in_process[in_process.size() / 2], ffmpeg_med = one_run[one_run.size() / 2];
    std::printf("| | min (ms) | median (ms) |\n|---|---|---|\n");
    std::printf("| write_id3_tags | %.1f | %.1f |\n", in_process.front() * 1000, ours_med * 1000);
    std::printf("| one ffmpeg run copying the file | %.1f | %.1f |\n", one_run.front() * 1000, ffmpeg_med * 1000);
    std::printf("\nRatio of medians, in process to ffmpeg: %.3f (%d min at 320 kbit/s, %ju bytes, %d runs).\n",
                ours_med / ffmpeg_med, minutes, static_cast<std::uintmax_t>(fs::file_size(source)), runs);
    fs::remove_all(dir);
    return 0;
}
