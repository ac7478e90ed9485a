#include "wire/download_progress.hpp"

#include "download/progress_line.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tunelift {
namespace {

TEST(ProgressPayload, SevenKeysInOrderWithTheShortestPercent)
{
    EXPECT_EQ(
        to_json_text(*parse_progress_line("a\"b", "[PROG]42.3%|1MiB/s|00:07")),
        R"({"id":"a\"b","stage":"downloading","percent":42.3,"speed":"1MiB/s","eta":"00:07","message":"@m_downloading","file":null})");
    EXPECT_EQ(to_json_text(DownloadProgress{.id = "j", .stage = Stage::done, .percent = 100, .file = "/m/A - B.mp3"}),
              R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":"/m/A - B.mp3"})");
}

// "recording" and "track" come after the seven keys, each only when set, so that every other event
// reads as before.
TEST(ProgressPayload, RecordingAndTrackFollowOnlyWhenSet)
{
    const DownloadProgress done{.id = "j",
                                .stage = Stage::done,
                                .percent = 100,
                                .file = "/m/A.mp3",
                                .recording = ChosenRecording{.title = "V", .channel = "C", .url = "https://y/w"},
                                .track = SavedTrack{.title = "Dawn \"live\"", .artist = "Band", .thumbnail = "https://i/x.jpg"}};
    EXPECT_EQ(to_json_text(done), R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":"/m/A.mp3",)"
                                  R"("recording":{"title":"V","channel":"C","url":"https://y/w"},)"
                                  R"("track":{"title":"Dawn \"live\"","artist":"Band","thumbnail":"https://i/x.jpg"}})");
    auto without_recording = done;
    without_recording.recording.reset();
    EXPECT_EQ(to_json_text(without_recording),
              R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":"/m/A.mp3",)"
              R"("track":{"title":"Dawn \"live\"","artist":"Band","thumbnail":"https://i/x.jpg"}})");
}

// A sink that refuses what it cannot carry, as the command line's did with a path that was not UTF-8.
class PickySink final : public EventSink {
public:
    void emit(std::string_view, std::string payload) override
    {
        if (payload.find("/refused") != std::string::npos) throw std::runtime_error("cannot carry this");
        sent.push_back(std::move(payload));
    }
    std::vector<std::string> sent;
};

// No failure in sending may lose a job's final event; a progress event may go missing.
TEST(ProgressPayload, AFinalEventThatCannotBeSentGoesOnceMoreWithoutItsTexts)
{
    PickySink sink;
    emit_progress(sink, DownloadProgress{.id = "j", .stage = Stage::downloading, .message = "/refused"});
    emit_progress(sink, DownloadProgress{.id = "j", .stage = Stage::done, .percent = 100, .file = "/refused/A.mp3"});
    EXPECT_EQ(sink.sent, (std::vector<std::string>{
                             R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":null})"}));
    // And text that is not UTF-8 is written as valid JSON in the first place.
    EXPECT_EQ(
        to_json_text(DownloadProgress{.id = "j", .stage = Stage::done, .file = "/T\xe9l/A.mp3"}),
        "{\"id\":\"j\",\"stage\":\"done\",\"percent\":0,\"speed\":\"\",\"eta\":\"\",\"message\":\"\",\"file\":\"/T\xEF\xBF\xBDl/A.mp3\"}");
}

// What the terminal reads back is what was written, for every stage and each optional member.
TEST(ProgressPayload, ReadsBackWhatItWrote)
{
    const ChosenRecording chosen{.title = "V", .channel = "C", .url = "https://y/w"};
    const SavedTrack saved{.title = "T", .artist = "A", .thumbnail = ""};
    for (const auto& [text, stage] : kStageTexts) {
        const DownloadProgress p{.id = "j",
                                 .stage = stage,
                                 .percent = 42.5f,
                                 .speed = "1MiB/s",
                                 .eta = "00:07",
                                 .message = "@m_tagging",
                                 .file = "/m/A.mp3",
                                 .recording = chosen,
                                 .track = saved};
        EXPECT_EQ(*download_progress_from_json(boost::json::parse(to_json_text(p))), p) << text;
    }
    const DownloadProgress bare{.id = "j", .stage = Stage::converting, .percent = 100};
    EXPECT_EQ(*download_progress_from_json(boost::json::parse(to_json_text(bare))), bare);
}

TEST(ProgressPayload, RefusesAPayloadThatIsNotOne)
{
    constexpr const char* kRefused[] = {
        R"({"id":"j","stage":"waiting","percent":0,"speed":"","eta":"","message":"","file":null})",
        R"({"id":"j","stage":"done","percent":"0","speed":"","eta":"","message":"","file":null})",
        R"({"id":"j","stage":"done","percent":0,"speed":"","eta":"","message":""})",
        R"({"stage":"done","percent":0,"speed":"","eta":"","message":"","file":null})",
        R"({"id":"j","stage":"done","percent":0,"speed":"","eta":"","message":"","file":null,"recording":{"title":"V"}})",
        R"([])",
    };
    for (const auto* text : kRefused) EXPECT_FALSE(download_progress_from_json(boost::json::parse(text))) << text;
}

}  // namespace
}  // namespace tunelift
