#include "support/archives.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace tunelift::test {
namespace {

void write_member(archive* a, const ArchiveEntry& member)
{
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, member.path.c_str());
    archive_entry_set_perm(e, 0755);
    std::uint64_t size = 0;
    switch (member.kind) {
    case EntryKind::file:
        size = member.content.size() + member.zeros;
        archive_entry_set_filetype(e, AE_IFREG);
        break;
    case EntryKind::symlink:
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_symlink(e, member.target.c_str());
        break;
    case EntryKind::hardlink:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_hardlink(e, member.target.c_str());
        break;
    case EntryKind::directory: archive_entry_set_filetype(e, AE_IFDIR); break;
    }
    archive_entry_set_size(e, static_cast<la_int64_t>(size));
    EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << member.path << ": " << archive_error_string(a);
    archive_entry_free(e);
    if (size == 0) return;
    archive_write_data(a, member.content.data(), member.content.size());
    const std::string block(1024 * 1024, '\0');
    for (std::uint64_t left = member.zeros; left > 0;) {
        const auto n = std::min<std::uint64_t>(left, block.size());
        archive_write_data(a, block.data(), n);
        left -= n;
    }
}

void write_archive(const std::filesystem::path& file, const ArchiveEntries& entries, bool zip)
{
    archive* a = archive_write_new();
    if (zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_xz(a);
    }
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK) << archive_error_string(a);
    for (const auto& member : entries) write_member(a, member);
    archive_write_close(a);
    archive_write_free(a);
}

}  // namespace

void write_zip(const std::filesystem::path& file, const ArchiveEntries& entries)
{
    write_archive(file, entries, true);
}

void write_tar_xz(const std::filesystem::path& file, const ArchiveEntries& entries)
{
    write_archive(file, entries, false);
}

}  // namespace tunelift::test
