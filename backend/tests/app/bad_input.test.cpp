// Every command of the table, given arguments no caller should send, both as App::call gets them
// and as the window's bridge receives them from the page: each call ends with exactly one reply, a
// short readable failure text, and no file outside the job folders changes.
#include "app/app.hpp"
#include "support/sandbox.hpp"
#include "util/text.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::Sandbox;

class NoEvents final : public EventSink {
public:
    void emit(std::string_view, std::string) override {}
};

class QuietWindow final : public MainWindow {
public:
    void show_and_focus() override {}
    Result<void> reveal_file(const std::string&) override { return {}; }
    Result<void> open_folder(const std::string&) override { return {}; }
    void read_clipboard(ClipboardDone done) override { done(std::string_view("copied")); }
};

// The text keys each command reads (start_download's "req" has a table of its own below). A
// command of the table missing here fails the test, so a new command gets its bad inputs too.
struct CommandKeys {
    std::string_view name;
    std::vector<std::string_view> text_keys;
    std::vector<std::string_view> count_keys = {};
};
const CommandKeys kCommandKeys[] = {
    {.name = "show_main"},
    {.name = "fetch_info", .text_keys = {"url"}},
    {.name = "check_tools"},
    {.name = "search_tracks", .text_keys = {"query"}},
    {.name = "fetch_playlist", .text_keys = {"url"}},
    {.name = "start_download"},
    {.name = "cancel_download", .text_keys = {"id"}},
    {.name = "install_ytdlp"},
    {.name = "install_ffmpeg"},
    {.name = "install_deno"},
    {.name = "check_ytdlp_update"},
    {.name = "delete_file", .text_keys = {"path"}},
    {.name = "reveal_file", .text_keys = {"path"}},
    {.name = "missing_files"},  // its list of paths has a table of its own below
    {.name = "open_folder", .text_keys = {"path"}},
    {.name = "read_clipboard", .count_keys = {"max_bytes"}},
    {.name = "default_output_dir"},
    {.name = "get_window_mode"},
    {.name = "set_window_mode", .text_keys = {"mode"}},
    {.name = "save_playlist_file"},  // its record has a table of its own below
};

const std::string kHuge(2 << 20, 'x');  // megabytes, past any limit a caller could mean

// One bad call: its arguments, and how its failure text starts ("{name}" is the command), or
// nullopt when a well-typed absurd value may also be answered with a result.
struct BadCase {
    std::string what;
    std::string args;
    std::optional<std::string> failure;
};

std::string args_of(std::string_view key, std::string_view value_json)
{
    return "{\"" + std::string(key) + "\":" + std::string(value_json) + "}";
}

// Refused by every command before its body runs: nothing here is an object of arguments.
std::vector<BadCase> malformed_cases()
{
    const std::string invalid = "invalid args `args` for command `{name}`: ";
    return {
        {.what = "not JSON", .args = "{", .failure = invalid + "not JSON: "},
        {.what = "NaN", .args = "NaN", .failure = invalid + "not JSON: "},
        {.what = "NaN member", .args = R"({"url":NaN})", .failure = invalid + "not JSON: "},
        {.what = "Infinity member", .args = R"({"url":-Infinity})", .failure = invalid + "not JSON: "},
        {.what = "two documents", .args = "{} {}", .failure = invalid + "not JSON: "},
        {.what = "an array", .args = "[]", .failure = invalid + "expected an object, found an array"},
        {.what = "a text", .args = R"("{}")", .failure = invalid + "expected an object, found a string"},
        {.what = "a number", .args = "1e400", .failure = invalid + "expected an object, found a number"},
        {.what = "null", .args = "null", .failure = invalid + "expected an object, found null"},
        {.what = "deep arrays", .args = std::string(100000, '['), .failure = invalid + "not JSON: "},
        {.what = "deep objects",
         .args =
             [] {
                 std::string s;
                 for (int i = 0; i < 100000; ++i) s += "{\"a\":";
                 return s;
             }(),
         .failure = invalid + "not JSON: "},
        {.what = "invalid UTF-8", .args = "{\"k\":\"\xFF\xFE\"}", .failure = invalid + "not JSON: "},
        {.what = "overlong UTF-8", .args = "{\"k\":\"\xC0\xAF\"}", .failure = invalid + "not JSON: "},
        {.what = "encoded surrogate", .args = "{\"k\":\"\xED\xA0\x80\"}", .failure = invalid + "not JSON: "},
        {.what = "raw NUL", .args = std::string("{\"k\":\"a\0b\"}", 11), .failure = invalid + "not JSON: "},
        {.what = "huge garbage", .args = kHuge, .failure = invalid + "not JSON: "},
        {.what = "duplicate key",
         .args = R"({"k":1,"k":2})",
         .failure = "invalid args `k` for command `{name}`: duplicate key `k`"},
        {.what = "huge duplicate key", .args = "{\"" + kHuge + "\":1,\"" + kHuge + "\":2}", .failure = "invalid args `xxxx"},
        {.what = "NUL duplicate key", .args = R"({"a\u0000b":1,"a\u0000b":2})", .failure = "invalid args `a"},
    };
}

