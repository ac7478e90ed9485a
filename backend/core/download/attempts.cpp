#include "download/attempts.hpp"

#include "download/progress_line.hpp"
#include "proc/line_reader.hpp"
#include "proc/run_tool.hpp"
#include "tools/ytdlp_failure.hpp"
#include "util/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr std::string_view kLeftOverAudio[] = {"m4a", "opus", "webm", "ogg", "wav", "aac", "mp4"};
// yt-dlp's exit code when it stopped on purpose: after --max-downloads, the download itself done,
// or at the first entry of a playlist, which the one-recording filter (base_args) refuses before
// anything is downloaded.
constexpr int kStoppedOnPurpose = 101;
// Decoding an MP3 takes about a second for every twenty minutes of audio; an MP3 check (ffmpeg
// decoding the downloaded file, not the version question of the tool status) still running after
// this is not trusted.
constexpr std::chrono::seconds kMp3CheckLimit{180};
// A run that failed with less room than this left on the job folder's disk failed for a full disk:
// yt-dlp tells of a conversion that ran out of room only by ffmpeg's last words ("Conversion
// failed!"), not why.
constexpr std::uintmax_t kFullDiskRoom = 1024 * 1024;
// Before the one more try of a probe that could not start: time for other jobs' tools to end and
// give back the descriptors or processes this one lacked.
constexpr std::chrono::seconds kProbeRetryPause{1};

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

void notice(const JobContext& job, Code code)
{
    emit_progress(job.events, DownloadProgress{.id = job.id, .stage = Stage::downloading, .message = code_text(code)});
}

// Standard output: every progress line becomes an event.
asio::awaitable<void> read_progress(const JobContext& job, asio::posix::stream_descriptor& pipe)
{
    LineReader reader(pipe);
    while (auto line = co_await reader.next_line()) {
        if (auto p = parse_progress_line(job.id, *line)) emit_progress(job.events, *p);
    }
}

