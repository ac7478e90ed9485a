#include "lookup/lyrics.hpp"

#include "net/http_client.hpp"
#include "util/app_info.hpp"
#include "util/json_fields.hpp"
#include "util/text.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tunelift {
namespace {

// An answer with lyrics is a few kilobytes; a search lists at most twenty of them.
constexpr std::uint64_t kMaxAnswerBytes = 2 * 1024 * 1024;
// LRCLIB finds a track by its duration within this much; a record further off is another recording.
constexpr double kDurationSlack = 2.0;

// LRCLIB asks its clients to name themselves, their version and their home page.
std::string lrclib_agent()
{
    return std::string(kProductName) + "/" + std::string(kVersion) + " (" + std::string(kHomePage) + ")";
}

// Built outside the coroutine: g++ 12 cannot keep string-literal arrays in a coroutine frame.
HttpRequest lrclib_request(std::string url, std::chrono::milliseconds limit)
{
    return HttpRequest{.url = std::move(url), .user_agent = lrclib_agent(), .timeout = limit, .max_body = kMaxAnswerBytes};
}

void add_param(std::string& url, std::string_view key, std::string_view value)
{
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += key;
    url += '=';
    url += percent_encode(value);
}

std::string get_url(const LyricsQuery& q)
{
    std::string url = lrclib_origin() + "/api/get";
    add_param(url, "artist_name", q.artist);
    add_param(url, "track_name", q.title);
    if (!q.album.empty()) add_param(url, "album_name", q.album);
    if (q.duration > 0) add_param(url, "duration", std::to_string(q.duration));
    return url;
}

std::string search_url(const LyricsQuery& q)
{
    std::string url = lrclib_origin() + "/api/search";
    add_param(url, "track_name", q.title);
    add_param(url, "artist_name", q.artist);
    return url;
}

// Lyrics as they came, decoded, each line (CR LF endings too) without control characters, joined
// with line feeds.
std::string clean_lines(std::string_view text)
{
    const std::string decoded = decode_utf8_lossy(text);
    std::string out;
    for (std::size_t start = 0; start <= decoded.size();) {
        const auto end = std::min(decoded.find('\n', start), decoded.size());
        auto line = std::string_view(decoded).substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (start > 0) out += '\n';
        out += without_controls(line);
        start = end + 1;
    }
    return out;
}

std::optional<std::string> text_of(const boost::json::object& o, std::string_view key)
{
    const auto* v = o.if_contains(key);
    if (v == nullptr || !v->is_string() || trim(v->get_string()).empty()) return std::nullopt;
    return std::string(v->get_string());
}

// Digits only, as a number; nullopt for an empty or non-digit text.
std::optional<std::uint32_t> digits(std::string_view text)
{
    if (text.empty() || text.size() > 6) return std::nullopt;
    std::uint32_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return n;
}

// "mm:ss", "mm:ss.x", "mm:ss.xx" or "mm:ss.xxx" (a colon may stand for the point) in milliseconds.
std::optional<std::uint32_t> time_tag(std::string_view tag)
{
    const auto colon = tag.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto minutes = digits(tag.substr(0, colon));
    auto rest = tag.substr(colon + 1);
    const auto point = rest.find_first_of(".:");
    const auto seconds = digits(rest.substr(0, point));
    if (!minutes || !seconds || *seconds > 59) return std::nullopt;
    std::uint32_t fraction_ms = 0;
    if (point != std::string_view::npos) {
        const auto fraction = rest.substr(point + 1);
        const auto f = digits(fraction);
        if (!f || fraction.size() > 3) return std::nullopt;
        fraction_ms = fraction.size() == 1 ? *f * 100 : fraction.size() == 2 ? *f * 10 : *f;
    }
    return (*minutes * 60 + *seconds) * 1000 + fraction_ms;
}

std::string no_json_text(const boost::system::error_code& ec)
{
    return "LRCLIB's answer is no JSON (" + ec.message() + ")";
}

}  // namespace

std::string lrclib_origin()
{
    const char* v = std::getenv("TUNELIFT_LRCLIB_ORIGIN");
    return (v != nullptr && *v != '\0') ? std::string(v) : std::string(kLrclibOrigin);
}

std::vector<SyncedLine> lrc_lines(std::string_view lrc)
{
    std::vector<SyncedLine> lines;
    for (std::size_t start = 0; start < lrc.size();) {
        const auto end = std::min(lrc.find('\n', start), lrc.size());
        auto line = trim(lrc.substr(start, end - start));
        start = end + 1;
        std::vector<std::uint32_t> times;
        while (line.starts_with('[')) {
            const auto close = line.find(']');
            if (close == std::string_view::npos) break;
            const auto ms = time_tag(line.substr(1, close - 1));
            if (!ms) break;  // a metadata tag, or text that starts with a bracket
            times.push_back(*ms);
            line = trim(line.substr(close + 1));
        }
        for (const auto ms : times) lines.push_back({.ms = ms, .text = std::string(line)});
    }
    std::ranges::stable_sort(lines, {}, &SyncedLine::ms);
    return lines;
}

LyricsAnswer read_lyrics_record(const boost::json::value& record, std::uint64_t duration)
{
    const auto* o = record.if_object();
    if (o == nullptr) return {};
    if (const auto seconds = number_field(record, "duration"); seconds && duration > 0) {
        if (std::abs(*seconds - static_cast<double>(duration)) > kDurationSlack) return {};
    }
    LyricsAnswer answer{.fits = true};
    if (const auto* instrumental = o->if_contains("instrumental");
        instrumental && instrumental->is_bool() && instrumental->get_bool())
        return answer;
    // Synced lyrics that hold no timed line are no better than the plain ones, where there are some.
    const auto synced = text_of(*o, "syncedLyrics");
    auto lines = synced ? lrc_lines(clean_lines(*synced)) : std::vector<SyncedLine>();
    const auto plain = text_of(*o, "plainLyrics");
    if (synced && (!lines.empty() || !plain)) answer.lyrics = Lyrics{.text = clean_lines(*synced), .synced = std::move(lines)};
    else if (plain) answer.lyrics = Lyrics{.text = clean_lines(*plain)};
    return answer;
}

boost::asio::awaitable<Result<std::optional<Lyrics>>> fetch_lyrics(LyricsQuery query, std::chrono::milliseconds limit)
{
    // The track by its names and duration.
    auto got = co_await http_get(lrclib_request(get_url(query), limit));
    if (!got) co_return got.error();
    if (got->status != 404) {
        if (got->status < 200 || got->status > 299) co_return fail(http_status_failure(got->status));
        boost::system::error_code ec;
        const auto record = boost::json::parse(got->body, ec);
        if (ec) co_return fail(no_json_text(ec));
        auto answer = read_lyrics_record(record, query.duration);
        if (answer.fits) co_return std::move(answer.lyrics);
    }

    // Else the search's first result that fits.
    auto found = co_await http_get(lrclib_request(search_url(query), limit));
    if (!found) co_return found.error();
    if (found->status == 404) co_return std::nullopt;
    if (found->status < 200 || found->status > 299) co_return fail(http_status_failure(found->status));
    boost::system::error_code ec;
    const auto results = boost::json::parse(found->body, ec);
    if (ec) co_return fail(no_json_text(ec));
    if (const auto* list = results.if_array()) {
        for (const auto& record : *list) {
            auto answer = read_lyrics_record(record, query.duration);
            if (answer.fits) co_return std::move(answer.lyrics);
        }
    }
    co_return std::nullopt;
}

}  // namespace tunelift