// For one text key: every other JSON type, and the key missing.
std::vector<BadCase> text_key_cases(std::string_view key)
{
    const std::string expected = "invalid args `" + std::string(key) + "` for command `{name}`: expected a string, found ";
    std::vector<BadCase> cases;
    const std::pair<const char*, const char*> kWrong[] = {
        {"5", "an integer"},   {"-1", "an integer"},   {"18446744073709551616", "a number"},
        {"1e400", "a number"}, {"-1e400", "a number"}, {"true", "a boolean"},
        {"null", "null"},      {"[]", "an array"},     {"{}", "an object"},
    };
    for (const auto& [value, kind] : kWrong)
        cases.push_back({.what = std::string(key) + " = " + value, .args = args_of(key, value), .failure = expected + kind});
    // As deep as a request may nest.
    cases.push_back({.what = std::string(key) + " = [[…]]",
                     .args = args_of(key, std::string(30, '[') + std::string(30, ']')),
                     .failure = expected + "an array"});
    cases.push_back({.what = std::string(key) + " missing",
                     .args = R"({"other":"x"})",
                     .failure = "command {name} missing required key " + std::string(key)});
    // Well typed but absurd: answered once, whichever way.
    cases.push_back({.what = std::string(key) + " huge", .args = args_of(key, "\"" + kHuge + "\"")});
    cases.push_back({.what = std::string(key) + " NUL", .args = args_of(key, R"("a\u0000b")")});
    cases.push_back({.what = std::string(key) + " controls", .args = args_of(key, R"("\u001b[2J\r\n\u202e")")});
    return cases;
}

// For one optional whole number of at least 1: every other JSON type, and numbers below 1.
std::vector<BadCase> count_key_cases(std::string_view key)
{
    const std::string refused = "invalid args `" + std::string(key) + "` for command `{name}`: expected ";
    std::vector<BadCase> cases;
    const std::pair<const char*, const char*> kWrong[] = {
        {"0", "at least 1, found 0"},
        {"-1", "at least 1, found -1"},
        {"1.5", "an integer, found a number"},
        {"1e400", "an integer, found a number"},
        {"\"4096\"", "an integer, found a string"},
        {"null", "an integer, found null"},
        {"[]", "an integer, found an array"},
    };
    for (const auto& [value, failure] : kWrong)
        cases.push_back({.what = std::string(key) + " = " + value, .args = args_of(key, value), .failure = refused + failure});
    // Well typed but absurd: answered once, whichever way.
    cases.push_back({.what = std::string(key) + " huge", .args = args_of(key, "18446744073709551615")});
    return cases;
}

// start_download's request: each field wrong in turn, on top of a request the interface would send.
std::vector<BadCase> download_req_cases(const fs::path& out_dir)
{
    const auto with = [&](std::string_view key, std::optional<boost::json::value> value) {
        boost::json::object req{{"id", "bad-input"},
                                {"url", "https://example.com/a"},
                                {"out_dir", out_dir.string()},
                                {"quality", "best"},
                                {"crop_thumb", false},
                                {"info", nullptr},
                                {"edited", false},
                                {"name_tpl", "artist-title"},
                                {"artist_folder", false},
                                {"dup", "rename"},
                                {"speed_limit", ""},
                                {"cookies_browser", ""},
                                {"proxy", ""}};
        if (value) req[key] = *value;
        else req.erase(key);
        return boost::json::serialize(boost::json::object{{"req", req}});
    };
    const std::string refused = "invalid args `req` for command `start_download`: ";
    std::vector<BadCase> cases;
    for (const auto* key : {"id", "url", "out_dir", "quality", "crop_thumb", "info", "edited", "name_tpl", "artist_folder", "dup",
                            "speed_limit", "cookies_browser", "proxy"}) {
        cases.push_back({.what = std::string(key) + " = -1", .args = with(key, -1), .failure = refused});
        cases.push_back({.what = std::string(key) + " = []", .args = with(key, boost::json::array{}), .failure = refused});
    }
    for (const auto* key : {"id", "url", "out_dir", "quality", "crop_thumb"})
        cases.push_back({.what = std::string(key) + " missing", .args = with(key, std::nullopt), .failure = refused});
    const std::pair<const char*, const char*> kUnknown[] = {
        {"quality", "9999"}, {"quality", "-1"}, {"quality", ""},        {"quality", "BEST"},     {"quality", "320k"},
        {"dup", "banana"},   {"dup", "Skip"},   {"name_tpl", "artist"}, {"name_tpl", "{title}"},
    };
    for (const auto& [key, value] : kUnknown)
        cases.push_back(
            {.what = std::string(key) + " = " + value, .args = with(key, boost::json::string(value)), .failure = refused});
    for (const auto* info : {R"({"source":"youtube"})", R"("info")", R"([])"})
        cases.push_back({.what = std::string("info ") + info, .args = with("info", boost::json::parse(info)), .failure = refused});
    cases.push_back({.what = "req = []", .args = R"({"req":[]})", .failure = refused + "expected an object, found an array"});
    cases.push_back({.what = "req missing", .args = "{}", .failure = "command start_download missing required key req"});
    cases.push_back({.what = "req given twice",
                     .args = R"({"req":{},"req":{}})",
                     .failure = "invalid args `req` for command `start_download`: duplicate key `req`"});
    // Well typed but absurd: the job starts and ends in its own folder.
    cases.push_back({.what = "huge id", .args = with("id", boost::json::string(kHuge))});
    cases.push_back({.what = "huge url", .args = with("url", boost::json::string(kHuge))});
    return cases;
}

// missing_files' list of paths: not a list, not texts, too long, or texts no file has.
std::vector<BadCase> path_list_cases()
{
    const std::string refused = "invalid args `paths` for command `missing_files`: ";
    std::string too_many = "{\"paths\":[";
    for (int i = 0; i < 1001; ++i) too_many += i == 0 ? "\"/a.mp3\"" : ",\"/a.mp3\"";
    too_many += "]}";
    return {
        {.what = "paths missing", .args = "{}", .failure = "command missing_files missing required key paths"},
        {.what = "paths = text", .args = R"({"paths":"/a.mp3"})", .failure = refused + "expected an array, found a string"},
        {.what = "paths = null", .args = R"({"paths":null})", .failure = refused + "expected an array, found null"},
        {.what = "paths = [[]]", .args = R"({"paths":[[]]})", .failure = refused + "expected a string in the list, found an array"},
        {.what = "paths = [1e400]",
         .args = R"({"paths":[1e400]})",
         .failure = refused + "expected a string in the list, found a number"},
        {.what = "1001 paths", .args = too_many, .failure = refused + "at most 1000 paths, found 1001"},
        // Well typed but absurd: answered once, whichever way.
        {.what = "huge path", .args = "{\"paths\":[\"" + kHuge + "\"]}"},
        {.what = "NUL and controls", .args = R"({"paths":["a\u0000b","\u001b[2J\r\n\u202e"]})"},
    };
}

std::vector<BadCase> playlist_file_cases()
{
    const std::string refused = "invalid args `list` for command `save_playlist_file`: ";
    const auto list = [](const std::string& out_dir, const std::string& tracks) {
        return R"({"list":{"name":"Mix","out_dir":")" + out_dir + R"(","list_folder":false,"tracks":)" + tracks + "}}";
    };
    return {
        {.what = "list missing", .args = "{}", .failure = "command save_playlist_file missing required key list"},
        {.what = "list = text", .args = R"({"list":"Mix"})", .failure = refused},
        {.what = "tracks missing", .args = R"({"list":{"name":"Mix","out_dir":"","list_folder":false}})", .failure = refused},
        {.what = "track = text", .args = list("/x", R"(["a.mp3"])"), .failure = refused},
        {.what = "relative folder", .args = list("music", "[]"), .failure = "@out_dir_relative|music"},
    };
}

// A failure text a person can read: short, valid UTF-8, no control characters.
::testing::AssertionResult is_clear_message(const std::string& text)
{
    if (text.empty()) return ::testing::AssertionFailure() << "empty";
    if (text.size() > 400) return ::testing::AssertionFailure() << text.size() << " bytes: " << text.substr(0, 200);
    if (decode_utf8_lossy(text) != text) return ::testing::AssertionFailure() << "not UTF-8: " << text;
    for (std::size_t i = 0; i < text.size();) {
        if (const char32_t c = next_code_point(text, i); c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return ::testing::AssertionFailure() << "control character " << int(c) << ": " << text;
    }
    return ::testing::AssertionSuccess();
}

// Counts the replies of one call; the first one is kept.
struct Replies {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    std::optional<Result<std::string>> first;

    App::Reply reply()
    {
        return [this](Result<std::string> r) {
            std::lock_guard lock(m);
            if (++count == 1) first = std::move(r);
            cv.notify_all();
        };
    }
    bool wait()
    {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return count > 0; });
    }
};

class BadInputTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        // Files a stray delete or write would reach.
        fs::create_directories(root / "home" / "Music");
        std::ofstream(root / "home" / "Music" / "keep.mp3") << "song";
        std::ofstream(root / "home" / "keep.txt") << "text";
        fs::create_directories(folders.work);
    }

    struct Sent {
        std::string command, what, via;
        std::optional<std::string> failure;
        std::unique_ptr<Replies> replies = std::make_unique<Replies>();
    };

    // Sends every case to every command, through App::call directly and through the bridge's request
    // parsing, then checks each call's replies once the App is gone (no reply can come later).
    void send_all()
    {
        const auto before = test::file_listing(root, {folders.work, out_dir()});
        std::vector<Sent> sent;
        {
            QuietWindow window;
            WinPrefsStore prefs(folders.config / "window.json");
            App app(AppConfig{.folders = folders, .events = events, .window = &window, .window_prefs = &prefs});
            for (const auto& command : command_table()) {
                const auto keys = std::ranges::find(kCommandKeys, command.name, &CommandKeys::name);
                ASSERT_NE(keys, std::end(kCommandKeys)) << command.name << " has no bad inputs in this test";
                auto cases = malformed_cases();
                for (auto key : keys->text_keys) std::ranges::move(text_key_cases(key), std::back_inserter(cases));
                for (auto key : keys->count_keys) std::ranges::move(count_key_cases(key), std::back_inserter(cases));
                if (command.name == "start_download") std::ranges::move(download_req_cases(out_dir()), std::back_inserter(cases));
                if (command.name == "missing_files") std::ranges::move(path_list_cases(), std::back_inserter(cases));
                if (command.name == "save_playlist_file") std::ranges::move(playlist_file_cases(), std::back_inserter(cases));
                for (auto& c : cases) {
                    if (c.failure) replace_name(*c.failure, command.name);
                    send(app, sent, command.name, c, "App::call");
                    send(app, sent, command.name, c, "bridge");
                }
            }
            for (const auto& name : {std::string(), std::string("nope"), kHuge, std::string("a\0b", 3), std::string("\xFF")}) {
                send(app, sent, name, {.what = "unknown command", .args = "{}", .failure = "Command "}, "App::call");
            }
        }
        for (const auto& s : sent) {
            const auto at = s.command.substr(0, 20) + " (" + s.what + ", " + s.via + ")";
            EXPECT_EQ(s.replies->count, 1) << at;
            if (!s.replies->first) continue;
            const auto& r = *s.replies->first;
            if (s.failure && r) ADD_FAILURE() << at << " answered " << r->substr(0, 200);
            if (r) continue;
            if (s.failure) {
                EXPECT_TRUE(r.error().text.starts_with(*s.failure)) << at << ": " << r.error().text.substr(0, 200);
            }
            EXPECT_TRUE(is_clear_message(r.error().text)) << at;
        }
        const auto after = test::file_listing(root, {folders.work, out_dir()});
        for (const auto& [path, stamp] : after)
            EXPECT_TRUE(before.contains(path) && before.at(path) == stamp) << "changed: " << path;
        for (const auto& [path, stamp] : before) EXPECT_TRUE(after.contains(path)) << "removed: " << path;
    }

    fs::path out_dir() const { return root / "out"; }
    NoEvents events;

