#include "tools/update_check.hpp"

#include "net/http_client.hpp"
#include "tools/tool_recipes.hpp"
#include "tools/tool_status.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/parse.hpp>

namespace tunelift {
namespace {

HttpRequest latest_release_request()
{
    return HttpRequest{.url = api_origin() + "/repos/yt-dlp/yt-dlp/releases/latest",
                       .user_agent = "tunelift",
                       .timeout = std::chrono::seconds(15)};
}

}  // namespace

bool is_outdated(std::string_view current, std::string_view latest)
{
    // Byte order equals date order only while the parts are zero-padded: "2025.01.15" sorts before
    // "2025.02.01", but "2025.9.1" would sort after "2025.10.1".
    return !latest.empty() && current < latest;  // string_view compares byte by byte
}

boost::asio::awaitable<Result<UpdateInfo>> check_ytdlp_update(std::filesystem::path tools_dir)
{
    auto current = co_await probe_version(std::move(tools_dir), "yt-dlp", "--version");
    if (!current) co_return fail(Code::ytdlp_run, "yt-dlp");

    auto response = co_await http_get(latest_release_request());
    if (!response) co_return fail(Code::update_check, response.error().text);
    if (response->status >= 400 && response->status <= 599)
        co_return fail(Code::update_check, http_status_failure(response->status));
    boost::system::error_code ec;
    const auto answer = boost::json::parse(response->body, ec);
    if (ec) co_return fail(Code::update_check, ec.message());

    UpdateInfo info{.current = *current, .latest = std::string(trim(text_or_empty(answer, "tag_name")))};
    info.outdated = is_outdated(info.current, info.latest);
    co_return info;
}

}  // namespace tunelift
