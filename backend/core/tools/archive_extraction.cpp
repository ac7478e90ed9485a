#include "tools/archive_extraction.hpp"

#include "tools/program_swap.hpp"
#include "util/text.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace tunelift {
namespace fs = std::filesystem;

namespace {

// Only a plain file can be a program: links (symbolic or hard), folders and devices named like
// one are skipped, never followed.
bool is_plain_file(archive_entry* entry)
{
    return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
           archive_entry_symlink(entry) == nullptr;
}

bool stopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load();
}

// Reads the current member's data blocks to its end, minding the stop flag (reading past a member
// of a compressed archive means decompressing it); `on_block(offset, data, size)` may fail the read.
// A bad CRC shows up as a warning after the data: only the end counts as success.
template <class OnBlock>
Result<void> read_member(archive* a, const std::atomic<bool>* stop, OnBlock on_block)
{
    const void* buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int rc;
    while ((rc = archive_read_data_block(a, &buffer, &size, &offset)) == ARCHIVE_OK) {
        if (stopped(stop)) return fail("cancelled");
        if (auto taken = on_block(offset, static_cast<const char*>(buffer), size); !taken) return taken;
    }
    if (rc != ARCHIVE_EOF) return fail(archive_error_string(a) ? archive_error_string(a) : "archive error");
    return {};
}

// Copies the current member's data into `target`, a new file, giving up beyond kMaxProgramBytes
// whatever the member's header announced. A member may end in a hole (a sparse file), which has no
// data block: the file is given the member's size. The file is opened close-on-exec, so that no
// tool started meanwhile holds it open for writing, which would keep it from being run.
Result<void> copy_member(archive* a, archive_entry* entry, const fs::path& target, std::string_view name,
                         const std::atomic<bool>* stop)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::string(std::strerror(errno)));
    auto copied = read_member(a, stop, [&](la_int64_t offset, const char* data, size_t size) -> Result<void> {
        if (offset < 0 || static_cast<std::uint64_t>(offset) + size > kMaxProgramBytes) return fail(Code::archive_too_large, name);
        // A sparse member leaves holes between its blocks: each block goes to its own offset.
        for (size_t done = 0; done < size;) {
            const auto n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (n < 0) return fail(std::string(std::strerror(errno)));
            done += static_cast<size_t>(n);
        }
        return {};
    });
    const bool closed = ::close(fd) == 0;
    if (!copied) return copied;
    if (!closed) return fail("write error");
    if (archive_entry_size_is_set(entry)) {
        std::error_code ec;
        const auto size = static_cast<std::uint64_t>(archive_entry_size(entry));
        if (fs::file_size(target, ec) < size && !ec) fs::resize_file(target, size, ec);
        if (ec) return fail(ec.message());
    }
    return {};
}

// Reads past the current member, minding the stop flag.
Result<void> skip_member(archive* a, const std::atomic<bool>* stop)
{
    return read_member(a, stop, [](la_int64_t, const char*, size_t) { return Result<void>{}; });
}

}  // namespace

Result<void> stage_members(const fs::path& archive_path, const fs::path& staging, const std::vector<std::string_view>& wanted,
                           const std::atomic<bool>* stop)
{
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_xz(a.get());
    archive_read_support_filter_gzip(a.get());
    auto error_text = [&] { return std::string(archive_error_string(a.get()) ? archive_error_string(a.get()) : "archive error"); };
    if (archive_read_open_filename(a.get(), archive_path.c_str(), 64 * 1024) != ARCHIVE_OK) return fail(error_text());

    // A staging folder left by an interrupted run is cleared first.
    std::error_code ec;
    fs::remove_all(staging, ec);
    if (!fs::create_directory(staging, ec)) return fail(ec ? ec.message() : staging.string() + " exists");

    std::vector<char> taken(wanted.size(), 0);
    archive_entry* entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        std::replace(name.begin(), name.end(), '\\', '/');
        while (name.ends_with('/')) name.pop_back();
        const std::string base = name.substr(name.rfind('/') + 1);
        auto match = std::ranges::find_if(wanted, [&](std::string_view w) { return ascii_lower(w) == ascii_lower(base); });
        if (match == wanted.end() || !is_plain_file(entry)) {
            if (auto skipped = skip_member(a.get(), stop); !skipped) return skipped;
            continue;
        }

        const std::string program(*match);
        auto& seen = taken[static_cast<std::size_t>(match - wanted.begin())];
        if (seen) return fail(Code::archive_unusable, program);  // two of one name: neither is trusted
        seen = 1;
        if (archive_entry_size_is_set(entry) && static_cast<std::uint64_t>(archive_entry_size(entry)) > kMaxProgramBytes)
            return fail(Code::archive_too_large, program);
        if (auto copied = copy_member(a.get(), entry, staging / program, program, stop); !copied) return copied;
    }
    if (rc != ARCHIVE_EOF) return fail(error_text());
    if (stopped(stop)) return fail("cancelled");

    // Every wanted program must be there, and not empty, before any old one is touched.
    for (auto w : wanted) {
        const fs::path staged = staging / std::string(w);
        if (fs::file_size(staged, ec) == 0 || ec) return fail(Code::archive_unusable, w);
        fs::permissions(staged, kExecutable, ec);
        if (ec) return fail(ec.message());
    }
    return {};
}

Result<void> extract_members(const fs::path& archive_path, const fs::path& dest, const std::vector<std::string_view>& wanted,
                             const std::atomic<bool>* stop)
{
    if (wanted.empty()) return {};
    // Members go to a hidden staging folder beside the programs (one file system, so the swap is
    // renames), which goes on every way out.
    const fs::path staging = staging_folder(dest, wanted);
    const RemoveOnExit staging_left(staging);
    if (auto staged = stage_members(archive_path, staging, wanted, stop); !staged) return staged;
    return swap_into(staging, dest, wanted);
}

}  // namespace tunelift
