#pragma once
// DownloadProgress, the payload of every "download-progress" event: the record, its JSON text both
// ways, and sending one.
#include "util/event_sink.hpp"
#include "util/result.hpp"
#include "util/text_table.hpp"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tunelift {

inline constexpr std::string_view kProgressEvent = "download-progress";

// Where a job is: the first three while it runs, the last three end it (see is_final_stage).
enum class Stage { downloading, converting, tagging, done, error, cancelled };
inline constexpr TextOf<Stage> kStageTexts[] = {
    {"downloading", Stage::downloading},
    {"converting", Stage::converting},
    {"tagging", Stage::tagging},
    {"done", Stage::done},
    {"error", Stage::error},
    {"cancelled", Stage::cancelled},
};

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
    Stage stage = Stage::downloading;  // sent as a text of kStageTexts
    float percent = 0;                 // 0 to 100
    std::string speed;                 // as yt-dlp prints it, trimmed; or empty
    std::string eta;
    std::string message;              // a message code, a failure text, or empty
    std::optional<std::string> file;  // only the "done" event carries one
    // Set on the event that reports a Spotify job's choice of recording, and on its "done" event.
    std::optional<ChosenRecording> recording;
    // Only on the "done" event of a job that had metadata (from the request, Spotify or the run).
    std::optional<SavedTrack> track;

    bool operator==(const DownloadProgress&) const = default;
};

// True for the stages that end a job: done, error, cancelled.
[[nodiscard]] bool is_final_stage(Stage stage);

// {"id","stage","percent","speed","eta","message","file"} in this order; percent as the shortest
// decimal that reads back to it, file null unless set; then "recording" ({"title","channel","url"})
// only when set; then "track" ({"title","artist","thumbnail"}) only when set.
[[nodiscard]] std::string to_json_text(const DownloadProgress& p);

// The record from an event's payload as to_json_text writes it: the seven keys required, "file"
// a text or null, "recording" and "track" read when they are objects; a stage that is none of
// kStageTexts, a missing key or one of the wrong kind is refused; other keys are ignored.
[[nodiscard]] Result<DownloadProgress> download_progress_from_json(const boost::json::value& v);

// Broadcasts one event; never blocks the job.
void emit_progress(EventSink& events, const DownloadProgress& p);

}  // namespace tunelift
