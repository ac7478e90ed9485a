#pragma once
namespace tunelift::cli {

// tunelift tools [install yt-dlp|ffmpeg|deno | check-update]
int run_tools(int argc, char** argv);

}  // namespace tunelift::cli
