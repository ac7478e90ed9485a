// A release's checksum file as the installer reads it (decoded as UTF-8, as downloaded), looked up
// for each name the tool recipes ask for, and for a name taken from the input's first line.
#include "fuzz_check.hpp"
#include "tools/checksums.hpp"
#include "tools/tool_recipes.hpp"
#include "util/text.hpp"

using namespace tunelift;

namespace {

void check_digest(const std::optional<std::string>& digest, std::string_view sums)
{
    if (!digest) return;
    fuzz::check(digest->size() == 64, "a digest has 64 characters", *digest);
    for (char c : *digest) fuzz::check(!(c >= 'A' && c <= 'Z'), "a digest is lower case", *digest);
    fuzz::check(ascii_lower(sums).find(*digest) != std::string::npos, "a digest is a word of the file", *digest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto raw = fuzz::as_text(data, size);
    std::string_view rest = raw;
    const auto name = fuzz::take_field(rest);
    const std::string sums = decode_utf8_lossy(rest);
    check_digest(expected_digest(sums, name), sums);
    for (std::string_view key : {"ytdlp", "ffmpeg", "deno"}) {
        if (const auto* recipe = tool_recipe(key)) check_digest(expected_digest(sums, recipe->sums_entry), sums);
    }
    // The whole input as the checksum file too: a file of one line "HASH" alone.
    const std::string whole = decode_utf8_lossy(raw);
    check_digest(expected_digest(whole, "yt-dlp"), whole);
    return 0;
}
