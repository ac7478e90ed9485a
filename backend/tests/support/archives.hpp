#pragma once
// Test support: small ZIP and tar.xz archives written with libarchive, including members that a
// careless reader would mistake for programs (links, folders) and members too big to hold in memory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tunelift::test {

enum class EntryKind { file, symlink, hardlink, directory };

struct ArchiveEntry {
    std::string path;     // path inside the archive
    std::string content;  // a file's bytes
    EntryKind kind = EntryKind::file;
    std::string target;       // what a symlink points at, or the member a hard link names
    std::uint64_t zeros = 0;  // zero bytes after `content`, written in blocks (for big members)
};
using ArchiveEntries = std::vector<ArchiveEntry>;

void write_zip(const std::filesystem::path& file, const ArchiveEntries& entries);
void write_tar_xz(const std::filesystem::path& file, const ArchiveEntries& entries);

}  // namespace tunelift::test
