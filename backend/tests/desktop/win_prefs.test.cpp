#include "desktop/win_prefs.hpp"
#include "support/sandbox.hpp"

#include <cmath>
#include <fstream>
#include <limits>

namespace tunelift {
namespace {

struct ReadCase {
    const char* name;
    std::string_view text;
    WinPrefs prefs;
};

const ReadCase kReads[] = {
    {"mode only", R"({"mode":"maximized"})", {.mode = "maximized"}},
    {"all four",
     R"({"maximized":true,"height":800,"width":1000.5,"mode":"remember","other":[1]})",
     {.mode = "remember", .width = 1000.5, .height = 800.0, .maximized = true}},
    {"an unknown mode is kept", R"({"mode":"sideways"})", {.mode = "sideways"}},
    {"width 250 is read as it is (applying it is refused)", R"({"width":250.0})", {.width = 250.0}},
    {"a member twice", R"({"mode":"maximized","mode":"maximized"})", {}},
    {"trailing text", R"({"mode":"maximized"} x)", {}},
    {"wrong type", R"({"mode":"maximized","width":"1000"})", {}},
    {"null width", R"({"width":null})", {}},
    {"not an object", R"(["maximized"])", {}},
    {"not UTF-8", "{\"mode\":\"max\xFF\"}", {}},
    {"empty", "", {}},
};

TEST(WinPrefs, ReadingRules)
{
    for (const auto& c : kReads) EXPECT_EQ(parse_win_prefs(c.text), c.prefs) << c.name;
}

TEST(WinPrefs, WrittenFormat)
{
    EXPECT_EQ(win_prefs_text({}),
              "{\n  \"mode\": \"remember\",\n  \"width\": 1000.0,\n  \"height\": 720.0,\n  \"maximized\": false\n}");
    EXPECT_EQ(win_prefs_text({.mode = "maximized", .width = 1234.5, .height = 0.1, .maximized = true}),
              "{\n  \"mode\": \"maximized\",\n  \"width\": 1234.5,\n  \"height\": 0.1,\n  \"maximized\": true\n}");
    EXPECT_NE(win_prefs_text({.width = std::numeric_limits<double>::infinity()}).find("\"width\": null"), std::string::npos);
}

struct OpeningCase {
    const char* name;
    WinPrefs prefs;
    WindowSize work_area;
    WindowSize opens;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const OpeningCase kOpenings[] = {
    {"a size that fits", {.width = 900.0, .height = 650.5}, {1920, 1050}, {900, 650}},
    {"far beyond the screen", {.width = 100000.0, .height = 100000.0}, {1280, 800}, {1280, 800}},
    {"wider only", {.width = 3000.0, .height = 600.0}, {1280, 800}, {1280, 600}},
    {"too small: the default", {.width = 250.0, .height = 800.0}, {1920, 1050}, {1000, 720}},
    {"zero", {.width = 0.0, .height = 0.0}, {1920, 1050}, {1000, 720}},
    {"negative", {.width = -1200.0, .height = 800.0}, {1920, 1050}, {1000, 720}},
    {"infinite", {.width = kInfinity, .height = kInfinity}, {1920, 1050}, {1000, 720}},
    {"not a number", {.width = std::nan(""), .height = 800.0}, {1920, 1050}, {1000, 720}},
    {"the default on a small screen", {.width = 250.0}, {800, 600}, {800, 600}},
    {"no work area", {.width = 100000.0, .height = 100000.0}, {0, 0}, {1000, 720}},
    {"a work area of negative size", {.width = 900.0, .height = 650.0}, {-1, 800}, {1000, 720}},
};

TEST(WinPrefs, OpeningSizeFitsTheWorkArea)
{
    for (const auto& c : kOpenings) EXPECT_EQ(opening_size(c.prefs, c.work_area), c.opens) << c.name;
}

using WinPrefsStoreTest = test::Sandbox;

TEST_F(WinPrefsStoreTest, RecordsSizesButNotWhileMinimizedMaximizedOrTooSmall)
{
    WinPrefsStore store(folders.config / "window.json");
    store.load();  // no file: defaults
    EXPECT_EQ(store.get(), WinPrefs{});
    store.record(false, false, false, 1000.0, 800.0);
    store.record(false, true, false, 1920.0, 1080.0);  // maximized: the flag, not the size
    store.record(true, false, false, 10.0, 10.0);      // minimized: nothing
    store.record(false, true, false, 299.0, 800.0);
    EXPECT_EQ(store.get(), (WinPrefs{.width = 1000.0, .height = 800.0, .maximized = true}));
    store.record(false, false, false, 299.0, 800.0);  // too small to remember
    EXPECT_EQ(store.get(), (WinPrefs{.width = 1000.0, .height = 800.0, .maximized = false}));

    EXPECT_FALSE(from_text(kWindowModeTexts, "Maximized"));  // what set_window_mode refuses
    store.set_mode(WindowMode::maximized);                   // written at once
    WinPrefsStore again(folders.config / "window.json");
    again.load();
    EXPECT_EQ(again.get(), (WinPrefs{.mode = "maximized", .width = 1000.0, .height = 800.0}));
    EXPECT_TRUE(opens_maximized(again.get()));
    EXPECT_FALSE(opens_maximized(parse_win_prefs(R"({"mode":"sideways"})")));  // kept, but opens as "remember"
}

}  // namespace
}  // namespace tunelift
