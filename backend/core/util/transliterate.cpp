#include "util/transliterate.hpp"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace tunelift {

std::string transliterate(std::string_view id, std::string_view text)
{
    // Building a transform parses its rules (milliseconds); one instance is not to be shared
    // between threads while it works.
    thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>, std::less<>> built;
    auto at = built.find(id);
    if (at == built.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size()))), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) made.reset();
        at = built.emplace(std::string(id), std::move(made)).first;
    }
    if (!at->second) return std::string(text);
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    at->second->transliterate(unicode);
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace tunelift
