#include "wire/download_progress.hpp"

#include "util/json_fields.hpp"
#include "util/json_text.hpp"

#include <boost/json/object.hpp>

#include <cstdio>

namespace tunelift {
namespace {

std::string recording_member(const std::optional<ChosenRecording>& r)
{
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
    return "{\"id\":" + json_string(p.id) + ",\"stage\":" + json_string(to_text(kStageTexts, p.stage)) +
           ",\"percent\":" + json_number(p.percent) + ",\"speed\":" + json_string(p.speed) + ",\"eta\":" + json_string(p.eta) +
           ",\"message\":" + json_string(p.message) + ",\"file\":" + (p.file ? json_string(*p.file) : std::string("null")) +
           recording_member(p.recording) + track_member(p.track) + "}";
}

void emit_progress(EventSink& events, const DownloadProgress& p)
{
    try {
        events.emit(kProgressEvent, to_json_text(p));
        return;
    } catch (const std::exception& e) {
        const std::string stage(to_text(kStageTexts, p.stage));
        std::fprintf(stderr, "tunelift: a %s event of job %s could not be sent: %s\n", stage.c_str(), p.id.c_str(), e.what());
    }
    // A job's final event is its last word: it goes once more, without the texts that may have been
    // the trouble, so that nobody waits for it forever.
    if (!is_final_stage(p.stage)) return;
    try {
        events.emit(kProgressEvent, to_json_text(DownloadProgress{.id = p.id, .stage = p.stage, .percent = p.percent}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunelift: the final event of job %s was lost: %s\n", p.id.c_str(), e.what());
    }
}

bool is_final_stage(Stage stage)
{
    return stage == Stage::done || stage == Stage::error || stage == Stage::cancelled;
}

Result<DownloadProgress> download_progress_from_json(const boost::json::value& v)
{
    const auto* o = v.if_object();
    if (o == nullptr) return fail("expected an object, found " + std::string(json_kind(v)));
    const auto text = [](const boost::json::object& from, std::string_view key) -> Result<std::string> {
        auto read = text_member(from, key);
        if (!read) return record_refusal(read.error());
        return std::move(*read);
    };
    DownloadProgress p;
    auto id = text(*o, "id");
    if (!id) return id.error();
    p.id = std::move(*id);
    auto stage = text(*o, "stage");
    if (!stage) return stage.error();
    const auto known = from_text(kStageTexts, *stage);
    if (!known) return fail("`stage` is no stage: " + *stage);
    p.stage = *known;
    const auto* percent = o->if_contains("percent");
    if (percent == nullptr) return record_refusal(FieldFault("percent", {}));
    if (!percent->is_number())
        return record_refusal(FieldFault("percent", "expected a number, found " + std::string(json_kind(*percent))));
    p.percent = static_cast<float>(percent->to_number<double>());
    for (auto [key, out] : {std::pair{"speed", &p.speed}, std::pair{"eta", &p.eta}, std::pair{"message", &p.message}}) {
        auto t = text(*o, key);
        if (!t) return t.error();
        *out = std::move(*t);
    }
    const auto* file = o->if_contains("file");
    if (file == nullptr) return record_refusal(FieldFault("file", {}));
    if (file->is_string()) p.file = std::string(file->get_string());
    else if (!file->is_null())
        return record_refusal(FieldFault("file", "expected a string or null, found " + std::string(json_kind(*file))));
    if (const auto* r = o->if_contains("recording"); r != nullptr && r->is_object()) {
        auto title = text(r->get_object(), "title"), channel = text(r->get_object(), "channel"), url = text(r->get_object(), "url");
        if (!title || !channel || !url) return fail("`recording` must hold title, channel and url as texts");
        p.recording = ChosenRecording{.title = std::move(*title), .channel = std::move(*channel), .url = std::move(*url)};
    }
    if (const auto* t = o->if_contains("track"); t != nullptr && t->is_object()) {
        auto title = text(t->get_object(), "title"), artist = text(t->get_object(), "artist"),
             thumb = text(t->get_object(), "thumbnail");
        if (!title || !artist || !thumb) return fail("`track` must hold title, artist and thumbnail as texts");
        p.track = SavedTrack{.title = std::move(*title), .artist = std::move(*artist), .thumbnail = std::move(*thumb)};
    }
    return p;
}

}  // namespace tunelift
