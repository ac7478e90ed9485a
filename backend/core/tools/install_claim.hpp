#pragma once
// A tool's installation held against a second one of the same tool, in this process and in others.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tunelift {

// Held for as long as one installation of a tool runs: the claim of its key in this process (the
// tools being installed right now), and an exclusive flock on "<tools>/.<key>.lock" against other
// processes (the window and a terminal, two terminals), whose file is removed again when the hold
// ends. A lock taken on a file that another installer removed meanwhile is no lock: the path is
// checked to still name the locked file, else the lock is taken again on the new one.
class InstallClaim {
public:
    // Null when another installation of the tool holds it, here or in another process. When no lock
    // file can be made, the claim holds without a lock (the installation then fails on its own when
    // it writes there).
    [[nodiscard]] static std::unique_ptr<InstallClaim> take(const std::filesystem::path& tools_dir, std::string_view key);

    InstallClaim(const InstallClaim&) = delete;
    InstallClaim& operator=(const InstallClaim&) = delete;
    // Lets go of the lock, then of the claim, however the installation ends: a result, an
    // exception, or a coroutine frame destroyed with the runtime that ran it.
    ~InstallClaim();

private:
    explicit InstallClaim(std::string key) : key_(std::move(key)) {}
    std::string key_;
    int lock_fd_ = -1;  // -1: no lock file could be made
    std::filesystem::path lock_path_;
};

}  // namespace tunelift
