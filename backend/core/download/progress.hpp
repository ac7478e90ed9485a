#pragma once
// DownloadProgress, the payload of every "download-progress" event, and yt-dlp's progress lines.
#include "util/event_sink.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

inline constexpr std::string_view kProgressEvent = "download-progress";

// The recording a Spotify job took from YouTube.
struct ChosenRecording {
    std::string title;
    std::string channel;
    std::string url;  // its watch link
    bool operator==(const ChosenRecording&) const = default;
};

// The track a finished job saved, as its metadata gives it: what the queue row and the history
// entry show for a link queued without track info, instead of the file's name.
struct SavedTrack {
    std::string title;
    std::string artist;
    std::string thumbnail;  // a picture's link, or empty
    bool operator==(const SavedTrack&) const = default;
};

struct DownloadProgress {
    std::string id;
    std::string stage;  // "downloading", "converting", "tagging", "done", "error", "cancelled"
    float percent = 0;  // 0 to 100
    std::string speed;  // as yt-dlp prints it, trimmed; or empty
    std::string eta;
    std::string message;              // a message code, a failure text, or empty
    std::optional<std::string> file;  // only the "done" event carries one
    // Set on the event that reports a Spotify job's choice of recording, and on its "done" event.
    std::optional<ChosenRecording> recording;
    // Only on the "done" event of a job that had metadata (from the request, Spotify or the run).
    std::optional<SavedTrack> track;

    bool operator==(const DownloadProgress&) const = default;
};

// True for the stages that end a job: "done", "error", "cancelled".
[[nodiscard]] bool is_final_stage(std::string_view stage);

// {"id","stage","percent","speed","eta","message","file"} in this order; percent as the shortest
// decimal that reads back to it, file null unless set; then "recording" ({"title","channel","url"})
// only when set; then "track" ({"title","artist","thumbnail"}) only when set.
[[nodiscard]] std::string to_json_text(const DownloadProgress& p);

// Broadcasts one event; never blocks the job.
void emit_progress(EventSink& events, const DownloadProgress& p);

// One line of yt-dlp's progress template ("[PROG]<percent>|<speed>|<eta>", colour codes allowed)
// as the event it gives for job `id`: "downloading" below 100 percent, "converting" at 100 or more.
// nullopt for any other line.
[[nodiscard]] std::optional<DownloadProgress> parse_progress_line(std::string_view job_id, std::string_view line);

}  // namespace tunelift
