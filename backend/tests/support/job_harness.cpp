#include "support/job_harness.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>
#include <future>
#include <thread>

namespace tunelift::test {
namespace fs = std::filesystem;

void RecordingEvents::emit(std::string_view event, std::string payload_json)
{
    std::lock_guard lock(mutex_);
    // Parsed before the text is moved away. Both forms are kept: the value for looking up fields,
    // the text for comparing exactly what was sent. A payload that is not valid JSON throws here.
    auto parsed = boost::json::parse(payload_json);
    events_.emplace_back(std::string(event), std::move(parsed), std::move(payload_json));
    changed_.notify_all();
}

std::vector<boost::json::value> RecordingEvents::of(const std::string& id) const
{
    std::lock_guard lock(mutex_);
    std::vector<boost::json::value> out;
    for (const auto& [name, payload, text] : events_) {
        // The name is tested first because at("id") throws when the member is missing, and other
        // events need not have one.
        if (name == "download-progress" && payload.at("id").as_string() == id) out.push_back(payload);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> RecordingEvents::all() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, payload, text] : events_) out.emplace_back(name, text);
    return out;
}

std::vector<std::string> RecordingEvents::texts_of(const std::string& id) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [name, payload, text] : events_) {
        if (name == "download-progress" && payload.at("id").as_string() == id) out.push_back(text);
    }
    return out;
}

bool RecordingEvents::wait_final(const std::string& id, std::chrono::seconds limit) const
{
    std::unique_lock lock(mutex_);
    // The predicate scans the whole list and is also tested before the first wait, so a final
    // event that came before this call counts.
    return changed_.wait_for(lock, limit, [&] {
        for (const auto& [name, payload, text] : events_) {
            if (name != "download-progress" || payload.at("id").as_string() != id) continue;
            const auto& stage = payload.at("stage").as_string();
            if (stage == "done" || stage == "error" || stage == "cancelled") return true;
        }
        return false;
    });
}

void JobHarness::SetUp()
{
    Sandbox::SetUp();
    out_dir = root / "out";
    write_fake_tool(folders.tools, "yt-dlp", "exec /usr/bin/python3 '" TUNELIFT_FAKES_DIR "/fake_ytdlp.py' \"$@\"");
    set_env("FAKE_YTDLP_PLAN", (root / "plan.json").string());
    plan(R"([{}])");
    app = std::make_unique<App>(AppConfig{.folders = folders, .events = events});
}

void JobHarness::TearDown()
{
    // The App goes first, while its folders, the environment and the event recorder still exist.
    app.reset();
    Sandbox::TearDown();
}

void JobHarness::plan(const std::string& runs_json)
{
    std::ofstream(root / "plan.json") << runs_json;
    // The old log goes too, so runs() counts from this plan on.
    fs::remove(root / "plan.json.log");
}

std::vector<std::vector<std::string>> JobHarness::runs() const
{
    std::vector<std::vector<std::string>> out;
    std::ifstream in(root / "plan.json.log");
    // One line is one run, as a JSON array of its arguments. With no log yet, the result is empty.
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> args;
        const auto parsed = boost::json::parse(line);
        for (const auto& a : parsed.as_array()) args.emplace_back(a.as_string());
        out.push_back(std::move(args));
    }
    return out;
}

std::string JobHarness::request(const std::string& id, const std::string& url, const std::string& extra) const
{
    auto req = boost::json::parse(R"({"id":"","url":"","out_dir":"","quality":"best","crop_thumb":true,
        "info":{"source":"youtube","url":"","title":"Song","artist":"Band","album":"","year":"","thumbnail":"","duration":200},
        "edited":false,"name_tpl":"artist-title","artist_folder":false,"dup":"rename","speed_limit":"",
        "cookies_browser":"","proxy":""})")
                   .as_object();
    req["id"] = id;
    req["url"] = url;
    req["out_dir"] = out_dir.string();
    req["info"].as_object()["url"] = url;
    if (!extra.empty()) {
        const auto overrides = boost::json::parse(extra);
        for (const auto& [key, value] : overrides.as_object()) req[key] = value;
    }
    return boost::json::serialize(boost::json::object{{"req", req}});
}

std::pair<int, int> JobHarness::wait_for_hanging_run() const
{
    // Up to 30 s: a Python start on a loaded machine can take seconds.
    for (int i = 0; i < 600; ++i) {
        std::ifstream in(root / "plan.json.pids");
        int tool = 0, grandchild = 0;
        // Both numbers must be readable; a missing file or a lone number means another round.
        // Callers should check for the 0 of a timeout before signalling, since kill() takes 0 as
        // the caller's own process group.
        if (in >> tool >> grandchild) return {tool, grandchild};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {0, 0};
}

Result<std::string> JobHarness::call(const std::string& name, const std::string& args)
{
    // The callback refers to this local promise, which is sound because get() blocks until the
    // result is set. There is no time limit: a command that never answers hangs the test, and a
    // second answer would throw.
    std::promise<Result<std::string>> done;
    app->call(name, args, [&](Result<std::string> r) { done.set_value(std::move(r)); });
    return done.get_future().get();
}

std::vector<boost::json::value> JobHarness::download(const std::string& id, const std::string& url, const std::string& extra)
{
    const auto started = call("start_download", request(id, url, extra));
    // ASSERT needs a void function, so a failed start is recorded and the wait below still runs.
    EXPECT_TRUE(started) << started.error().text;
    EXPECT_TRUE(events.wait_final(id)) << "no final event for " << id;
    return events.of(id);
}

}  // namespace tunelift::test
