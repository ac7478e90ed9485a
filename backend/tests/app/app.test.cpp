#include "app/app.hpp"
#include "support/sandbox.hpp"

#include <boost/json/serialize.hpp>

#include <future>

namespace tunelift {
namespace {
using test::Sandbox;

class NoEvents final : public EventSink {
public:
    void emit(std::string_view, std::string) override {}
};

class RecordingWindow final : public MainWindow {
public:
    void show_and_focus() override { ++shown; }
    Result<void> reveal_file(const std::string&) override { return {}; }
    Result<void> open_folder(const std::string&) override { return {}; }
    Result<std::string> read_clipboard() override { return std::string(); }
    int shown = 0;
};

class AppTest : public Sandbox {
protected:
    Result<std::string> call(App& app, std::string_view name, std::string_view args)
    {
        std::promise<Result<std::string>> done;
        app.call(name, args, [&](Result<std::string> r) { done.set_value(std::move(r)); });
        return done.get_future().get();
    }
    NoEvents events;
};

struct BridgeTextCase {
    const char* name;
    const char* args;
    const char* failure;
};

constexpr BridgeTextCase kBridgeTexts[] = {
    {.name = "nope", .args = "{}", .failure = "Command nope not found"},
    {.name = "Check_Tools", .args = "{}", .failure = "Command Check_Tools not found"},
    {.name = "check_tools", .args = "[1]", .failure = "invalid args `args` for command `check_tools`: expected an object, found an array"},
    {.name = "check_tools", .args = "{", .failure = "invalid args `args` for command `check_tools`: not JSON: "},
};

TEST_F(AppTest, RefusesUnknownCommandsAndBadArgumentsWithTheBridgeTexts)
{
    App app(AppConfig{.folders = folders, .events = events});
    for (const auto& c : kBridgeTexts) {
        const auto r = call(app, c.name, c.args);
        ASSERT_FALSE(r) << c.name;
        EXPECT_TRUE(r.error().text.starts_with(c.failure)) << r.error().text;
    }
}

TEST_F(AppTest, ArgumentDecodingTexts)
{
    auto args = Args::parse("fetch_info", R"({"url":5,"extra":true})");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->text("url").error().text, "invalid args `url` for command `fetch_info`: expected a string, found an integer");
    EXPECT_EQ(args->text("query").error().text, "command fetch_info missing required key query");
    EXPECT_EQ(*Args::parse("fetch_info", R"({"url":"https://x"})")->text("url"), "https://x");
    EXPECT_TRUE(Args::parse("check_tools", "")->object().empty());
}

TEST_F(AppTest, BackgroundCommandAnswersWithTheRecordInItsKeyOrder)
{
    write_fake_tool(folders.tools, "deno", "echo 'deno 2.0.0'");
    App app(AppConfig{.folders = folders, .events = events});
    const auto r = call(app, "check_tools", "{\"ignored\":1}");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, R"({"ytdlp":null,"ffmpeg":null,"deno":"2.0.0"})");
}

TEST_F(AppTest, ShowMainReachesTheWindowAndFailsWithoutOne)
{
    RecordingWindow window;
    App with_window(AppConfig{.folders = folders, .events = events, .window = &window});
    EXPECT_EQ(*call(with_window, "show_main", "{}"), "null");
    EXPECT_EQ(window.shown, 1);

    App headless(AppConfig{.folders = folders, .events = events});
    const auto r = call(headless, "show_main", "{}");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "command show_main needs the main window, and there is none");
}

}  // namespace
}  // namespace tunelift
