#include "tools/installer.hpp"

#include "net/http_client.hpp"
#include "proc/run_tool.hpp"
#include "tools/tool_status.hpp"
#include "tools/tool_recipes.hpp"
#include "util/blocking_work.hpp"
#include "util/json_text.hpp"
#include "util/text.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <boost/asio/this_coro.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <set>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUserAgent = "tunelift";
constexpr std::chrono::seconds kSumsLimit{20};
// A checksum file longer than this is refused rather than read into memory.
constexpr std::uint64_t kMaxSumsBytes = 1024 * 1024;
constexpr auto kExecutable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;

// The tools being installed right now, so that a second installation of one is refused.
class InstallingTools {
public:
    bool claim(std::string_view key)
    {
        std::lock_guard lock(mutex_);
        return keys_.emplace(key).second;
    }
    void release(std::string_view key)
    {
        std::lock_guard lock(mutex_);
        keys_.erase(std::string(key));
    }

private:
    std::mutex mutex_;
    std::set<std::string, std::less<>> keys_;
};

InstallingTools& installing()
{
    static InstallingTools tools;
    return tools;
}

// Gives up a claimed tool however its installation ends: a result, an exception, or a coroutine
// frame destroyed with the runtime that ran it.
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(std::string key) : key_(std::move(key)) {}
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { installing().release(key_); }

private:
    std::string key_;
};

