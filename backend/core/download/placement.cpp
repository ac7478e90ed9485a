#include "download/placement.hpp"

#include "download/file_naming.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tunelift {
namespace fs = std::filesystem;
namespace {

bool taken(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

enum class Claim { claimed, taken, other_device };

// Gives `from` the name `to` only when no entry holds that name, in one step: another job (in this
// process or another) asking for the same name at the same moment gets `taken`, never a replaced
// file. `other_device`: the two are on different file systems (the caller copies first).
Result<Claim> claim_name(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Claim::claimed;
    if (errno == EEXIST) return Claim::taken;
    if (errno == EXDEV) return Claim::other_device;
    if (errno != EINVAL && errno != ENOSYS) return fail(last_error().message());

    // A file system without no-replace renames: a hard link refuses an existing name as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Claim::claimed;
    }
    if (errno == EEXIST) return Claim::taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return fail(last_error().message());

    // Nor hard links: an empty file created exclusively holds the name, then the rename replaces it.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return Claim::taken;
        return fail(last_error().message());
    }
    ::close(fd);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const auto ec = last_error();
        ::unlink(to.c_str());
        return fail(ec.message());
    }
    return Claim::claimed;
}

// A copy of `from` under a fresh hidden name in `folder`, on the target's file system, so that the
// name can then be claimed in one step. Concurrent jobs never share a partial file.
Result<fs::path> copy_beside(const fs::path& from, const fs::path& folder, const std::string& name)
{
    std::string pattern = (folder / ("." + name + ".XXXXXX.part")).string();
    const int fd = ::mkstemps(pattern.data(), 5);
    if (fd < 0) return fail(last_error().message());
    ::close(fd);
    std::error_code ec;
    fs::copy_file(from, pattern, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(pattern, ignored);
        if (ec == std::errc::no_space_on_device) return fail("@disk_full|" + folder.string());
        return fail(ec.message());
    }
    return fs::path(pattern);
}

std::string numbered(const std::string& name, int n)
{
    return n == 0 ? name + ".mp3" : name + " (" + std::to_string(n) + ").mp3";
}

}  // namespace

Result<Placed> place_file(const PlacementRequest& request)
{
    // yt-dlp names a file from the page's title by its own rules, which keep invisible and
    // direction-changing characters: the name is cleaned as ours are.
    const std::string stem = request.produced.has_extension() ? request.produced.stem().string() : std::string();
    const std::string clean = sanitize_file_name(stem);
    const std::string name = clean.empty() ? "audio" : clean;

    // The folder is made again when it went away during the download.
    fs::path folder = request.output_dir;
    if (request.artist_folder) {
        const std::string first = request.artist.substr(0, request.artist.find(','));
        if (const auto sub = sanitize_file_name(first); !sub.empty()) folder /= sub;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("@mkdir_out|" + ec.message());

    fs::path source = request.produced;
    bool copied = false;  // `source` is then our partial copy, removed on failure
    auto give_up = [&](const std::string& error) -> Result<Placed> {
        std::error_code ignored;
        if (copied) fs::remove(source, ignored);
        return fail("@save_file|" + error);
    };
    auto copy_here = [&]() -> Result<void> {
        auto partial = copy_beside(source, folder, name);
        if (!partial) return partial.error();
        source = *partial;
        copied = true;
        return {};
    };

    // A file of the name already there: skip keeps it, overwrite replaces it, rename numbers ours.
    switch (request.dup) {
    case DuplicatePolicy::rename: break;
    case DuplicatePolicy::skip:
        if (taken(folder / numbered(name, 0))) return Placed{folder / numbered(name, 0), true};
        break;
    case DuplicatePolicy::overwrite: {
        // The rename replaces an existing file in one step; the name never holds half a file.
        const fs::path target = folder / numbered(name, 0);
        fs::rename(source, target, ec);
        if (ec == std::errc::cross_device_link) {
            if (auto c = copy_here(); !c) return give_up(c.error().text);
            fs::rename(source, target, ec);
        }
        if (ec) return give_up(ec.message());
        return Placed{target, false};
    }
    }

    // rename (and skip when the name was free a moment ago): the first number whose name can be
    // claimed. Another job may claim a name between our look and our claim; the claim says so.
    for (int n = 0;;) {
        const fs::path target = folder / numbered(name, n);
        const auto claim = claim_name(source, target);
        if (!claim) return give_up(claim.error().text);
        if (*claim == Claim::other_device) {
            if (copied) return give_up(std::error_code(EXDEV, std::generic_category()).message());
            if (auto c = copy_here(); !c) return give_up(c.error().text);
            continue;  // the same name, now from the copy
        }
        if (*claim == Claim::claimed) return Placed{target, false};
        if (request.dup == DuplicatePolicy::skip) {
            std::error_code ignored;
            if (copied) fs::remove(source, ignored);
            return Placed{target, true};
        }
        ++n;
    }
}

}  // namespace tunelift
