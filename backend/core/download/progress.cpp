/*
 * Turns yt-dlp's progress lines into DownloadProgress values and sends such values as JSON through
 * an EventSink. parse_progress_line strips colour codes, cuts the line at its bars and lets the
 * percentage decide the stage. emit_progress serialises with to_json_text and catches standard
 * exceptions from both the serialising and the sending, so those don't reach the job. No job state
 * is kept between calls.
 */
#include "download/progress.hpp"

#include "util/json_text.hpp"
#include "util/text.hpp"

#include <re2/re2.h>

#include <charconv>
#include <cstdio>
#include <cmath>

namespace tunelift {
namespace {

// Terminal colour codes; compiled once and shared, read-only, by every reader.
const re2::RE2& ansi_pattern()
{
    static const re2::RE2 re(R"re(\x1b\[[0-9;]*m)re");
    return re;
}

// "42.3%", " 100.0 % ", "N/A%": the number, or 0 when there is none.
float read_percent(std::string_view text)
{
    text = trim(text);
    while (text.ends_with('%')) text.remove_suffix(1);
    // A second trim, because removing the percent sign can expose a space: " 100.0 % " becomes
    // "100.0 %", then "100.0 ", and the full-length check below would turn that into 0.
    text = trim(text);
    // std::from_chars accepts a minus sign but no plus sign.
    if (text.starts_with('+')) text.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number; NaN is no percent either.
    if (ec != std::errc() || end != text.data() + text.size() || std::isnan(value)) return 0;
    return value;
}

std::string recording_member(const std::optional<ChosenRecording>& r)
{
    // Unset adds no member at all, unlike "file", which becomes null. The leading comma below
    // relies on another member standing before this one.
    if (!r) return {};
    return ",\"recording\":{\"title\":" + json_string(r->title) + ",\"channel\":" + json_string(r->channel) +
           ",\"url\":" + json_string(r->url) + "}";
}

std::string track_member(const std::optional<SavedTrack>& t)
{
    if (!t) return {};
    return ",\"track\":{\"title\":" + json_string(t->title) + ",\"artist\":" + json_string(t->artist) +
           ",\"thumbnail\":" + json_string(t->thumbnail) + "}";
}

}  // namespace

std::string to_json_text(const DownloadProgress& p)
{
    return "{\"id\":" + json_string(p.id) + ",\"stage\":" + json_string(p.stage) + ",\"percent\":" + json_number(p.percent) +
           ",\"speed\":" + json_string(p.speed) + ",\"eta\":" + json_string(p.eta) + ",\"message\":" + json_string(p.message) +
           ",\"file\":" + (p.file ? json_string(*p.file) : std::string("null")) + recording_member(p.recording) + track_member(p.track) +
           "}";
}

void emit_progress(EventSink& events, const DownloadProgress& p)
{
    try {
        events.emit(kProgressEvent, to_json_text(p));
        return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunelift: a %s event of job %s could not be sent: %s\n", p.stage.c_str(), p.id.c_str(), e.what());
    }
    // A job's final event is its last word: it goes once more, without the texts that may have been
    // the trouble, so that nobody waits for it forever.
    if (p.stage != "done" && p.stage != "error" && p.stage != "cancelled") return;
    // Only id, stage and percent are repeated, so a "done" event sent this way has a null file and
    // no recording or track.
    try {
        events.emit(kProgressEvent, to_json_text(DownloadProgress{.id = p.id, .stage = p.stage, .percent = p.percent}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunelift: the final event of job %s was lost: %s\n", p.id.c_str(), e.what());
    }
}

std::optional<DownloadProgress> parse_progress_line(std::string_view job_id, std::string_view line)
{
    std::string plain(line);
    re2::RE2::GlobalReplace(&plain, ansi_pattern(), "");
    std::string_view rest = trim(plain);
    if (!rest.starts_with("[PROG]")) return std::nullopt;
    rest.remove_prefix(6);

    std::string_view pieces[3];
    for (auto& piece : pieces) {
        const auto bar = rest.find('|');
        // Without a bar, substr takes all that is left and the later pieces stay empty.
        // "[PROG]42.3%|1.2MiB/s|00:10" gives "42.3%", "1.2MiB/s" and "00:10"; text after a third
        // bar is ignored.
        piece = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    const float percent = read_percent(pieces[0]);
    // Speed, eta and message stay empty here. An unreadable percentage such as "N/A%" counts as 0
    // and so reports "downloading".
    if (percent >= 100) return DownloadProgress{.id = std::string(job_id), .stage = "converting", .percent = 100};
    return DownloadProgress{.id = std::string(job_id),
                            .stage = "downloading",
                            .percent = percent,
                            .speed = std::string(trim(pieces[1])),
                            .eta = std::string(trim(pieces[2])),
                            .message = "@m_downloading"};
}

bool is_final_stage(std::string_view stage)
{
    return stage == "done" || stage == "error" || stage == "cancelled";
}

}  // namespace tunelift