// A tool's installation held against other processes (the window and a terminal, two terminals):
// an exclusive flock on "<tools>/.<key>.lock", whose file is removed again when the installation
// ends. A lock taken on a file that another installer removed meanwhile is no lock: the path is
// checked to still name the locked file, else the lock is taken again on the new one.
class InstallLock {
public:
    // nullopt with `busy` set when another process holds it; nullopt without when no lock file can
    // be made (the installation then fails on its own when it writes there).
    static std::optional<InstallLock> take(const fs::path& tools_dir, std::string_view key, bool& busy)
    {
        busy = false;
        std::error_code ec;
        fs::create_directories(tools_dir, ec);
        const fs::path path = tools_dir / ("." + std::string(key) + ".lock");
        for (;;) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) return std::nullopt;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                busy = errno == EWOULDBLOCK;
                ::close(fd);
                return std::nullopt;
            }
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev)
                return InstallLock(fd, path);
            ::close(fd);
        }
    }
    InstallLock(InstallLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    InstallLock& operator=(InstallLock&&) = delete;
    ~InstallLock()
    {
        if (fd_ < 0) return;
        // Removed while still held, so that no one can lock the old file after we let go of it.
        std::error_code ec;
        fs::remove(path_, ec);
        ::close(fd_);
    }

private:
    InstallLock(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    fs::path path_;
};

// A new file of our own for a download, "<tools>/.<name>.XXXXXX" (mode 0600): no other installer
// can have it open, so the bytes checked are the bytes that were downloaded here. Such files that
// an installation killed outright left behind go first (the caller holds the tool's lock).
Result<fs::path> private_download_file(const fs::path& tools_dir, std::string_view name)
{
    const std::string prefix = "." + std::string(name) + ".";
    std::error_code ec;
    for (fs::directory_iterator it(tools_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto file = it->path().filename().string();
        std::error_code ignored;
        if (file.starts_with(prefix) && file.size() == prefix.size() + 6) fs::remove(it->path(), ignored);
    }
    std::string path = (tools_dir / ("." + std::string(name) + ".XXXXXX")).string();
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return fail(std::string(std::strerror(errno)));
    ::close(fd);
    return fs::path(path);
}

// Removes a file or folder on every way out of the scope that owns it: success, failure, an
// exception, or a cancelled coroutine whose frame is destroyed. Errors are ignored.
class RemoveOnExit {
public:
    explicit RemoveOnExit(fs::path path) : path_(std::move(path)) {}
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;
    ~RemoveOnExit()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
};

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
        if (offset < 0 || static_cast<std::uint64_t>(offset) + size > kMaxProgramBytes)
            return fail(Code::archive_too_large, name);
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

// Moves each staged program from `staging` into `dest`, all or none: an old program is first
// renamed aside into `staging`, and after a failure every move so far is undone in reverse, so the
// old programs are back as they were.
Result<void> swap_into(const fs::path& staging, const fs::path& dest, const std::vector<std::string_view>& wanted)
{
    std::vector<std::pair<fs::path, fs::path>> moved;  // from -> to
    auto move = [&](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (!ec) moved.emplace_back(from, to);
        return ec;
    };
    for (auto w : wanted) {
        const std::string name(w);
        std::error_code ec;
        const bool old_one = fs::symlink_status(dest / name, ec).type() != fs::file_type::not_found;
        ec = old_one ? move(dest / name, staging / (name + ".old")) : std::error_code{};
        if (!ec) ec = move(staging / name, dest / name);
        if (ec) {
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                std::error_code ignored;
                fs::rename(it->second, it->first, ignored);
            }
            return fail(ec.message());
        }
    }
    return {};
}

// Where an archive's programs are staged: a hidden folder beside them, on their file system.
fs::path staging_folder(const fs::path& dest, const std::vector<std::string_view>& wanted)
{
    return dest / ("." + std::string(wanted.front()) + ".staging");
}

// Takes the wanted members out of the archive into `staging`, each executable: the work of
// extract_members short of the swap (blocking).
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

HttpRequest release_request(std::string url, std::chrono::milliseconds timeout = std::chrono::milliseconds(0),
                            std::uint64_t max_body = kDefaultMaxBody)
{
    return HttpRequest{.url = std::move(url), .user_agent = std::string(kUserAgent), .timeout = timeout, .max_body = max_body};
}

// Streams the file; one event per change of the whole percent (none without a content length).
// Not a coroutine (g++ 12 mishandles coroutine parameters captured by a lambda): it returns the
// transfer as started.
asio::awaitable<Result<void>> download_with_progress(std::string url, fs::path target, std::string key, EventSink& events)
{
    auto last = std::make_shared<std::uint64_t>(101);
    return http_download(release_request(std::move(url), std::chrono::milliseconds(0), kMaxDownloadBytes), std::move(target),
                         [&events, key = std::move(key), last](std::uint64_t received, std::uint64_t total) {
                             if (total == 0) return;
                             const auto p = received * 100 / total;
                             if (p == *last) return;
                             *last = p;
                             events.emit(kToolProgressEvent,
                                         "{\"tool\":" + json_string(key) + ",\"percent\":" + std::to_string(p) + "}");
                         });
}

// The blocking steps on a worker thread, built outside the coroutines for the same reason.
asio::awaitable<Result<std::string>> hash_on_worker(fs::path file)
{
    return run_blocking([file = std::move(file)](const std::atomic<bool>& stop) { return sha256_file(file, &stop); });
}

asio::awaitable<Result<void>> stage_on_worker(fs::path archive, fs::path staging, std::vector<std::string_view> wanted)
{
    return run_blocking([archive = std::move(archive), staging = std::move(staging), wanted = std::move(wanted)](const std::atomic<bool>& stop) {
        return stage_members(archive, staging, wanted, &stop);
    });
}

// The new program, where it lies before it is put in place, asked for its version as the tool
// status asks. A file that cannot be run here (the tools folder's file system is mounted noexec,
// say), or that is no working program for this machine, is not installed.
asio::awaitable<Result<void>> check_runs(fs::path tools_dir, fs::path program, std::string name, std::string flag)
{
    auto cmd = tool_command(tools_dir, name);
    cmd.program = std::move(program);
    cmd.arg(std::move(flag));
    const auto ran = co_await run_tool(cmd, kVersionProbeLimit);
    if (ran && ran->status.success()) co_return Result<void>{};
    co_return fail(Code::tool_unrunnable, name);
}

// Checks the download against the release's published sum; an unverifiable or wrong file is deleted.
asio::awaitable<Result<void>> verify_sha256(fs::path file, std::string sums_url, std::string name)
{
    auto sums = co_await http_get(release_request(std::move(sums_url), kSumsLimit, kMaxSumsBytes));
    std::optional<std::string> expected;
    if (sums && (sums->status < 400 || sums->status > 599)) expected = expected_digest(decode_utf8_lossy(sums->body), name);
    std::error_code ec;
    if (!expected) {
        fs::remove(file, ec);
        co_return fail(Code::sha_unavailable);
    }
    auto digest = co_await hash_on_worker(file);
    if (!digest) co_return digest.error();
    if (*digest != *expected) {
        fs::remove(file, ec);
        co_return fail(Code::sha_mismatch);
    }
    co_return Result<void>{};
}

asio::awaitable<Result<void>> install(fs::path tools_dir, const ToolRecipe& recipe, EventSink& events)
{
    const auto file = private_download_file(tools_dir, recipe.download_file);
    if (!file) co_return recipe.failure_code ? fail(*recipe.failure_code, file.error().text) : file.error();
    const fs::path download = *file;
    // The download, partial or whole, never outlives the installation: it is renamed into place
    // or removed, whichever way the installation ends.
    const RemoveOnExit download_left(download);
    const std::string origin = releases_origin();

    // Download: each address in turn, the first success wins.
    Result<void> fetched = fail("no download address");
    std::string used;
    for (auto path : recipe.downloads) {
        used = origin + std::string(path);
        fetched = co_await download_with_progress(used, download, std::string(recipe.key), events);
        if (fetched) break;
    }
    if (!fetched) {
        co_return recipe.failure_code ? fail(*recipe.failure_code, fetched.error().text) : fetched.error();
    }

    const std::string sums = recipe.sums_path.empty() ? used + ".sha256sum" : origin + std::string(recipe.sums_path);
    if (auto verified = co_await verify_sha256(download, sums, std::string(recipe.sums_entry)); !verified)
        co_return verified.error();

    // A cancel that came while the sum was checked, or while a new program was tried: nothing is installed.
    const auto state = co_await asio::this_coro::cancellation_state;
    const auto cancelled = [&state] { return state.cancelled() != asio::cancellation_type::none; };
    if (cancelled()) co_return fail("cancelled");
    std::error_code ec;
    if (!recipe.archive) {
        // The download is the program: made executable, tried, and swapped in by one rename.
        const std::string name(recipe.executables.front());
        fs::permissions(download, kExecutable, ec);
        if (ec) co_return fail(ec.message());
        if (auto runs = co_await check_runs(tools_dir, download, name, std::string(recipe.version_flag)); !runs)
            co_return cancelled() ? fail("cancelled") : runs.error();
        if (cancelled()) co_return fail("cancelled");
        fs::rename(download, tools_dir / name, ec);
        if (ec) co_return fail(ec.message());
        co_return Result<void>{};
    }

    // The archive's programs are staged beside the old ones, each tried, then swapped in together.
    const fs::path staging = staging_folder(tools_dir, recipe.executables);
    const RemoveOnExit staging_left(staging);
    if (auto staged = co_await stage_on_worker(download, staging, recipe.executables); !staged) co_return staged.error();
    for (auto name : recipe.executables) {
        if (auto runs = co_await check_runs(tools_dir, staging / std::string(name), std::string(name), std::string(recipe.version_flag));
            !runs)
            co_return cancelled() ? fail("cancelled") : runs.error();
    }
    if (cancelled()) co_return fail("cancelled");
    co_return swap_into(staging, tools_dir, recipe.executables);
}

}  // namespace

