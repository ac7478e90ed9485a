// yt-dlp's standard output for `-J`, as parse_json_answer reads it (NaN, Infinity and lone
// surrogates included), and the TrackInfo of every answer that parses, for each source.
#include "fuzz_check.hpp"
#include "lookup/track_info.hpp"
#include "tools/ytdlp_json.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

using namespace tunelift;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::as_text(data, size);
    const auto answer = parse_json_answer(text);
    // The rewriting before the reader (NaN and Infinity, lone surrogates) changes only what the
    // reader would refuse: an answer it takes as written reads the same.
    boost::system::error_code ec;
    const auto as_written = boost::json::parse(text, ec);
    if (!ec) fuzz::check(answer && *answer == as_written, "a valid answer is read as written", text);
    if (!answer) {
        fuzz::check(answer.error().text.find(" at line ") != std::string::npos, "a refusal names the place", answer.error().text);
        return 0;
    }
    for (const auto& [name, source] : tunelift::kSourceTexts) {
        const auto track = track_info_from_ytdlp(source, "https://example.com/v", *answer);
        const auto written = boost::json::serialize(to_json(track));
        const auto again = track_info_from_json(fuzz::must_parse(written, "a TrackInfo from yt-dlp is JSON"));
        fuzz::check(again && *again == track, "a TrackInfo from yt-dlp reads back", written);
    }
    return 0;
}
