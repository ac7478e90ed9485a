#include "cli/messages.hpp"

#include <boost/json/parse.hpp>

namespace tunelift::cli {

extern const char* const kEnglishDictionary;  // generated from ui/i18n/en.json

namespace {

const boost::json::object& dictionary()
{
    static const boost::json::value parsed = boost::json::parse(kEnglishDictionary);
    return parsed.as_object();
}

}  // namespace

std::string render_text(std::string_view key, std::string_view detail)
{
    const auto* text = dictionary().if_contains(key);
    if (text == nullptr || !text->is_string()) return std::string(detail);
    std::string out(text->get_string());
    if (auto at = out.find("{d}"); at != std::string::npos) out.replace(at, 3, detail);
    return out;
}

std::string render_message(std::string_view message)
{
    if (!message.starts_with('@')) return std::string(message);
    const auto bar = message.find('|');
    const std::string code(message.substr(1, bar == std::string_view::npos ? std::string_view::npos : bar - 1));
    const std::string detail(bar == std::string_view::npos ? std::string_view() : message.substr(bar + 1));
    if (!dictionary().contains("e." + code)) return detail.empty() ? code : detail;
    return render_text("e." + code, detail);
}

}  // namespace tunelift::cli
