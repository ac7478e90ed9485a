#pragma once
// A release's published checksums: the line of a checksum file that gives a file's digest, and the
// SHA-256 of the file that was downloaded.
#include "util/result.hpp"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

// The expected digest of `name` in a checksum file's text: the first line "HASH  [*][./]NAME" whose
// hash is 64 characters, or "SHA256 ([./]NAME) = HASH" (BSD's form), else the hash of a file
// holding one line; lower case; a byte-order mark before it is ignored. nullopt: none.
[[nodiscard]] std::optional<std::string> expected_digest(std::string_view sums, std::string_view name);

// SHA-256 of a file as 64 lower-case hex digits, read in 64 KiB blocks (blocking; call it on a
// worker). A raised `stop` ends it with the failure "cancelled".
[[nodiscard]] Result<std::string> sha256_file(const std::filesystem::path& file, const std::atomic<bool>* stop = nullptr);

}  // namespace tunelift
