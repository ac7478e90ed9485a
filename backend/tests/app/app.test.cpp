#include "app/app.hpp"
#include "support/sandbox.hpp"

#include <boost/json/serialize.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <utility>

namespace tunelift {
namespace {
using test::Sandbox;

// The tests look only at the answers of calls, so emitted events are dropped.
class NoEvents final : public EventSink {
public:
    void emit(std::string_view, std::string) override {}
};

class RecordingWindow final : public MainWindow {
public:
    void show_and_focus() override { ++shown; }
    Result<void> reveal_file(const std::string& path) override
    {
        paths.push_back(path);
        return {};
    }
    Result<void> open_folder(const std::string& path) override
    {
        paths.push_back(path);
        return {};
    }
    // Held until the test hands the clipboard's text over, as another program's transfer would be.
    void read_clipboard(ClipboardDone done) override { clipboard_readers.push_back(std::move(done)); }
    void clipboard_arrives(Result<std::string_view> text)
    {
        for (auto& done : std::exchange(clipboard_readers, {})) done(text);
    }
    int shown = 0;
    std::vector<ClipboardDone> clipboard_readers;
    std::vector<std::string> paths;  // given to reveal_file and open_folder
};

class AppTest : public Sandbox {
protected:
    // Waits on a future, so it works whether App answers on this thread or on another one. The
    // callback must come exactly once: without it the test hangs, and a second set_value would
    // throw.
    Result<std::string> call(App& app, std::string_view name, std::string_view args)
    {
        std::promise<Result<std::string>> done;
        app.call(name, args, [&](Result<std::string> r) { done.set_value(std::move(r)); });
        return done.get_future().get();
    }
    NoEvents events;
};

// `failure` is the beginning of the expected text, not necessarily all of it.
struct BridgeTextCase {
    const char* name;
    const char* args;
    const char* failure;
};

constexpr BridgeTextCase kBridgeTexts[] = {
    {.name = "nope", .args = "{}", .failure = "Command nope not found"},
    {.name = "Check_Tools", .args = "{}", .failure = "Command Check_Tools not found"},
    {.name = "check_tools",
     .args = "[1]",
     .failure = "invalid args `args` for command `check_tools`: expected an object, found an array"},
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
    constexpr ArgSpec kUrl[] = {{"url", ArgKind::text}};
    constexpr ArgSpec kQuery[] = {{"query", ArgKind::text}};
    EXPECT_EQ(args->check(kUrl).error().text, "invalid args `url` for command `fetch_info`: expected a string, found an integer");
    EXPECT_EQ(args->check(kQuery).error().text, "command fetch_info missing required key query");
    const auto good = Args::parse("fetch_info", R"({"url":"https://x"})");
    ASSERT_TRUE(good->check(kUrl));
    EXPECT_EQ(good->text("url"), "https://x");
    // A command whose body reads a key its row does not declare is a bug, never a silent default.
    EXPECT_THROW((void)good->text("query"), std::logic_error);
    EXPECT_TRUE(Args::parse("check_tools", "")->object().empty());
}

TEST_F(AppTest, OptionalKeysTakeTheirDefaultOnlyWhenAbsent)
{
    const auto args = Args::parse("close", R"({"confirmed":true,"ask":"yes","title":7})");
    ASSERT_TRUE(args);
    constexpr ArgSpec kConfirmed[] = {{"confirmed", ArgKind::flag, false}};
    constexpr ArgSpec kAbsent[] = {{"absent", ArgKind::flag, false}};
    constexpr ArgSpec kAbsentRequired[] = {{"absent", ArgKind::flag}};
    EXPECT_TRUE(args->check(kConfirmed));
    EXPECT_TRUE(args->flag("confirmed"));
    EXPECT_TRUE(args->check(kAbsent));
    EXPECT_FALSE(args->flag("absent", false));
    EXPECT_EQ(args->check(kAbsentRequired).error().text, "command close missing required key absent");
    // Present but of another kind: refused, never read as the default.
    constexpr ArgSpec kAsk[] = {{"ask", ArgKind::flag, false}};
    EXPECT_EQ(args->check(kAsk).error().text, "invalid args `ask` for command `close`: expected a boolean, found a string");
    constexpr ArgSpec kStart[] = {{"start", ArgKind::text, false}};
    EXPECT_TRUE(args->check(kStart));
    EXPECT_EQ(args->text("start", "/home"), "/home");
    constexpr ArgSpec kTitle[] = {{"title", ArgKind::text, false}};
    EXPECT_EQ(args->check(kTitle).error().text, "invalid args `title` for command `close`: expected a string, found an integer");
    // The declared keys are held in their order: the first refusal is the answer.
    constexpr ArgSpec kBoth[] = {{"title", ArgKind::text, false}, {"ask", ArgKind::flag}};
    EXPECT_EQ(args->check(kBoth).error().text, "invalid args `title` for command `close`: expected a string, found an integer");
}

TEST_F(AppTest, BackgroundCommandAnswersWithTheRecordInItsKeyOrder)
{
    // A script in the tools folder stands in for deno; it prints "deno 2.0.0", and the record is
    // expected to hold just "2.0.0".
    write_fake_tool(folders.tools, "deno", "echo 'deno 2.0.0'");
    App app(AppConfig{.folders = folders, .events = events});
    const auto r = call(app, "check_tools", "{\"ignored\":1}");
    ASSERT_TRUE(r) << r.error().text;
    // Comparing the text rather than a parsed object also fixes the order of the keys; a tool that
    // is not found is null, not left out.
    EXPECT_EQ(*r, R"({"ytdlp":null,"ffmpeg":null,"deno":"2.0.0"})");
}

TEST_F(AppTest, ShowMainReachesTheWindowAndFailsWithoutOne)
{
    // Declared before the App that is given its address, so it is destroyed after it.
    RecordingWindow window;
    App with_window(AppConfig{.folders = folders, .events = events, .window = &window});
    EXPECT_EQ(*call(with_window, "show_main", "{}"), "null");
    EXPECT_EQ(window.shown, 1);

    // The same configuration without a window: the command must fail with a text instead of using
    // a null pointer.
    App headless(AppConfig{.folders = folders, .events = events});
    const auto r = call(headless, "show_main", "{}");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "command show_main needs the main window, and there is none");
}

TEST_F(AppTest, ReadClipboardAnswersOnceTheTextHasArrivedAndNoMoreThanItsBound)
{
    RecordingWindow window;
    App app(AppConfig{.folders = folders, .events = events, .window = &window});
    std::vector<Result<std::string>> offer, paste;
    app.call("read_clipboard", R"({"max_bytes":4096})", [&](Result<std::string> r) { offer.push_back(std::move(r)); });
    app.call("read_clipboard", "{}", [&](Result<std::string> r) { paste.push_back(std::move(r)); });
    EXPECT_TRUE(offer.empty() && paste.empty());  // the window's thread goes on while the text travels

    // A hundred megabytes with a link at the start: the offer's few kilobytes, a paste's megabyte.
    const std::string huge = "https://youtu.be/first\n" + std::string(100 << 20, 'x');
    window.clipboard_arrives(std::string_view(huge));
    ASSERT_EQ(offer.size(), 1u);
    ASSERT_EQ(paste.size(), 1u);
    EXPECT_EQ(*offer[0], R"("https://youtu.be/first")");
    EXPECT_EQ(*paste[0], R"("https://youtu.be/first")");

    const std::string list = "https://youtu.be/a https://youtu.be/b";
    app.call("read_clipboard", "{}", [&](Result<std::string> r) { paste.push_back(std::move(r)); });
    window.clipboard_arrives(std::string_view(list));
    EXPECT_EQ(*paste.at(1), "\"" + list + "\"");

    app.call("read_clipboard", R"({"max_bytes":64})", [&](Result<std::string> r) { offer.push_back(std::move(r)); });
    window.clipboard_arrives(fail("the clipboard holds no text"));
    EXPECT_EQ(offer.at(1).error().text, "the clipboard holds no text");

    App headless(AppConfig{.folders = folders, .events = events});
    EXPECT_EQ(call(headless, "read_clipboard", "{}").error().text,
              "command read_clipboard needs the main window, and there is none");
}

// The file system ends a path at a NUL: "victim.txt\0.mp3" would pass the mp3 check and delete
// victim.txt, and an out_dir holding one would never find a free name for the file.
TEST_F(AppTest, RefusesANulCharacterInEveryPathArgument)
{
    const auto victim = root / "victim.txt";
    std::ofstream(victim) << "keep";
    const std::string nul(1, '\0');
    const boost::json::object path_args{{"path", victim.string() + nul + ".mp3"}};
    const boost::json::object req_args{{"req", boost::json::object{{"id", "nul"},
                                                                   {"url", "https://example.com/a"},
                                                                   {"out_dir", (root / "out").string() + nul + "x"},
                                                                   {"quality", "best"},
                                                                   {"crop_thumb", false}}}};
    struct NulPathCase {
        const char* name;
        const boost::json::object& args;
        const char* failure;
    };
    const NulPathCase cases[] = {
        {.name = "delete_file",
         .args = path_args,
         .failure = "invalid args `path` for command `delete_file`: a path must not contain a NUL character"},
        {.name = "reveal_file",
         .args = path_args,
         .failure = "invalid args `path` for command `reveal_file`: a path must not contain a NUL character"},
        {.name = "open_folder",
         .args = path_args,
         .failure = "invalid args `path` for command `open_folder`: a path must not contain a NUL character"},
        {.name = "start_download",
         .args = req_args,
         .failure = "invalid args `req` for command `start_download`: `out_dir`: a path must not contain a NUL character"},
    };
    RecordingWindow window;
    App app(AppConfig{.folders = folders, .events = events, .window = &window});
    for (const auto& c : cases) {
        const auto r = call(app, c.name, boost::json::serialize(c.args));
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().text, c.failure);
    }
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_TRUE(window.paths.empty());

    // The same path without the NUL goes through.
    EXPECT_TRUE(call(app, "reveal_file", boost::json::serialize(boost::json::object{{"path", victim.string()}})));
    EXPECT_EQ(window.paths, std::vector<std::string>{victim.string()});
}

// The history's check: one call with every entry's path answers the ones whose files are gone, in
// their order; the list has a cap. Showing a gone file in the folder fails with a message code
// before the desktop is asked.
TEST_F(AppTest, MissingFilesNamesTheGoneOnesAndRevealRefusesAGoneFile)
{
    const auto kept = (root / "kept.mp3").string();
    const auto gone = (root / "gone.mp3").string();
    std::ofstream(kept) << "a";
    RecordingWindow window;
    App app(AppConfig{.folders = folders, .events = events, .window = &window});
    const auto paths = [](std::vector<std::string> list) {
        boost::json::array a;
        for (auto& p : list) a.emplace_back(p);
        return boost::json::serialize(boost::json::object{{"paths", a}});
    };
    auto r = call(app, "missing_files", paths({kept, gone, "relative.mp3", kept, gone}));
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, boost::json::serialize(boost::json::array{gone, "relative.mp3", gone}));
    EXPECT_EQ(*call(app, "missing_files", paths({})), "[]");

    EXPECT_EQ(call(app, "missing_files", paths(std::vector<std::string>(1000, kept))).value(), "[]");
    const std::pair<std::string, std::string> refused[] = {
        {paths(std::vector<std::string>(1001, kept)),
         "invalid args `paths` for command `missing_files`: at most 1000 paths, found 1001"},
        {R"({"paths":"/a.mp3"})", "invalid args `paths` for command `missing_files`: expected an array, found a string"},
        {R"({"paths":["/a.mp3",5]})",
         "invalid args `paths` for command `missing_files`: expected a string in the list, found an integer"},
        {"{}", "command missing_files missing required key paths"},
    };
    for (const auto& [args, failure] : refused) {
        r = call(app, "missing_files", args);
        ASSERT_FALSE(r) << args.substr(0, 80);
        EXPECT_EQ(r.error().text, failure);
    }

    r = call(app, "reveal_file", boost::json::serialize(boost::json::object{{"path", gone}}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "@file_missing|" + gone);
    EXPECT_TRUE(window.paths.empty());
    EXPECT_TRUE(call(app, "reveal_file", boost::json::serialize(boost::json::object{{"path", kept}})));
    EXPECT_EQ(window.paths, std::vector<std::string>{kept});
}

// A choice the interface makes from a fixed list is refused when it is none of them, rather than
// downloading at another quality or under another name than the one asked for.
TEST_F(AppTest, DownloadRequestsRefuseUnknownChoices)
{
    const auto request = [&](std::string_view key, std::string_view value) {
        boost::json::object req{{"id", "choice"},
                                {"url", "https://example.com/a"},
                                {"out_dir", (root / "out").string()},
                                {"quality", "best"},
                                {"crop_thumb", false}};
        req[key] = value;
        return boost::json::serialize(boost::json::object{{"req", req}});
    };
    struct ChoiceCase {
        std::string_view key, value, failure;
    };
    constexpr ChoiceCase kRefused[] = {
        {.key = "quality",
         .value = "9999",
         .failure = R"(invalid args `req` for command `start_download`: `quality` must be "best", "320", "256", "192" or "128")"},
        {.key = "quality",
         .value = "-1",
         .failure = R"(invalid args `req` for command `start_download`: `quality` must be "best", "320", "256", "192" or "128")"},
        {.key = "quality",
         .value = "320k",
         .failure = R"(invalid args `req` for command `start_download`: `quality` must be "best", "320", "256", "192" or "128")"},
        {.key = "quality",
         .value = "",
         .failure = R"(invalid args `req` for command `start_download`: `quality` must be "best", "320", "256", "192" or "128")"},
        {.key = "dup",
         .value = "banana",
         .failure = R"(invalid args `req` for command `start_download`: `dup` must be "rename", "skip", "overwrite" or empty)"},
        {.key = "name_tpl",
         .value = "Title",
         .failure =
             R"(invalid args `req` for command `start_download`: `name_tpl` must be "artist-title", "title", "title-artist", "artist-album-title" or empty)"},
    };
    App app(AppConfig{.folders = folders, .events = events});
    for (const auto& c : kRefused) {
        const auto r = call(app, "start_download", request(c.key, c.value));
        ASSERT_FALSE(r) << c.key << " = " << c.value;
        EXPECT_EQ(r.error().text, c.failure);
    }
    // Every value the interface offers, and the empty text an absent key stands for, is accepted.
    constexpr std::pair<std::string_view, std::string_view> kAccepted[] = {
        {"quality", "best"},
        {"quality", "320"},
        {"quality", "256"},
        {"quality", "192"},
        {"quality", "128"},
        {"dup", "rename"},
        {"dup", "skip"},
        {"dup", "overwrite"},
        {"dup", ""},
        {"name_tpl", ""},
        {"name_tpl", "artist-title"},
        {"name_tpl", "title"},
        {"name_tpl", "title-artist"},
        {"name_tpl", "artist-album-title"},
    };
    for (const auto& [key, value] : kAccepted) {
        const auto r = call(app, "start_download", request(key, value));
        EXPECT_TRUE(r) << key << " = " << value << ": " << r.error().text;
    }
}

// The page's request reaches App::call with its arguments' own text, so a key given twice there is
// refused as it is for every other caller, instead of one of them winning silently.
TEST_F(AppTest, BridgeRequestsKeepTheArgumentsAsThePageWroteThem)
{
    struct RequestCase {
        std::string_view text;
        bool host;
        std::string_view name, args_json;
    };
    constexpr RequestCase kRequests[] = {
        {.text = R"({"cmd":"fetch_info","args":{"url":"a","url":"b"}})",
         .name = "fetch_info",
         .args_json = R"({"url":"a","url":"b"})"},
        {.text = R"( { "args" : { "id" : 1.50 , "x":[ ] } , "cmd" : "cancel_download" } )",
         .name = "cancel_download",
         .args_json = R"({ "id" : 1.50 , "x":[ ] })"},
        {.text = R"({"cmd":"check_tools"})", .name = "check_tools", .args_json = "{}"},
        {.text = R"({"cmd":"check_tools","args":[1]})", .name = "check_tools", .args_json = "[1]"},
        {.text = R"({"host":"pick_folder","args":{"start":"/x"}})",
         .host = true,
         .name = "pick_folder",
         .args_json = R"({"start":"/x"})"},
    };
    for (const auto& c : kRequests) {
        const auto r = parse_bridge_request(c.text);
        ASSERT_TRUE(r) << c.text << ": " << r.error().text;
        EXPECT_EQ(r->host, c.host) << c.text;
        EXPECT_EQ(r->name, c.name) << c.text;
        EXPECT_EQ(r->args_json, c.args_json) << c.text;
    }
    App app(AppConfig{.folders = folders, .events = events});
    const auto request = parse_bridge_request(kRequests[0].text);
    EXPECT_EQ(call(app, request->name, request->args_json).error().text,
              "invalid args `url` for command `fetch_info`: duplicate key `url`");

    constexpr std::pair<std::string_view, std::string_view> kRefused[] = {
        {R"({"cmd":"fetch_info","args":{}} x)", "bad request: expected the JSON text of {cmd, args} or {host, args}"},
        {R"(["fetch_info"])", "bad request: expected the JSON text of {cmd, args} or {host, args}"},
        {R"({"cmd":"fetch_info","args":{"url":"a"},"args":{"url":"b"}})", "bad request: duplicate key `args`"},
        {R"({"cmd":"fetch_info","cmd":"check_tools"})", "bad request: duplicate key `cmd`"},
        {R"({"cmd":5,"args":{}})", "bad request: no command name"},
        {R"({"args":{}})", "bad request: no command name"},
    };
    for (const auto& [text, failure] : kRefused) {
        const auto r = parse_bridge_request(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().text, failure);
    }
}

}  // namespace
}  // namespace tunelift
