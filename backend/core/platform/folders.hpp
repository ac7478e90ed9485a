#pragma once
// The per-user folders the backend owns, resolved the way the desktop expects (XDG on Linux).
#include "util/result.hpp"

#include <filesystem>
#include <optional>

namespace tunelift {

struct Folders {
    std::filesystem::path local_data;  // nothing directly; may be empty when unresolvable
    std::filesystem::path tools;       // "bin": yt-dlp, ffmpeg, ffprobe, deno
    std::filesystem::path work;        // "tmp": one scratch folder per download job
    std::filesystem::path rescued;     // "rescued": finished MP3s no save folder took; nothing clears it
    std::filesystem::path config;      // "window.json"
    // Set when a base folder is unresolvable: the private folder in the temporary folder that then
    // holds the tools and work folders ("bin", "tmp") or the config folder ("config").
    std::filesystem::path fallback;
};

// Reads the environment: $XDG_DATA_HOME (default ~/.local/share) and $XDG_CONFIG_HOME (default
// ~/.config), each joined with the application identifier. Without a usable home folder the
// folders fall back to "tunelift-<uid>" in the temporary folder, never to the shared temporary
// folder itself. Creates nothing: see prepare_folders.
[[nodiscard]] Folders resolve_folders();

// Makes a fallback folder safe to use before anything runs from it. The temporary folder is shared
// with every local user, who could make "tunelift-<uid>" first and plant a yt-dlp in its "bin";
// so the folder is created with mode 0700 when missing, and refused with
// Code::unsafe_fallback_folder (<path>) when it is not a folder (a link is not) owned by this user with
// mode 0700. Succeeds at once when `folders` has no fallback.
[[nodiscard]] Result<void> prepare_folders(const Folders& folders);

// A window's hold on the work folder, kept for the window's whole life, so that a window clears the
// work folder at its start only when no other window uses it: neither a running one (whose jobs
// have their folders there) nor one driven by WebDriver, in any session. A lock (flock) on
// "tmp.lock" beside the work folder, which it creates with its parent when missing. A command-line
// run holds it too, shared at once, so that its jobs' folders are safe from a window starting. Not
// for threads: one hold per window or run.
class WorkFolderHold {
public:
    explicit WorkFolderHold(const Folders& folders);
    ~WorkFolderHold();
    WorkFolderHold(const WorkFolderHold&) = delete;
    WorkFolderHold& operator=(const WorkFolderHold&) = delete;

    // True when no other window held the work folder: this one may clear it, and keeps others
    // out until share(). False too when the lock cannot be taken at all: nothing is cleared then.
    [[nodiscard]] bool alone() const { return alone_; }
    // Lets other windows hold it too (after the start-up step).
    void share();

private:
    int fd_ = -1;
    bool alone_ = false;
};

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
