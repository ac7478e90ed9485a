// yt-dlp's progress lines as the progress reader gets them (one decoded, trimmed line of standard
// output), and the event text each gives.
#include "download/progress_line.hpp"
#include "fuzz_check.hpp"
#include "util/text.hpp"

#include <cmath>

using namespace tunelift;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader hands over decoded lines; the raw bytes go in too, for a caller that does not.
    const auto raw = fuzz::as_text(data, size);
    for (const std::string& line : {std::string(raw), decode_utf8_lossy(raw)}) {
        const auto p = parse_progress_line("job-1", line);
        if (!p) continue;
        fuzz::check(p->id == "job-1", "the event carries the job id", p->id);
        fuzz::check(p->stage == Stage::downloading || p->stage == Stage::converting, "a progress line gives an active stage",
                    to_text(kStageTexts, p->stage));
        if (p->stage == Stage::converting) {
            fuzz::check(p->percent == 100 && p->speed.empty() && p->eta.empty() && p->message.empty(),
                        "converting is 100 with nothing else", line);
        } else {
            fuzz::check(!(p->percent >= 100), "below 100 percent while downloading", line);
            fuzz::check(p->message == "@m_downloading", "downloading says @m_downloading", p->message);
            fuzz::check(trim(p->speed) == p->speed && trim(p->eta) == p->eta, "speed and eta are trimmed", line);
        }
        fuzz::check(!p->file, "a progress event has no file");

        // The event text parses, keeps its seven keys, and its percent reads back.
        const auto text = to_json_text(*p);
        const auto v = fuzz::must_parse(text, "a progress event is JSON");
        const auto& o = v.as_object();
        fuzz::check(o.size() == 7, "seven keys", text);
        const auto& percent = o.at("percent");
        fuzz::check(percent.is_number(), "percent is a number", text);
        if (std::isfinite(p->percent)) {
            fuzz::check(static_cast<float>(percent.to_number<double>()) == p->percent, "percent reads back", text);
        }
    }
    return 0;
}
