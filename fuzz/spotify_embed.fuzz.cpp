// Spotify's embed page to read_embed_page: the page as fetched, and its input taken as the
// __NEXT_DATA__ JSON itself so that the fuzzer reaches the entity's fields without building markup.
#include "lookup/spotify_embed.hpp"
#include "fuzz_check.hpp"
#include "lookup/track_info.hpp"
#include "util/text.hpp"

#include <algorithm>

using namespace tunelift;

namespace {

bool clean(std::string_view text)
{
    return decode_utf8_lossy(text) == text &&
           std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void check_page(const EmbedPage& page)
{
    if (!page.entity) return;
    const auto& e = *page.entity;
    fuzz::check(page.data, "an entity comes only with the page's data");
    for (const auto* text : {&e.kind, &e.name, &e.subtitle, &e.id, &e.cover, &e.artists})
        fuzz::check(clean(*text), "texts are UTF-8 without controls", *text);
    fuzz::check(e.year.empty() ||
                    (e.year.size() == 4 && std::all_of(e.year.begin(), e.year.end(), [](char c) { return c >= '0' && c <= '9'; })),
                "a year is four digits", e.year);
    fuzz::check(e.duration <= kLongestDuration, "a duration a recording can have");
    fuzz::check(e.tracks.size() <= e.listed, "no more tracks than listed");
    std::uint32_t before = 0;
    for (const auto& t : e.tracks) {
        fuzz::check(!t.id.empty() && std::all_of(t.id.begin(), t.id.end(),
                                                 [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }),
                    "a track id is letters and digits", t.id);
        fuzz::check(!trim(t.title).empty() && clean(t.title) && clean(t.artists), "a track has a clean title", t.title);
        fuzz::check(t.place > before && t.place <= e.listed, "places rise within the list");
        fuzz::check(t.duration <= kLongestDuration, "a duration a recording can have");
        before = t.place;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::as_text(data, size);
    check_page(read_embed_page(input));
    // The same text as the page's JSON (a "</script>" in it ends the script early, as in a page).
    check_page(read_embed_page("<script id=\"__NEXT_DATA__\" type=\"application/json\">" + std::string(input) + "</script>"));
    return 0;
}
