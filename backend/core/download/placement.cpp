#include "download/placement.hpp"

#include "download/file_naming.hpp"
#include "platform/folders.hpp"
#include "platform/partial_file.hpp"
#include "util/text.hpp"

#include <re2/re2.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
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

// A copy of ours being written beside its target under a name: "." + the file's name + "." + six
// random letters or digits + ".part" (a cleaned name never starts with a dot).
constexpr std::string_view kPartSuffix = ".part";
constexpr int kRandomChars = 6;

const re2::RE2& partial_copy_name()
{
    static const re2::RE2 re(R"re((?s)\.[^.].*\.[A-Za-z0-9]{6}\.part)re");
    return re;
}

// A copy being written changes by the moment and holds its lock; one untouched this long and
// unlocked was left by a process that ended mid-copy (killed, or the machine went down).
constexpr auto kStaleCopyAge = std::chrono::minutes(10);

// Partial copies of ours in `folder` that a process ended during: nothing else would remove them.
void sweep_stale_copies(const fs::path& folder)
{
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!re2::RE2::FullMatch(it->path().filename().string(), partial_copy_name())) continue;
        std::error_code e;
        const auto changed = fs::last_write_time(it->path(), e);
        if (!e && now - changed > kStaleCopyAge && writer_has_ended(it->path())) stale.push_back(it->path());
    }
    for (const auto& p : stale) fs::remove(p, ec);
}

std::string random_chars(int n)
{
    static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
    std::string out;
    for (int i = 0; i < n; ++i) out += kChars[pick(gen)];
    return out;
}

// A complete copy of the produced file beside its target, on the target's file system, that shows
// under no name of ours until it is claimed, so that the target name never holds half a file and
// a process killed mid-copy leaves nothing behind: an unnamed file where the file system has them,
// else a hidden partial name locked while it is written, which a later placement sweeps away once
// its writer has ended. Concurrent jobs never share one.
// A copy that failed: a full disk names the folder, the rest is the system's own words.
Failure copy_failure(std::error_code ec, const fs::path& folder)
{
    if (ec == std::errc::no_space_on_device) return fail(Code::disk_full, folder.string());
    return fail(ec.message());
}

class CopyBeside {
public:
    static Result<CopyBeside> make(const fs::path& from, const fs::path& folder, const std::string& name)
    {
        CopyBeside copy(folder, name);
        auto unnamed = UnnamedFile::open_in(folder);
        if (!unnamed) return unnamed.error();
        if (*unnamed) {
            copy.unnamed_.emplace(std::move(**unnamed));
            if (auto ec = copy_into(from, copy.unnamed_->fd())) return copy_failure(ec, folder);
            return copy;
        }
        std::string pattern = (folder / ("." + name + "." + std::string(kRandomChars, 'X') + std::string(kPartSuffix))).string();
        copy.fd_ = ::mkstemps(pattern.data(), static_cast<int>(kPartSuffix.size()));
        if (copy.fd_ < 0) return fail(last_error().message());
        copy.part_ = pattern;
        lock_while_open(copy.fd_);
        if (auto ec = copy_into(from, copy.fd_)) {
            copy.discard();
            return copy_failure(ec, folder);
        }
        return copy;
    }

    CopyBeside(CopyBeside&& other) noexcept
        : folder_(std::move(other.folder_)),
          name_(std::move(other.name_)),
          unnamed_(std::move(other.unnamed_)),
          part_(std::move(other.part_)),
          fd_(std::exchange(other.fd_, -1))
    {
        other.unnamed_.reset();
        other.part_.clear();
    }
    CopyBeside& operator=(CopyBeside&&) = delete;
    ~CopyBeside()
    {
        if (fd_ >= 0) ::close(fd_);
    }

    // Gives the copy the name `target` when no entry holds that name (see claim_name).
    Result<Claim> claim(const fs::path& target)
    {
        if (unnamed_) {
            auto linked = unnamed_->link_as(target);
            if (!linked) return linked.error();
            return *linked ? Claim::claimed : Claim::taken;
        }
        auto claimed = claim_name(part_, target);
        if (claimed && *claimed == Claim::other_device) return fail(std::error_code(EXDEV, std::generic_category()).message());
        if (claimed && *claimed == Claim::claimed) part_.clear();
        return claimed;
    }

