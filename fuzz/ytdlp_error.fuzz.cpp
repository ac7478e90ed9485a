// yt-dlp's standard error as the error collector returns it (decoded lines joined by line feeds),
// summarised into the one text the user sees.
#include "fuzz_check.hpp"
#include "tools/ytdlp_failure.hpp"
#include "util/json_text.hpp"
#include "util/text.hpp"

using namespace tunelift;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto raw = fuzz::as_text(data, size);
    for (const std::string& output : {std::string(raw), decode_utf8_lossy(raw)}) {
        const auto summary = summarize_ytdlp_error(output);
        fuzz::check(!summary.empty(), "a summary is never empty", output);
        // It travels to the interface inside a reply or a final event.
        fuzz::must_parse(json_string(summary), "a summary is a JSON text");
    }
    return 0;
}