std::optional<std::string> expected_digest(std::string_view sums, std::string_view name)
{
    if (sums.starts_with("\xEF\xBB\xBF")) sums.remove_prefix(3);  // a byte-order mark
    const auto lines = split_trimmed(sums, "\n");
    for (const auto& line : lines) {
        const auto words = split_words(line);
        // BSD's form: "SHA256 (NAME) = HASH".
        if (words.size() == 4 && words[0] == "SHA256" && words[2] == "=" && words[3].size() == 64 &&
            (words[1] == "(" + std::string(name) + ")" || words[1] == "(./" + std::string(name) + ")"))
            return ascii_lower(words[3]);
        if (words.empty() || words[0].size() != 64) continue;
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto piece = words[i];
            while (piece.starts_with('*')) piece.remove_prefix(1);
            if (piece.starts_with("./")) piece.remove_prefix(2);
            if (piece == name) return ascii_lower(words[0]);
        }
    }
    if (lines.size() == 1) {
        const auto words = split_words(lines[0]);
        if (!words.empty() && words[0].size() == 64) return ascii_lower(words[0]);
    }
    return std::nullopt;
}

Result<std::string> sha256_file(const fs::path& file, const std::atomic<bool>* stop)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(std::string(std::strerror(errno)));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    std::vector<char> block(64 * 1024);
    while (in) {
        if (stopped(stop)) return fail("cancelled");
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return fail("read error");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &size);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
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

asio::awaitable<Result<void>> install_tool(fs::path tools_dir, std::string key, EventSink& events)
{
    const ToolRecipe* recipe = tool_recipe(key);
    if (recipe == nullptr) co_return fail("unknown tool " + key);
    if (!installing().claim(key)) co_return fail(Code::install_busy, recipe->name);
    const ReleaseOnExit claimed(key);
    bool busy = false;
    const auto held = InstallLock::take(tools_dir, key, busy);
    if (busy) co_return fail(Code::install_busy, recipe->name);
    co_return co_await install(std::move(tools_dir), *recipe, events);
}

}  // namespace tunelift
