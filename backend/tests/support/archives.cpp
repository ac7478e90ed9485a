#include "support/archives.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace tunelift::test {
namespace {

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
    for (const auto& [name, content] : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_size(e, static_cast<la_int64_t>(content.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0755);
        archive_write_header(a, e);
        archive_write_data(a, content.data(), content.size());
        archive_entry_free(e);
    }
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