// Standard error, read as it comes (its tail kept), then made lines: decoded, each trimmed, joined
// with line feeds.
std::string error_lines(std::string_view text)
{
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        const auto end = std::min(text.find('\n', start), text.size());
        if (start > 0) out += '\n';
        out += trim(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The run to its end: both readers done (or, after the exit, given a short grace), then the exit.
asio::awaitable<ExitStatus> run_to_end(const JobContext& job, ChildProcess& child, OutputTail& errors)
{
    co_return co_await wait_with_readers(child, read_progress(job, child.stdout_pipe()) && read_into(child.stderr_pipe(), errors));
}

struct RunEnd {
    enum { finished, cancelled, failed } how;
    std::string errors;   // the tail of standard error, for finished runs
    std::string failure;  // for failed runs
    ExitStatus status;    // for finished runs
};

// One yt-dlp run, raced against the cancel signal.
asio::awaitable<RunEnd> run_once(const JobContext& job, const ArgList& args)
{
    auto cmd = tool_command(job.tools_dir, "yt-dlp");
    cmd.args = args;
    auto started = spawn_tool(co_await asio::this_coro::executor, cmd);
    if (!started) {
        const auto& why = started.error().text;
        co_return RunEnd{RunEnd::failed, {}, is_code_text(why) ? why : code_text(Code::ytdlp_run, why)};
    }
    ChildProcess child = std::move(*started);
    child.set_kill_on_drop(true);

    OutputTail errors;
    std::variant<ExitStatus, std::monostate> ended;
    try {
        ended = co_await (run_to_end(job, child, errors) || job.cancel.wait());
    } catch (const boost::system::system_error& e) {
        child.kill_group();
        co_return RunEnd{RunEnd::failed, {}, e.what()};
    }
    if (ended.index() == 1) {
        // Cancelled: the process and everything it started go; the readers were already stopped.
        co_await kill_and_reap(child, "yt-dlp");
        co_return RunEnd{RunEnd::cancelled};
    }
    co_return RunEnd{RunEnd::finished, error_lines(decode_utf8_lossy(std::move(errors).take())), {}, std::get<0>(ended)};
}

// Whether a run ran out of room: its output says so, or the disk of the folder it wrote into has
// (almost) none left.
bool ran_out_of_room(const RunEnd& end, const fs::path& job_dir)
{
    if (says_disk_full(end.errors)) return true;
    std::error_code ec;
    const auto room = fs::space(job_dir, ec);
    return !ec && room.available < kFullDiskRoom;
}

bool run_succeeded(const ExitStatus& status)
{
    return status.code == 0 || status.code == kStoppedOnPurpose;
}

double seconds_of(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

// ffprobe's "format_name=mp3" and "duration=3.03" lines.
bool ffprobe_says_mp3(std::string_view out)
{
    bool mp3 = false;
    double duration = 0;
    for (std::size_t start = 0; start < out.size();) {
        const auto end = std::min(out.find('\n', start), out.size());
        const auto line = trim(out.substr(start, end - start));
        if (line == "format_name=mp3") mp3 = true;
        if (line.starts_with("duration=")) duration = seconds_of(line.substr(9));
        start = end + 1;
    }
    return mp3 && duration > 0;
}

// ffmpeg's description of its input: "Input #0, mp3, from ..." and "Duration: 00:03:12.05, ...".
bool ffmpeg_says_mp3(std::string_view err)
{
    if (err.find("Input #0, mp3,") == std::string_view::npos) return false;
    const auto at = err.find("Duration: ");
    if (at == std::string_view::npos) return false;
    const auto d = err.substr(at + 10, 11);  // HH:MM:SS.xx
    if (d.size() < 11 || d[2] != ':' || d[5] != ':') return false;
    return seconds_of(d.substr(0, 2)) * 3600 + seconds_of(d.substr(3, 2)) * 60 + seconds_of(d.substr(6)) > 0;
}

// The number after `label` (white space between) in the part of ebur128's summary after `section`;
// "-inf" is minus infinity.
std::optional<double> summary_value(std::string_view err, std::string_view section, std::string_view label)
{
    const auto summary = err.rfind("Summary:");
    if (summary == std::string_view::npos) return std::nullopt;
    const auto in = err.find(section, summary);
    if (in == std::string_view::npos) return std::nullopt;
    const auto at = err.find(label, in);
    if (at == std::string_view::npos) return std::nullopt;
    auto rest = err.substr(at + label.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.starts_with("-inf")) return -std::numeric_limits<double>::infinity();
    double value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Loudness> loudness_of_summary(std::string_view err)
{
    const auto integrated = summary_value(err, "Integrated loudness:", "I:");
    const auto peak = summary_value(err, "True peak:", "Peak:");
    // ebur128 says -70 LUFS, its floor, of silence: there is no loudness to even out.
    if (!integrated || !peak || *integrated <= kSilentLufs) return std::nullopt;
    return Loudness{.gain_db = kReplayGainReference - *integrated, .peak = std::pow(10.0, *peak / 20.0)};
}

namespace {

// ffmpeg decoding the whole file as an MP3, from the file alone, never as what its content makes
// it guess, and measuring its loudness; without ffmpeg (a tools folder with ffprobe alone), ffprobe
// reading its header.
ToolCommand probe_command(const fs::path& tools_dir, const fs::path& mp3)
{
    auto cmd = tool_command(tools_dir, "ffmpeg");
    if (!cmd.program.empty()) {
        // framelog=verbose keeps the measurement of every tenth of a second out of the output.
        cmd.args = {"-hide_banner",
                    "-nostdin",
                    "-nostats",
                    "-f",
                    "mp3",
                    "-protocol_whitelist",
                    "file",
                    "-i",
                    mp3.string(),
                    "-af",
                    "ebur128=peak=true:framelog=verbose",
                    "-f",
                    "null",
                    "-"};
        return cmd;
    }
    cmd = tool_command(tools_dir, "ffprobe");
    cmd.args = {"-v",
                "error",
                "-f",
                "mp3",
                "-protocol_whitelist",
                "file",
                "-show_entries",
                "format=format_name,duration",
                "-of",
                "default=noprint_wrappers=1",
                mp3.string()};
    return cmd;
}

struct Mp3Check {
    enum Verdict { good, damaged, unchecked } verdict;
    std::string warning;  // for an unchecked file whose checker could not start: Code::w_unchecked ({why})
    std::optional<Loudness> loudness;
};

asio::awaitable<void> pause(std::chrono::milliseconds d)
{
    asio::steady_timer t(co_await asio::this_coro::executor, d);
    co_await t.async_wait(asio::use_awaitable);
}

// Whether the probe ran at all: run_tool's other failures are a time-out and an answer too large.
bool started(const Result<ToolOutput>& ran, const ToolCommand& cmd)
{
    return ran || ran.error().text == timed_out_text(cmd.name, kMp3CheckLimit) ||
           has_code(ran.error().text, Code::tool_output_too_large);
}

// Whether the file is an MP3 that has a duration and decodes to its end, and its loudness. yt-dlp
// leaves a half-written file under the final name when its conversion fails; a file that no tool can
// read is not a download. Without ffprobe and ffmpeg nothing can be checked (and yt-dlp converted
// nothing): the file is taken as it is. A
// checker that is there but cannot start (no descriptors to spare while other jobs run) says
// nothing of the file: it is tried once more, then the file is taken unchecked, with a warning.
asio::awaitable<Mp3Check> check_mp3(fs::path tools_dir, fs::path mp3)
{
    const auto cmd = probe_command(tools_dir, mp3);
    if (cmd.program.empty()) co_return Mp3Check{Mp3Check::unchecked};
    const bool ffprobe = cmd.name == "ffprobe";
    auto ran = co_await run_tool(cmd, kMp3CheckLimit, OnTimeOut::kill);
    if (!started(ran, cmd)) {
        co_await pause(kProbeRetryPause);
        ran = co_await run_tool(cmd, kMp3CheckLimit, OnTimeOut::kill);
    }
    if (!started(ran, cmd)) co_return Mp3Check{Mp3Check::unchecked, code_text(Code::w_unchecked, ran.error().text)};
    if (!ran) co_return Mp3Check{Mp3Check::damaged};
    if (ffprobe) co_return Mp3Check{ran->status.success() && ffprobe_says_mp3(ran->out) ? Mp3Check::good : Mp3Check::damaged};
    // The verdict is ffmpeg's reading of its input, as when it read the header alone.
    if (!ffmpeg_says_mp3(ran->err)) co_return Mp3Check{Mp3Check::damaged};
    co_return Mp3Check{Mp3Check::good, {}, loudness_of_summary(ran->err)};
}

std::vector<fs::path> mp3s_in(const fs::path& dir)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (extension_lower(it->path()) == "mp3") found.push_back(it->path());
    }
    return found;
}

// Every MP3 in the job folder, so that a later run of the same job cannot take one of them for its own.
void remove_mp3s(const fs::path& dir)
{
    std::error_code ec;
    for (const auto& p : mp3s_in(dir)) fs::remove(p, ec);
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
    bool damaged = false;  // a run left an MP3 that no tool could read
    const auto variants = client_variants(plan.target);
    std::size_t variant = 0;
    for (;;) {
        if (variant > 0) notice(job, Code::m_retry);

        const auto end = co_await run_once(job, attempt_args(plan.base, variants[variant], plan.target));
        if (end.how == RunEnd::cancelled) co_return Cancelled{};
        if (end.how == RunEnd::failed) co_return Failed{end.failure};
        // Looked at before the run's files are removed: a conversion cut short leaves its part.
        // ffmpeg ends a conversion that ran out of room with exit code 0, and yt-dlp then tells
        // of success over an MP3 cut short: a run that left the disk full is not trusted.
        const bool out_of_room = ran_out_of_room(end, job.job_dir);

        // Success is a run that succeeded and left a readable MP3. A failed run's MP3 may be cut
        // short by a failed conversion, and an unreadable one is no audio: both are removed, for
        // yt-dlp would take a file under its final name as done in a later run.
        if (auto mp3 = newest_mp3(job.job_dir)) {
            // A job is one recording: a run that made several took the link for a list of them,
            // and keeping one of them would drop the others unsaid.
            if (run_succeeded(end.status) && mp3s_in(job.job_dir).size() > 1) co_return Failed{code_text(Code::several_recordings)};
            if (run_succeeded(end.status) && !out_of_room) {
                if (plan.on_output) plan.on_output();
                auto checked = co_await (check_mp3(job.tools_dir, *mp3) || job.cancel.wait());
                if (checked.index() == 1) co_return Cancelled{};
                auto& check = std::get<0>(checked);
                if (check.verdict != Mp3Check::damaged) co_return Found{*mp3, std::move(check.warning), check.loudness};
                damaged = true;
            }
            remove_mp3s(job.job_dir);
        } else if (end.status.code == kStoppedOnPurpose) {
            // Stopped before anything was downloaded: the link holds several recordings, and no
            // client variant changes that.
            co_return Failed{code_text(Code::several_recordings)};
        }

        // A full disk is no fault of the link, and no other attempt can help: the work folder
        // (where the job's folder is) is named.
        if (out_of_room) co_return Failed{code_text(Code::disk_full, job.job_dir.parent_path().string())};

        // A crash is what the user is told of, whatever yt-dlp said before it.
        if (end.status.signal) last_error = code_text(Code::ytdlp_crashed, signal_name(*end.status.signal));
        else if (!trim(end.errors).empty()) last_error = summarize_ytdlp_error(end.errors);
        if (!says_blocked(end.errors) || variant + 1 == variants.size()) break;
        ++variant;
    }
    if (!last_error.empty()) co_return Failed{last_error};
    if (damaged || has_left_over_audio(job.job_dir)) co_return Failed{code_text(Code::mp3_failed)};
    co_return Failed{code_text(Code::ytdlp_no_output)};
}

}  // namespace tunelift
