// Slow: waits for the checksum request's 20-second limit.
#include "support/http_server.hpp"
#include "support/sandbox.hpp"
#include "tools/installer.hpp"

namespace tunelift {
namespace {

// Discards the progress events, which install_tool needs a sink for but this test does not look
// at.
class NoEvents final : public EventSink {
public:
    void emit(std::string_view, std::string) override {}
};

using InstallerStallTest = test::Sandbox;

TEST_F(InstallerStallTest, AChecksumRequestThatNeverAnswersGivesUpAndRefuses)
{
    test::LoopbackHttpServer releases([](const test::SeenRequest& r) {
        // The program arrives at once and only the other requests hang, so the wait is for the
        // sums.
        if (r.target.ends_with("/yt-dlp_linux")) return test::HttpReply{.body = "#!/bin/sh\necho 1\n"};
        return test::HttpReply{.never_answer = true};
    });
    set_env("TUNELIFT_RELEASES_ORIGIN", releases.origin());
    NoEvents events;
    const auto started = std::chrono::steady_clock::now();
    const auto r = test::run_sync([&] { return install_tool(folders.tools, "ytdlp", events); });
    EXPECT_EQ(r.error().text, "@sha_unavailable");
    // Two full waits of 20 seconds would already reach this bound, so the request may not be
    // repeated after its limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(40));
    EXPECT_FALSE(std::filesystem::exists(folders.tools / "yt-dlp"));
}

}  // namespace
}  // namespace tunelift
