#include "download/progress_line.hpp"

#include "util/message_codes.hpp"
#include "util/text.hpp"

#include <charconv>
#include <cmath>

namespace tunelift {
namespace {

// "42.3%", " 100.0 % ", "N/A%": the number, or 0 when there is none.
float read_percent(std::string_view text)
{
    text = trim(text);
    while (text.ends_with('%')) text.remove_suffix(1);
    text = trim(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number; NaN is no percent either.
    if (ec != std::errc() || end != text.data() + text.size() || std::isnan(value)) return 0;
    return value;
}

}  // namespace

std::optional<DownloadProgress> parse_progress_line(std::string_view job_id, std::string_view line)
{
    const std::string plain = without_terminal_codes(line);
    std::string_view rest = trim(plain);
    if (!rest.starts_with("[PROG]")) return std::nullopt;
    rest.remove_prefix(6);

    std::string_view pieces[3];
    for (auto& piece : pieces) {
        const auto bar = rest.find('|');
        piece = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    const float percent = read_percent(pieces[0]);
    if (percent >= 100) return DownloadProgress{.id = std::string(job_id), .stage = Stage::converting, .percent = 100};
    return DownloadProgress{.id = std::string(job_id),
                            .stage = Stage::downloading,
                            .percent = percent,
                            .speed = std::string(trim(pieces[1])),
                            .eta = std::string(trim(pieces[2])),
                            .message = code_text(Code::m_downloading)};
}

}  // namespace tunelift
