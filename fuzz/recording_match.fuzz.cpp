// A Spotify track and yt-dlp's listings of its searches, as the recording search reads them: the
// first line is the track's title, the second its artist, the third its duration in seconds, the
// rest a listing answer (JSON). Folding is idempotent and gives plain ASCII, similarities stay in
// [0, 1], the verdict names only candidates that exist (a lookup never a full one, at most
// kMaxLookups), and the ID3v1 form of any text is Latin-1 within its width.
#include "lookup/recording_match.hpp"
#include "download/id3v1.hpp"
#include "fuzz_check.hpp"
#include "lookup/text_match.hpp"

#include <boost/json/parse.hpp>

#include <charconv>

using namespace tunelift;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto rest = fuzz::as_text(data, size);
    TrackInfo track{.source = "spotify"};
    track.title = std::string(fuzz::take_field(rest));
    track.artist = std::string(fuzz::take_field(rest));
    const auto seconds = fuzz::take_field(rest);
    std::from_chars(seconds.data(), seconds.data() + seconds.size(), track.duration);

    for (const auto& text : {track.title, track.artist}) {
        const auto folded = fold_text(text);
        fuzz::check(fold_text(folded) == folded, "folding twice changes nothing", text);
        for (const unsigned char c : folded) fuzz::check(c < 0x80 && c >= 0x20, "folded text is printable ASCII", folded);
        const double same = similarity(folded, folded);
        fuzz::check(folded.empty() ? same == 0.0 : same == 1.0, "a text is like itself", folded);
        const double t = title_similarity(track.title, text, {fold_text(track.artist)});
        fuzz::check(t >= 0.0 && t <= 1.0, "a title similarity lies in [0, 1]", text);
        for (const std::size_t width : {4u, 30u}) {
            const auto field = id3v1_text(text, width);
            fuzz::check(field.size() <= width, "an ID3v1 field keeps its width", field);
            for (const unsigned char c : field) fuzz::check(c >= 0x20, "an ID3v1 field holds no controls", field);
        }
    }

    boost::system::error_code ec;
    const auto answer = boost::json::parse(rest, ec);
    if (ec) return 0;
    const auto candidates = merge_listings(recordings_of_listing(answer, true), recordings_of_listing(answer, false));
    const auto verdict = judge_recordings(track, candidates);
    if (const auto* chosen = std::get_if<Chosen>(&verdict)) {
        fuzz::check(chosen->index < candidates.size(), "the chosen candidate exists", std::to_string(chosen->index));
    } else if (const auto* lookup = std::get_if<LookUp>(&verdict)) {
        fuzz::check(lookup->indexes.size() <= kMaxLookups, "at most kMaxLookups lookups", std::to_string(lookup->indexes.size()));
        for (const auto i : lookup->indexes) {
            fuzz::check(i < candidates.size() && !candidates[i].full, "a lookup names a flat candidate", std::to_string(i));
        }
    }
    return 0;
}
