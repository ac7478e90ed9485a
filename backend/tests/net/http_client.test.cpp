#include "net/http_client.hpp"
#include "support/http_server.hpp"
#include "support/sandbox.hpp"

#include <cstdlib>

namespace tunelift {
namespace {
using test::HttpReply;
using test::SeenRequest;

constexpr std::uint64_t kCap = 256 * 1024;

struct BodyCase {
    std::string name;
    HttpReply reply;
    std::string failure;  // how the failure text starts; empty: the whole body arrives
};

// Bodies a client must refuse to hold, or give up on, without ending the process; and the largest
// one it must still take.
TEST(HttpGetBodies, CappedSlowAndWhole)
{
    const std::string too_large = body_too_large_text(kCap);
    const BodyCase cases[] = {
        {.name = "endless body without a length", .reply = {.no_length = true, .endless = true}, .failure = too_large},
        {.name = "huge announced length",
         .reply = {.content_length = std::uint64_t{10} << 30, .endless = true},
         .failure = too_large},
        {.name = "one byte over, announced", .reply = {.body = std::string(kCap + 1, 'b')}, .failure = too_large},
        {.name = "one byte over, chunked", .reply = {.body = std::string(kCap + 1, 'b'), .no_length = true}, .failure = too_large},
        {.name = "a drip below the low-speed limit",
         .reply = {.body = std::string(60, 'd'), .drip_ms = 200},
         .failure = "@net_timeout|Operation too slow"},
        {.name = "the cap exactly, announced", .reply = {.body = std::string(kCap, 'a')}},
        {.name = "the cap exactly, chunked", .reply = {.body = std::string(kCap, 'a'), .no_length = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoopbackHttpServer server([&](const SeenRequest&) { return c.reply; });
        const auto r = test::run_sync([&] {
            return http_get(HttpRequest{.url = server.origin() + "/body",
                                        .timeout = std::chrono::seconds(30),
                                        .max_body = kCap,
                                        .low_speed_time = std::chrono::seconds(1)});
        });
        if (!r) {
            EXPECT_FALSE(c.failure.empty()) << r.error().text;
            EXPECT_TRUE(r.error().text.starts_with(c.failure)) << r.error().text;
        } else {
            EXPECT_TRUE(c.failure.empty()) << "a whole body of " << r->body.size() << " bytes";
            if (c.failure.empty()) {
                EXPECT_TRUE(r->status == 200 && r->body == c.reply.body);
            }
        }
    }
}

// A download has no overall time limit, so the low-speed limit is all that ends a drip.
using HttpDownloadTest = test::Sandbox;

TEST_F(HttpDownloadTest, ADripBelowTheLowSpeedLimitFails)
{
    test::LoopbackHttpServer server([](const SeenRequest&) { return HttpReply{.body = std::string(60, 'd'), .drip_ms = 200}; });
    const auto r = test::run_sync([&] {
        return http_download(HttpRequest{.url = server.origin() + "/file", .low_speed_time = std::chrono::seconds(1)},
                             root / "file", [](std::uint64_t, std::uint64_t) {});
    });
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with("@net_timeout|Operation too slow")) << r.error().text;
}

// An endless answer cannot fill the disk: the download stops at its cap, announced or not.
TEST_F(HttpDownloadTest, AnEndlessOrHugeDownloadStopsAtItsCap)
{
    for (const auto& reply :
         {HttpReply{.no_length = true, .endless = true}, HttpReply{.content_length = std::uint64_t{10} << 30, .endless = true}}) {
        test::LoopbackHttpServer server([&](const SeenRequest&) { return reply; });
        const auto r = test::run_sync([&] {
            return http_download(HttpRequest{.url = server.origin() + "/file", .max_body = kCap}, root / "file",
                                 [](std::uint64_t, std::uint64_t) {});
        });
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, body_too_large_text(kCap));
        EXPECT_LE(std::filesystem::file_size(root / "file"), kCap);
    }
}

// A failure says what kind of failure it is before libcurl's own text, found by libcurl's result
// code and the HTTP status: no connection, no answer in time, nothing at the address, a server fault.
TEST_F(HttpDownloadTest, FailuresCarryTheirKindBeforeTheText)
{
    std::string refused;
    {
        test::LoopbackHttpServer gone([](const SeenRequest&) { return HttpReply{}; });
        refused = gone.origin() + "/file";
    }
    test::LoopbackHttpServer server([](const SeenRequest& r) {
        if (r.target == "/silent") return HttpReply{.never_answer = true};
        return HttpReply{.status = std::atoi(r.target.c_str() + 1), .body = "an error page"};
    });
    const struct {
        std::string url;
        std::string get;       // how http_get's failure starts; empty: a response
        std::string download;  // how http_download's failure starts
    } cases[] = {
        {refused, "@net_offline|", "@net_offline|"},
        {"http://no-such-host.invalid/file", "@net_offline|Could not resolve host: no-such-host.invalid",
         "@net_offline|Could not resolve host: no-such-host.invalid"},
        {server.origin() + "/silent", "@net_timeout|", "@net_timeout|"},
        {server.origin() + "/404", "", "@page_not_found|HTTP 404 Not Found"},
        {server.origin() + "/410", "", "@page_not_found|HTTP 410 Gone"},
        {server.origin() + "/503", "", "@server_error|HTTP 503 Service Unavailable"},
        {server.origin() + "/403", "", "HTTP 403 Forbidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpRequest request{.url = c.url, .timeout = std::chrono::seconds(2), .low_speed_time = std::chrono::seconds(2)};
        const auto got = test::run_sync([&] { return http_get(request); });
        if (c.get.empty()) EXPECT_TRUE(got) << got.error().text;
        else EXPECT_TRUE(!got && got.error().text.starts_with(c.get)) << (got ? "a response" : got.error().text);
        const auto downloaded =
            test::run_sync([&] { return http_download(request, root / "file", [](std::uint64_t, std::uint64_t) {}); });
        EXPECT_TRUE(!downloaded && downloaded.error().text.starts_with(c.download))
            << (downloaded ? "a download" : downloaded.error().text);
    }
    EXPECT_EQ(http_status_failure(500), "@server_error|HTTP 500 Internal Server Error");
    EXPECT_EQ(http_status_failure(429), "HTTP 429 Too Many Requests");
}

}  // namespace
}  // namespace tunelift
