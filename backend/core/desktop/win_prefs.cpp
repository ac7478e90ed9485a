#include "desktop/win_prefs.hpp"

#include "util/json_fields.hpp"
#include "util/json_text.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

namespace tunelift {
namespace fs = std::filesystem;
namespace {

// The shortest decimal that reads back to the value, with ".0" when it is whole.
std::string number_text(double v)
{
    if (!std::isfinite(v)) return "null";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, end);
    // 1000 prints as "1000" and becomes "1000.0"; "1e+05" has an exponent and stays as it is.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

bool opens_maximized(const WinPrefs& prefs)
{
    return from_text(kWindowModeTexts, prefs.mode) == WindowMode::maximized;
}

WinPrefs parse_win_prefs(std::string_view text)
{
    // Returned on a wrong type in place of the half-filled record, so one bad member also discards
    // the good ones before it.
    const WinPrefs defaults;
    boost::system::error_code ec;
    const auto v = boost::json::parse(text, ec);  // also refuses invalid UTF-8 and trailing text
    // The parser keeps the last of two equal keys without an error, so duplicates are looked for
    // in the text itself.
    if (ec || !v.is_object() || find_duplicate_key(text)) return defaults;
    WinPrefs p;
    const auto& o = v.as_object();
    if (const auto* m = o.if_contains("mode")) {
        if (!m->is_string()) return defaults;
        p.mode = std::string(m->get_string());
    }
    for (auto [key, field] : {std::pair{"width", &p.width}, std::pair{"height", &p.height}}) {
        if (const auto* n = o.if_contains(key)) {
            if (!n->is_number()) return defaults;
            *field = n->to_number<double>();
        }
    }
    if (const auto* b = o.if_contains("maximized")) {
        if (!b->is_bool()) return defaults;
        p.maximized = b->get_bool();
    }
    return p;
}

WindowSize opening_size(const WinPrefs& prefs, WindowSize work_area)
{
    const WinPrefs defaults;
    if (work_area.width <= 0 || work_area.height <= 0) {
        return {static_cast<int>(defaults.width), static_cast<int>(defaults.height)};
    }
    const auto usable = [](double side) { return std::isfinite(side) && side >= kMinRememberedSize; };
    const bool remembered = usable(prefs.width) && usable(prefs.height);
    const double width = remembered ? prefs.width : defaults.width;
    const double height = remembered ? prefs.height : defaults.height;
    return {static_cast<int>(std::min(width, static_cast<double>(work_area.width))),
            static_cast<int>(std::min(height, static_cast<double>(work_area.height)))};
}

std::string win_prefs_text(const WinPrefs& p)
{
    return "{\n  \"mode\": " + json_string(p.mode) + ",\n  \"width\": " + number_text(p.width) +
           ",\n  \"height\": " + number_text(p.height) + ",\n  \"maximized\": " + (p.maximized ? "true" : "false") + "\n}";
}

void WinPrefsStore::load()
{
    std::ifstream in(file_, std::ios::binary);
    const std::string text = in.is_open() ? std::string((std::istreambuf_iterator<char>(in)), {}) : std::string();
    std::lock_guard lock(mutex_);
    prefs_ = in.is_open() ? parse_win_prefs(text) : WinPrefs{};
}

WinPrefs WinPrefsStore::get() const
{
    std::lock_guard lock(mutex_);
    return prefs_;
}

void WinPrefsStore::set_mode(WindowMode mode)
{
    std::lock_guard lock(mutex_);
    prefs_.mode = std::string(to_text(kWindowModeTexts, mode));
    write(prefs_);
}

void WinPrefsStore::record(bool minimized, bool maximized, bool fullscreen, double width, double height)
{
    if (minimized) return;
    std::lock_guard lock(mutex_);
    prefs_.maximized = maximized;
    if (maximized || fullscreen) return;  // the remembered size stays the one before
    // Both sides must pass: 1200 × 250 changes neither width nor height.
    if (width >= kMinRememberedSize && height >= kMinRememberedSize) {
        prefs_.width = width;
        prefs_.height = height;
    }
}

void WinPrefsStore::save() const
{
    // get() releases the lock before the disk is touched, so slow storage does not hold up other
    // callers.
    write(get());
}

void WinPrefsStore::write(const WinPrefs& prefs) const
{
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << win_prefs_text(prefs);
}

}  // namespace tunelift
