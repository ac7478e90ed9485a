/*
 * Checks both ends of a progress event: reading a "[PROG]" line of the tool into a
 * DownloadProgress, and writing that struct as JSON for an event sink. A table of lines covers the
 * parser, including colour codes, missing fields and percentages that are no number. The payload
 * tests compare whole JSON texts, so the order of keys, the escaping and the form of numbers are
 * all fixed by them. The last test sends through a sink that throws, to see which events still
 * arrive.
 */
#include "download/progress.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

struct ProgressCase {
    const char* line;
    const char* stage;  // nullptr: no event
    float percent = 0;
    const char* speed = "";
    const char* eta = "";
};

// After the tag come percent, speed and eta, parted by bars; a fourth field is dropped, and
// missing ones stay empty, as in "[PROG]55%". "N/A" and "nan" count as 0. 250 is cut to 100, and
// at 100 the stage turns to "converting" with speed and eta blank. The tag is matched in lower and
// upper case as written, so "[prog]" gives no event.
constexpr ProgressCase kCases[] = {
    {.line = "[PROG]  42.3%|  1.52MiB/s|00:07", .stage = "downloading", .percent = 42.3f, .speed = "1.52MiB/s", .eta = "00:07"},
    {.line = "[PROG]100.0%|  3.40MiB/s|00:00", .stage = "converting", .percent = 100},
    {.line = "[PROG]N/A%|x|y", .stage = "downloading", .percent = 0, .speed = "x", .eta = "y"},
    {.line = "[PROG]55%", .stage = "downloading", .percent = 55},
    {.line = "[PROG] 7.5 %% |a|b|c", .stage = "downloading", .percent = 7.5f, .speed = "a", .eta = "b"},
    {.line = "\x1b[0;94m[PROG]\x1b[0m \x1b[0;32m 12.0%\x1b[0m|\x1b[0;32m1KiB/s\x1b[0m|00:01", .stage = "downloading",
     .percent = 12, .speed = "1KiB/s", .eta = "00:01"},
    {.line = "[PROG]nan%|s|e", .stage = "downloading", .percent = 0, .speed = "s", .eta = "e"},
    {.line = "[PROG]250%|s|e", .stage = "converting", .percent = 100},
    {.line = "[download] 42.3% of 3MiB", .stage = nullptr},
    {.line = "[prog]42%|a|b", .stage = nullptr},
    {.line = "", .stage = nullptr},
};

TEST(ProgressLine, Cases)
{
    for (const auto& c : kCases) {
        const auto p = parse_progress_line("job-1", c.line);
        // Has to come first: the checks below read through p and build a string from c.stage, and
        // neither may be null there.
        if (c.stage == nullptr) {
            EXPECT_FALSE(p) << c.line;
            continue;
        }
        ASSERT_TRUE(p) << c.line;
        EXPECT_EQ(p->stage, c.stage) << c.line;
        // Compared without a tolerance, so the parser has to yield the very value that the literal
        // has, such as 42.3f.
        EXPECT_EQ(p->percent, c.percent) << c.line;
        EXPECT_EQ(p->speed, c.speed) << c.line;
        EXPECT_EQ(p->eta, c.eta) << c.line;
        EXPECT_EQ(p->message, std::string(c.stage) == "downloading" ? "@m_downloading" : "") << c.line;
    }
}

TEST(ProgressPayload, SevenKeysInOrderWithTheShortestPercent)
{
    // As a float, 42.3 is really about 42.2999992; the payload has to carry the shortest text,
    // "42.3". The quote in the id has to be escaped, and a file that is not set is written as
    // null, not left out.
    EXPECT_EQ(to_json_text(*parse_progress_line("a\"b", "[PROG]42.3%|1MiB/s|00:07")),
              R"({"id":"a\"b","stage":"downloading","percent":42.3,"speed":"1MiB/s","eta":"00:07","message":"@m_downloading","file":null})");
    EXPECT_EQ(to_json_text(DownloadProgress{.id = "j", .stage = "done", .percent = 100, .file = "/m/A - B.mp3"}),
              R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":"/m/A - B.mp3"})");
}

// "recording" and "track" come after the seven keys, each only when set, so that every other event
// reads as before.
TEST(ProgressPayload, RecordingAndTrackFollowOnlyWhenSet)
{
    const DownloadProgress done{.id = "j", .stage = "done", .percent = 100, .file = "/m/A.mp3",
                                .recording = ChosenRecording{.title = "V", .channel = "C", .url = "https://y/w"},
                                .track = SavedTrack{.title = "Dawn \"live\"", .artist = "Band", .thumbnail = "https://i/x.jpg"}};
    EXPECT_EQ(to_json_text(done),
              R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":"/m/A.mp3",)"
              R"("recording":{"title":"V","channel":"C","url":"https://y/w"},)"
              R"("track":{"title":"Dawn \"live\"","artist":"Band","thumbnail":"https://i/x.jpg"}})");
    // Without the recording, "track" follows "file" directly; no null stands in its place.
    auto without_recording = done;
    without_recording.recording.reset();
    EXPECT_EQ(to_json_text(without_recording),
              R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":"/m/A.mp3",)"
              R"("track":{"title":"Dawn \"live\"","artist":"Band","thumbnail":"https://i/x.jpg"}})");
}

// A sink that refuses what it cannot carry, as the command line's did with a path that was not UTF-8.
class PickySink final : public EventSink {
public:
    // Throws before storing, so sent holds only the payloads that got through.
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
    emit_progress(sink, DownloadProgress{.id = "j", .stage = "downloading", .message = "/refused"});
    emit_progress(sink, DownloadProgress{.id = "j", .stage = "done", .percent = 100, .file = "/refused/A.mp3"});
    // One payload in all: the refused "downloading" event is gone, and its exception did not reach
    // the caller. The "done" event was refused for its path and came again with file null, keeping
    // id, stage and percent.
    EXPECT_EQ(sink.sent, (std::vector<std::string>{
                             R"({"id":"j","stage":"done","percent":100,"speed":"","eta":"","message":"","file":null})"}));
    // And text that is not UTF-8 is written as valid JSON in the first place.
    EXPECT_EQ(to_json_text(DownloadProgress{.id = "j", .stage = "done", .file = "/T\xe9l/A.mp3"}),
              "{\"id\":\"j\",\"stage\":\"done\",\"percent\":0,\"speed\":\"\",\"eta\":\"\",\"message\":\"\",\"file\":\"/T\xEF\xBF\xBDl/A.mp3\"}");
}

}  // namespace
}  // namespace tunelift
