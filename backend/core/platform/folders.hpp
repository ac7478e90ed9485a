#pragma once
// The per-user folders the backend owns, resolved the way the desktop expects (XDG on Linux).
#include <filesystem>
#include <optional>

namespace tunelift {

struct Folders {
    std::filesystem::path local_data;  // nothing directly; may be empty when unresolvable
    std::filesystem::path tools;       // "bin": yt-dlp, ffmpeg, ffprobe, deno
    std::filesystem::path work;        // "tmp": one scratch folder per download job
    std::filesystem::path config;      // "window.json"
};

// Reads the environment: $XDG_DATA_HOME (default ~/.local/share) and $XDG_CONFIG_HOME (default
// ~/.config), each joined with the application identifier. Without a usable home folder the tools
// and work folders fall back to the temporary folder. Creates nothing.
[[nodiscard]] Folders resolve_folders();

// The folder of the same base as `own` named by the legacy identifier.
[[nodiscard]] std::filesystem::path legacy_sibling(const std::filesystem::path& own);

// The folder to save into when none is chosen: the XDG Downloads folder, else the Music folder,
// else ~/Downloads even when it does not exist yet. A user folder is the one named in
// $XDG_CONFIG_HOME/user-dirs.dirs (as "$HOME/…" or an absolute path), or ~/Downloads (~/Music) when
// that file names none and the folder exists. Never the temporary folder, where saved files would
// vanish at the next reboot: empty when there is no usable home folder. Creates nothing.
[[nodiscard]] std::filesystem::path default_output_folder();

// The system temporary folder ($TMPDIR, else /tmp).
[[nodiscard]] std::filesystem::path temp_folder();

}  // namespace tunelift
