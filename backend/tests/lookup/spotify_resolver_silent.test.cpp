// Slow: waits for the request limits (four of 10 s).
#include "lookup/spotify_resolver.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"

#include <chrono>
#include <cstdio>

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
    // What the user sees: a failure to read the page, whose reason is the last page attempt's own
    // time-out (libcurl's words, with its whole limit), not a millisecond left over by the first.
    EXPECT_TRUE(r.error().text.starts_with("@spotify_read|")) << r.error().text;
    unsigned waited_ms = 0;
    EXPECT_EQ(
        std::sscanf(r.error().text.c_str(), "@spotify_read|@net_timeout|Operation timed out after %u milliseconds", &waited_ms), 1)
        << r.error().text;
    EXPECT_GE(waited_ms, 9000u) << r.error().text;
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GE(took, std::chrono::seconds(29));
    EXPECT_LT(took, std::chrono::seconds(90));
}

}  // namespace
}  // namespace tunelift
