#include "download/attempts.hpp"

#include "download/progress.hpp"
#include "proc/line_reader.hpp"
#include "proc/run_tool.hpp"
#include "tools/ytdlp_json.hpp"
#include "util/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr std::string_view kLeftOverAudio[] = {"m4a", "opus", "webm", "ogg", "wav", "aac", "mp4"};

bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts)
{
    for (auto p : parts) {
        if (text.find(p) != std::string_view::npos) return true;
    }
    return false;
}

std::string extension_lower(const fs::path& p)
{
    auto ext = p.extension().string();
    return ext.empty() ? ext : ascii_lower(ext.substr(1));
}

bool has_left_over_audio(const fs::path& dir)
{
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto ext = extension_lower(it->path());
        if (std::ranges::find(kLeftOverAudio, ext) != std::end(kLeftOverAudio)) return true;
    }
    return false;
}

void notice(const JobContext& job, std::string_view code)
{
    emit_progress(job.events, DownloadProgress{.id = job.id, .stage = "downloading", .message = std::string(code)});
}

// Standard output: every progress line becomes an event.
asio::awaitable<void> read_progress(const JobContext& job, asio::posix::stream_descriptor& pipe)
{
    LineReader reader(pipe);
    while (auto line = co_await reader.next_line()) {
        if (auto p = parse_progress_line(job.id, *line)) emit_progress(job.events, *p);
    }
}

// Standard error: every line, joined with line feeds.
asio::awaitable<void> collect_errors(asio::posix::stream_descriptor& pipe, std::string& out)
{
    LineReader reader(pipe);
    bool first = true;
    while (auto line = co_await reader.next_line()) {
        if (!first) out += '\n';
        out += *line;
        first = false;
    }
}

// The run to its end: both readers done (or, after the exit, given a short grace), then the exit.
asio::awaitable<ExitStatus> run_to_end(const JobContext& job, ChildProcess& child, std::string& errors)
{
    co_return co_await wait_with_readers(child, read_progress(job, child.stdout_pipe()) &&
                                                    collect_errors(child.stderr_pipe(), errors));
}

struct RunEnd {
    enum { finished, cancelled, failed } how;
    std::string errors;  // standard error, for finished runs
    std::string failure; // for failed runs
};

// One yt-dlp run, raced against the cancel signal.
asio::awaitable<RunEnd> run_once(const JobContext& job, const ArgList& args)
{
    auto cmd = tool_command(job.tools_dir, "yt-dlp");
    cmd.args = args;
    auto started = spawn_tool(co_await asio::this_coro::executor, cmd);
    if (!started) co_return RunEnd{RunEnd::failed, {}, "@ytdlp_run|" + started.error().text};
    ChildProcess child = std::move(*started);
    child.set_kill_on_drop(true);

    std::string errors;
    std::variant<ExitStatus, std::monostate> ended;
    try {
        ended = co_await (run_to_end(job, child, errors) || job.cancel.wait());
    } catch (const boost::system::system_error& e) {
        child.kill_group();
        co_return RunEnd{RunEnd::failed, {}, e.what()};
    }
    if (ended.index() == 1) {
        // Cancelled: the process and everything it started go; the readers were already stopped.
        child.kill_group();
        co_await child.wait();
        co_return RunEnd{RunEnd::cancelled};
    }
    co_return RunEnd{RunEnd::finished, std::move(errors)};
}

}  // namespace

std::optional<fs::path> newest_mp3(const fs::path& dir)
{
    std::optional<fs::path> newest;
    fs::file_time_type newest_time{};
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (extension_lower(it->path()) != "mp3") continue;
        std::error_code time_ec;
        const auto t = fs::last_write_time(it->path(), time_ec);
        if (time_ec) continue;
        if (!newest || t >= newest_time) {
            newest = it->path();
            newest_time = t;
        }
    }
    return newest;
}

asio::awaitable<AttemptsResult> run_attempts(const JobContext& job, AttemptPlan plan)
{
    std::string last_error;
    for (const auto& candidate : plan.candidates) {
        const auto variants = client_variants(candidate.target);
        std::size_t variant = 0;
        bool embed = true;
        for (;;) {
            // Notice: a retry, or for Spotify jobs the first search of a candidate.
            if (variant > 0) notice(job, "@m_retry");
            else if (plan.spotify && embed) notice(job, "@m_searching");

            const auto end = co_await run_once(job, attempt_args(plan.base, plan.embedding, embed, variants[variant], candidate));
            if (end.how == RunEnd::cancelled) co_return Cancelled{};
            if (end.how == RunEnd::failed) co_return Failed{end.failure};

            // Success is an MP3 in the job folder, whatever the exit status said.
            if (auto mp3 = newest_mp3(job.job_dir)) co_return *mp3;

            if (!trim(end.errors).empty()) last_error = summarize_ytdlp_error(end.errors);
            const auto lower = ascii_lower(end.errors);
            const bool blocked = contains_any(lower, {"403", "forbidden", "unable to download video data"});
            const bool embedding = contains_any(lower, {"thumbnail", "metadata", "postprocess", "embed"});
            if (embedding && embed && !blocked) {
                embed = false;  // the same variant once more, without embedding
            } else if (blocked && variant + 1 < variants.size()) {
                ++variant;
            } else {
                break;  // the next candidate
            }
        }
    }
    if (!last_error.empty()) co_return Failed{last_error};
    if (has_left_over_audio(job.job_dir)) co_return Failed{"@mp3_failed"};
    co_return Failed{plan.spotify ? "@spotify_no_match" : "@ytdlp_no_output"};
}

}  // namespace tunelift
