#include "cli/messages.hpp"

#include <boost/json/parse.hpp>

namespace tunelift::cli {

extern const char* const kEnglishDictionary;  // generated from ui/i18n/en.json

namespace {

const boost::json::object& dictionary()
{
    // Parsed once, at the first call; C++ makes this initialization safe between threads.
    static const boost::json::value parsed = boost::json::parse(kEnglishDictionary);
    return parsed.as_object();
}

std::string render_in(const boost::json::object& sentences, std::string_view key, std::string_view detail)
{
    const auto* text = sentences.if_contains(key);
    if (text == nullptr || !text->is_string()) return std::string(detail);
    std::string out(text->get_string());
    if (auto at = out.find("{d}"); at != std::string::npos) out.replace(at, 3, detail);
    return out;
}

}  // namespace

std::string render_text(std::string_view key, std::string_view detail)
{
    return render_in(dictionary(), key, detail);
}

MessageParts render_parts(std::string_view message)
{
    return render_parts(message, dictionary());
}

MessageParts render_parts(std::string_view message, const boost::json::object& sentences)
{
    if (!message.starts_with('@')) return {.text = std::string(message)};
    const auto bar = message.find('|');
    const std::string code(message.substr(1, bar == std::string_view::npos ? std::string_view::npos : bar - 1));
    const std::string_view rest = bar == std::string_view::npos ? std::string_view() : message.substr(bar + 1);
    const auto* sentence = sentences.if_contains("e." + code);
    if (sentence == nullptr || !sentence->is_string()) return {.text = std::string(rest.empty() ? std::string_view(code) : rest)};
    const bool hole = sentence->get_string().find("{d}") != boost::json::string::npos;
    if (rest.starts_with('@')) {
        auto inner = render_parts(rest, sentences);
        if (!hole) return {.text = std::string(sentence->get_string()), .detail = inner.detail.empty() ? inner.text : inner.detail};
        return {.text = render_in(sentences, "e." + code, inner.text), .detail = std::move(inner.detail)};
    }
    if (!hole) return {.text = std::string(sentence->get_string()), .detail = std::string(rest)};
    return {.text = render_in(sentences, "e." + code, rest)};
}

std::string render_message(std::string_view message)
{
    return render_parts(message).text;
}

}  // namespace tunelift::cli