private:
    static void replace_name(std::string& text, std::string_view name)
    {
        if (auto at = text.find("{name}"); at != std::string::npos) text.replace(at, 6, name);
    }

    static void send(App& app, std::vector<Sent>& sent, std::string_view name, const BadCase& c, const char* via)
    {
        auto& s = sent.emplace_back(Sent{.command = std::string(name), .what = c.what, .via = via, .failure = c.failure});
        if (std::string_view(via) == "App::call") {
            app.call(name, c.args, s.replies->reply());
        } else {
            // As the page posts it: {"cmd": name, "args": <the arguments' text>}.
            const auto request =
                "{\"cmd\":" + boost::json::serialize(boost::json::value(boost::json::string(name))) + ",\"args\":" + c.args + "}";
            auto parsed = parse_bridge_request(request);
            if (!parsed) {
                // The request itself is not JSON: the bridge's own single answer.
                s.replies->reply()(parsed.error());
                s.failure = "bad request: ";
            } else {
                EXPECT_FALSE(parsed->host);
                app.call(parsed->name, parsed->args_json, s.replies->reply());
            }
        }
        EXPECT_TRUE(s.replies->wait()) << name << " (" << c.what << ") never answered";
    }
};

TEST_F(BadInputTest, EveryCommandAnswersBadArgumentsOnceWithAClearFailure)
{
    send_all();
}

}  // namespace
}  // namespace tunelift
