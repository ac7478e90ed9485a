// Slow: waits for the 20-second request limit.
#include "lookup/spotify_resolver.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"

#include <chrono>

namespace tunelift {
namespace {
using test::HttpReply;
using test::SeenRequest;

using SpotifySilentServerTest = test::Sandbox;

TEST_F(SpotifySilentServerTest, AServerThatNeverAnswersEndsInAFailure)
{
    test::LoopbackHttpServer silent([](const SeenRequest&) { return HttpReply{.never_answer = true}; });
    set_env("TUNELIFT_SPOTIFY_ORIGIN", silent.origin());
    const auto began = std::chrono::steady_clock::now();
    const auto r = test::run_sync([] { return resolve_spotify("https://open.spotify.com/track/t1"); });
    ASSERT_FALSE(r);
    // What the user sees, whatever libcurl's words: a failure to read the page, once the 20-second
    // limit has passed (and not long after: the limit runs on the runtime's own timer).
    EXPECT_TRUE(r.error().text.starts_with("@spotify_read|")) << r.error().text;
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GE(took, std::chrono::seconds(19));
    EXPECT_LT(took, std::chrono::seconds(60));
}

}  // namespace
}  // namespace tunelift
