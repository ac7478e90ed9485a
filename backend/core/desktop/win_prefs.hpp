#pragma once
// How the main window opens, remembered in window.json in the config folder.
#include "util/text_table.hpp"

#include <filesystem>
#include <mutex>
#include <string>

namespace tunelift {

// How the window opens: at its remembered size, or maximized.
enum class WindowMode { remember, maximized };
inline constexpr TextOf<WindowMode> kWindowModeTexts[] = {
    {"remember", WindowMode::remember},
    {"maximized", WindowMode::maximized},
};

struct WinPrefs {
    // A text of kWindowModeTexts, not checked when read: a mode this version does not know is kept
    // in the file, and opens as "remember" (see opens_maximized).
    std::string mode = "remember";
    double width = 1000.0;  // logical pixels
    double height = 720.0;
    bool maximized = false;
    bool operator==(const WinPrefs&) const = default;
};

inline constexpr double kMinRememberedSize = 300.0;

// Whether the record's mode is "maximized".
[[nodiscard]] bool opens_maximized(const WinPrefs& prefs);

// A window's inner size, or a monitor's work area, in logical pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The inner size the window opens at on a monitor with `work_area` (the screen less its panels):
// the remembered size when both sides are finite and at least 300, else the default 1000 × 720;
// either side no larger than the work area, since WebKit cannot draw a window far beyond the
// screen. Without a work area (a side not positive) the default size.
[[nodiscard]] WindowSize opening_size(const WinPrefs& prefs, WindowSize work_area);

// The record from window.json's text: missing members take their defaults, others are ignored;
// text that is not UTF-8 or not one JSON object, a member twice or of the wrong type give the
// default record.
[[nodiscard]] WinPrefs parse_win_prefs(std::string_view text);

// The file's text: the four members in order, two-space indentation, whole numbers with ".0",
// non-finite numbers as null, no line break at the end.
[[nodiscard]] std::string win_prefs_text(const WinPrefs& prefs);

// The shared record, behind its lock, and its file.
class WinPrefsStore {
public:
    explicit WinPrefsStore(std::filesystem::path file) : file_(std::move(file)) {}

    // Reads window.json (defaults when it is missing or unusable).
    void load();
    [[nodiscard]] WinPrefs get() const;
    // Sets the mode and writes the file.
    void set_mode(WindowMode mode);
    // Records what the window reports: never while minimized; the size only when not maximized
    // or full screen and at least 300 × 300.
    void record(bool minimized, bool maximized, bool fullscreen, double width, double height);
    // Writes a copy of the record (failures ignored).
    void save() const;

private:
    void write(const WinPrefs& prefs) const;
    mutable std::mutex mutex_;
    WinPrefs prefs_;
    std::filesystem::path file_;
};

}  // namespace tunelift
