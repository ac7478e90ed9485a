#pragma once
// Test support: small ZIP and tar.xz archives written with libarchive.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tunelift::test {

using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;  // path inside, content

void write_zip(const std::filesystem::path& file, const ArchiveEntries& entries);
void write_tar_xz(const std::filesystem::path& file, const ArchiveEntries& entries);

}  // namespace tunelift::test
