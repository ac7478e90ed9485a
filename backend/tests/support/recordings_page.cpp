#include "support/recordings_page.hpp"

#include "proc/run_tool.hpp"
#include "support/sandbox.hpp"

#include <gtest/gtest.h>

namespace tunelift::test {
namespace {

struct Recording {
    const char* name;
    const char* type;
    const char* codec;
};
constexpr Recording kRecordings[] = {
    {"one.mp3", "audio/mpeg", "libmp3lame"}, {"two.wav", "audio/wav", "pcm_s16le"}, {"three.ogg", "audio/ogg", "libvorbis"}};

}  // namespace

RecordingsPage::RecordingsPage(const std::filesystem::path& dir) : dir_(dir)
{
    std::filesystem::create_directories(dir_);
    for (std::size_t i = 0; i < std::size(kRecordings); ++i) {
        auto cmd = tool_command({}, "ffmpeg");
        cmd.args = {"-y",
                    "-v",
                    "error",
                    "-f",
                    "lavfi",
                    "-i",
                    "sine=frequency=" + std::to_string(440 + 110 * i) + ":duration=" + std::to_string(kSeconds[i]),
                    "-c:a",
                    kRecordings[i].codec,
                    (dir_ / kRecordings[i].name).string()};
        const auto ran = run_sync([&] { return run_tool(cmd); });
        EXPECT_TRUE(ran && ran->status.success()) << (ran ? ran->err : ran.error().text);
    }
    server_ = std::make_unique<LoopbackHttpServer>([this](const SeenRequest& r) -> HttpReply {
        if (r.target == "/album.html" || r.target == "/Best%20Of.html") {
            std::string body = "<!doctype html><html><head><title>Album</title></head><body>\n";
            for (const auto& rec : kRecordings) body += "<video src=\"/" + std::string(rec.name) + "\" controls></video>\n";
            return {.body = body + "</body></html>", .headers = {{"Content-Type", "text/html"}}};
        }
        for (const auto& rec : kRecordings) {
            if (r.target == "/" + std::string(rec.name))
                return {.body = read_file(dir_ / rec.name), .headers = {{"Content-Type", rec.type}}};
        }
        return {.status = 404};
    });
}

std::string RecordingsPage::link() const
{
    return server_->origin() + "/album.html";
}

std::string RecordingsPage::link_with_space() const
{
    return server_->origin() + "/Best%20Of.html";
}

std::vector<std::string> RecordingsPage::recording_links() const
{
    std::vector<std::string> links;
    for (const auto& rec : kRecordings) links.push_back(server_->origin() + "/" + rec.name);
    return links;
}

}  // namespace tunelift::test