    // Puts the copy at `target` in one step, replacing a file of that name.
    Result<void> replace(const fs::path& target)
    {
        if (unnamed_) {
            // No call gives a file without a name a taken one: it takes the name when free, else a
            // hidden one of the partial pattern first, for the instant before the rename.
            auto linked = unnamed_->link_as(target);
            if (!linked) return linked.error();
            if (*linked) return {};
            for (;;) {
                const fs::path hidden = folder_ / ("." + name_ + "." + random_chars(kRandomChars) + std::string(kPartSuffix));
                auto named = unnamed_->link_as(hidden);
                if (!named) return named.error();
                if (*named) {
                    part_ = hidden;
                    break;
                }
            }
        }
        if (::rename(part_.c_str(), target.c_str()) != 0) return fail(last_error().message());
        part_.clear();
        return {};
    }

    // Removes what is left of the copy: its partial name, if it still has one.
    void discard()
    {
        std::error_code ignored;
        if (!part_.empty()) fs::remove(part_, ignored);
        part_.clear();
    }

private:
    CopyBeside(fs::path folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

    fs::path folder_;
    std::string name_;
    std::optional<UnnamedFile> unnamed_;
    fs::path part_;  // its hidden name while it has one
    int fd_ = -1;    // the partial file's descriptor, which holds its lock
};

std::string numbered(const std::string& name, int n)
{
    return n == 0 ? name + ".mp3" : name + " (" + std::to_string(n) + ").mp3";
}

}  // namespace

Result<fs::path> save_folder(std::string_view out_dir)
{
    if (trim(out_dir).empty()) {
        fs::path folder = default_output_folder();
        if (folder.empty()) return fail(Code::mkdir_out, "no home folder");
        return folder;
    }
    fs::path folder(out_dir);
    if (!folder.is_absolute()) return fail(Code::out_dir_relative, std::string(out_dir));
    return folder;
}

fs::path list_folder(const fs::path& output_dir, ListKind kind, std::string_view name, std::string_view artist)
{
    fs::path folder = output_dir;
    const auto add = [&](std::string_view part) {
        if (auto clean = sanitize_file_name(part); !clean.empty()) folder /= clean;
    };
    if (kind == ListKind::album) add(artist);
    add(name);
    return folder;
}

fs::path target_folder(const PlacementRequest& request)
{
    if (request.list_folder && request.list) {
        return list_folder(request.output_dir, request.list->kind, request.list->name, request.list->artist);
    }
    fs::path folder = request.output_dir;
    if (request.artist_folder) {
        const std::string first = request.artist.substr(0, request.artist.find(','));
        if (const auto sub = sanitize_file_name(first); !sub.empty()) folder /= sub;
    }
    return folder;
}

Result<Placed> place_file(const PlacementRequest& request)
{
    // yt-dlp names a file from the page's title by its own rules, which keep invisible and
    // direction-changing characters: the name is cleaned as ours are.
    const std::string stem = request.produced.has_extension() ? request.produced.stem().string() : std::string();
    const std::string clean = sanitize_file_name(stem);
    const std::string name = clean.empty() ? "audio" : clean;

    // The folder is made again when it went away during the download.
    const fs::path folder = target_folder(request);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(Code::mkdir_out, ec.message());
    sweep_stale_copies(folder);

    std::optional<CopyBeside> copy;  // across file systems: the complete copy, on the target's
    auto give_up = [&](const std::string& error) -> Result<Placed> {
        if (copy) copy->discard();
        return fail(Code::save_file, error);
    };
    auto copy_here = [&]() -> Result<void> {
        auto made = CopyBeside::make(request.produced, folder, name);
        if (!made) return made.error();
        copy.emplace(std::move(*made));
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
        fs::rename(request.produced, target, ec);
        if (ec == std::errc::cross_device_link) {
            if (auto c = copy_here(); !c) return give_up(c.error().text);
            if (auto r = copy->replace(target); !r) return give_up(r.error().text);
            return Placed{target, false};
        }
        if (ec) return give_up(ec.message());
        return Placed{target, false};
    }
    }

    // rename (and skip when the name was free a moment ago): the first number whose name can be
    // claimed. Another job may claim a name between our look and our claim; the claim says so.
    for (int n = 0;;) {
        const fs::path target = folder / numbered(name, n);
        const auto claim = copy ? copy->claim(target) : claim_name(request.produced, target);
        if (!claim) return give_up(claim.error().text);
        if (*claim == Claim::other_device) {
            if (auto c = copy_here(); !c) return give_up(c.error().text);
            continue;  // the same name, now from the copy
        }
        if (*claim == Claim::claimed) return Placed{target, false};
        if (request.dup == DuplicatePolicy::skip) {
            if (copy) copy->discard();
            return Placed{target, true};
        }
        ++n;
    }
}

}  // namespace tunelift
