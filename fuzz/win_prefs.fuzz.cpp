// window.json as the window reads it at start: any text gives a record, and the record's own
// text reads back to it.
#include "desktop/win_prefs.hpp"
#include "fuzz_check.hpp"

#include <cmath>

using namespace tunelift;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::as_text(data, size);
    const WinPrefs prefs = parse_win_prefs(text);
    const std::string written = win_prefs_text(prefs);
    fuzz::must_parse(written, "window.json as written is JSON");
    fuzz::check(!written.ends_with('\n'), "no line break at the end", written);
    if (std::isfinite(prefs.width) && std::isfinite(prefs.height)) {
        // Boost.JSON 1.81 reads long numbers to within an ulp or so, not always to the nearest
        // double, so a size as absurd as 3e63 may move by that much; everything else is exact.
        const WinPrefs again = parse_win_prefs(written);
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-15 * std::abs(a); };
        fuzz::check(again.mode == prefs.mode && again.maximized == prefs.maximized && near(again.width, prefs.width) &&
                        near(again.height, prefs.height),
                    "the written record reads back", written);
    }
    return 0;
}
