// SHA-256 of a 500 MB file through the installer's routine against sha256sum, in the same run.
//   verify_bench [SIZE_MB] [RUNS]
#include "tools/checksums.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double seconds_since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

int main(int argc, char** argv)
{
    const int size_mb = argc > 1 ? std::atoi(argv[1]) : 500;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const fs::path file = fs::temp_directory_path() / "tunelift-verify-bench.bin";
    {
        // The enclosing scope closes this stream, so the whole file is written out before the
        // first hash.
        std::ofstream out(file, std::ios::binary);
        std::vector<char> block(1 << 20);
        // A fixed pattern without a random source: bits 24 to 31 of the product become the byte,
        // so i = 1 gives 0x9E and i = 2 gives 0x3C. Each block is 1 MiB, the unit of size_mb.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 24);
        for (int i = 0; i < size_mb; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::vector<double> ours, tool;
    std::string our_digest;
    for (int i = 0; i < runs; ++i) {  // interleaved, the page cache warm for both
        auto t = Clock::now();
        our_digest = tunelift::sha256_file(file).value();
        ours.push_back(seconds_since(t));
        t = Clock::now();
        // This time includes starting a shell and sha256sum, while sha256_file is called inside
        // this process.
        const std::string cmd = "sha256sum '" + file.string() + "' > /dev/null";
        if (std::system(cmd.c_str()) != 0) return 1;
        tool.push_back(seconds_since(t));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(tool.begin(), tool.end());
    // The middle of the sorted times: index 2 of five runs, and the upper of the two middle ones
    // for an even count.
    const double ours_med = ours[ours.size() / 2], tool_med = tool[tool.size() / 2];
    std::printf("| | min (s) | median (s) | MB/s (median) |\n|---|---|---|---|\n");
    std::printf("| installer's sha256_file | %.3f | %.3f | %.0f |\n", ours.front(), ours_med, size_mb / ours_med);
    std::printf("| sha256sum | %.3f | %.3f | %.0f |\n", tool.front(), tool_med, size_mb / tool_med);
    // Above 1 the installer's routine is the slower one.
    std::printf("\nRatio of medians, ours to sha256sum: %.2f (%d MB, %d runs).\n", ours_med / tool_med, size_mb, runs);
    fs::remove(file);
    return 0;
}
