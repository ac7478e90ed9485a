#pragma once
// Test support for what only a real file system shows: a folder on a file system mounted noexec,
// or one that is full. A tmpfs is mounted on the folder in a mount namespace of the test process's
// own, so that nothing outside the test sees it. Mounting takes root, which the tests run as;
// without it a test skips.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tunelift::test {

// Gives this process a mount namespace of its own, whose mounts do not reach the rest of the
// system (the first call; later ones only answer). Threads started before keep the old one, so call
// it first in SetUp, before a runtime or a server starts a thread. False when it cannot be had.
bool own_mount_namespace();

struct TmpfsOptions {
    bool noexec = false;  // programs on it cannot be started, whatever their mode says
    std::string size;     // "256k"; empty: tmpfs's own default
};

class Tmpfs {
public:
    // A tmpfs on `dir`, which is made when missing; nullopt when it cannot be mounted (call
    // own_mount_namespace first).
    static std::optional<Tmpfs> mount(const std::filesystem::path& dir, const TmpfsOptions& options);
    Tmpfs(Tmpfs&& other) noexcept;
    Tmpfs& operator=(Tmpfs&& other) noexcept;
    ~Tmpfs();

    // Takes all the room there is, but `leave` bytes (a multiple of the page size), with one file,
    // "filler", in the folder.
    void fill(std::uintmax_t leave = 0) const;

private:
    explicit Tmpfs(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path dir_;
};

}  // namespace tunelift::test
