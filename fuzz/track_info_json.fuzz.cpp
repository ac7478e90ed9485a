// A TrackInfo record as the interface sends it (JSON text), decoded strictly; what decodes is
// written and decoded again to the same record.
#include "fuzz_check.hpp"
#include "wire/track_info.hpp"

#include <boost/json/serialize.hpp>

using namespace tunelift;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    boost::system::error_code ec;
    const auto v = boost::json::parse(fuzz::as_text(data, size), ec);
    if (ec) return 0;
    const auto track = track_info_from_json(v);
    if (!track) {
        fuzz::check(!track.error().text.empty(), "a refusal says why");
        return 0;
    }
    const auto written = boost::json::serialize(to_json(*track));
    const auto again = track_info_from_json(fuzz::must_parse(written, "a written TrackInfo is JSON"));
    fuzz::check(again && *again == *track, "a decoded TrackInfo reads back", written);
    return 0;
}
