// Slow: waits for the 20-second request limit.
#include "lookup/spotify_resolver.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"

namespace tunelift {
namespace {
using test::HttpReply;
using test::SeenRequest;

using SpotifySilentServerTest = test::Sandbox;

TEST_F(SpotifySilentServerTest, AServerThatNeverAnswersEndsInAFailure)
{
    test::LoopbackHttpServer silent([](const SeenRequest&) { return HttpReply{.never_answer = true}; });
    set_env("TUNELIFT_SPOTIFY_ORIGIN", silent.origin());
    const auto r = test::run_sync([] { return resolve_spotify("https://open.spotify.com/track/t1"); });
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with("@spotify_read|Operation timed out after")) << r.error().text;
}

}  // namespace
}  // namespace tunelift
