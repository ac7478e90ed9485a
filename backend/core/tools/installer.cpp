#include "tools/installer.hpp"

#include "net/http_client.hpp"
#include "proc/run_tool.hpp"
#include "tools/archive_extraction.hpp"
#include "tools/checksums.hpp"
#include "tools/install_claim.hpp"
#include "tools/program_swap.hpp"
#include "tools/tool_recipes.hpp"
#include "tools/tool_status.hpp"
#include "util/blocking_work.hpp"
#include "util/json_text.hpp"
#include "util/text.hpp"

#include <boost/asio/this_coro.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUserAgent = "tunelift";
constexpr std::chrono::seconds kSumsLimit{20};
// A checksum file longer than this is refused rather than read into memory.
constexpr std::uint64_t kMaxSumsBytes = 1024 * 1024;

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
    return run_blocking([archive = std::move(archive), staging = std::move(staging), wanted = std::move(wanted)](
                            const std::atomic<bool>& stop) { return stage_members(archive, staging, wanted, &stop); });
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
        if (auto runs =
                co_await check_runs(tools_dir, staging / std::string(name), std::string(name), std::string(recipe.version_flag));
            !runs)
            co_return cancelled() ? fail("cancelled") : runs.error();
    }
    if (cancelled()) co_return fail("cancelled");
    co_return swap_into(staging, tools_dir, recipe.executables);
}

}  // namespace

asio::awaitable<Result<void>> install_tool(fs::path tools_dir, std::string key, EventSink& events)
{
    const ToolRecipe* recipe = tool_recipe(key);
    if (recipe == nullptr) co_return fail("unknown tool " + key);
    const auto claimed = InstallClaim::take(tools_dir, key);
    if (!claimed) co_return fail(Code::install_busy, recipe->name);
    co_return co_await install(std::move(tools_dir), *recipe, events);
}

}  // namespace tunelift
