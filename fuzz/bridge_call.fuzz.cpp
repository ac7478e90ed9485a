// Commands through the bridge: App::call with each command name of the command table (the first
// byte picks it; one more choice takes the name from the first line) and fuzzed argument text.
//
// Each iteration ends with no work left running: the target waits for the reply, and for the
// final event of a download it started. The App lives in a private folder with an empty tools
// folder and an empty PATH, so every tool run fails at once without starting a process; the
// proxy variables point libcurl at a closed local port, so a Spotify lookup fails at once too.
// What would still reach outside the private folder only has its arguments decoded:
// install_* and check_ytdlp_update (downloads from the release host), start_download with an
// output folder (it would create that folder anywhere), and delete_file with an absolute path or
// "..": App::call is made for those only when their arguments are refused, which it does before
// any work. A relative path, which the command takes from the working folder, is given to it
// joined to the private home folder instead: the process's working folder stays where libFuzzer
// found it, so the corpus and artifact paths it was given keep naming the same files.
#include "app/app.hpp"
#include "download/job.hpp"
#include "fuzz_check.hpp"
#include "util/text.hpp"
#include "wire/download_progress.hpp"

#include <boost/json/serialize.hpp>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>

using namespace tunelift;
namespace fs = std::filesystem;

namespace {

// Counts the final events of the download jobs.
class FinalEvents : public EventSink {
public:
    void emit(std::string_view event, std::string payload_json) override
    {
        const auto v = fuzz::must_parse(payload_json, "an event payload is JSON");
        if (event != kProgressEvent) return;
        const auto& o = v.as_object();
        const auto stage = from_text(kStageTexts, o.at("stage").as_string());
        fuzz::check(stage.has_value(), "an event's stage is one of the stages", payload_json);
        if (!stage || !is_final_stage(*stage)) return;
        std::lock_guard lock(mutex_);
        ended_.insert(std::string(o.at("id").as_string()));
        changed_.notify_all();
    }
    void wait_for(const std::string& id)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_.contains(id); });
        ended_.erase(id);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> ended_;
};

struct Sandbox {
    fs::path root;
    FinalEvents events;
    std::unique_ptr<WinPrefsStore> prefs;
    std::unique_ptr<App> app;

    Sandbox()
    {
        std::string name = (fs::temp_directory_path() / "tunelift-fuzz-XXXXXX").string();
        fuzz::check(::mkdtemp(name.data()) != nullptr, "a private folder");
        root = name;
        for (auto sub : {"bin", "tmp", "config", "home", "path"}) fs::create_directories(root / sub);
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("PATH", (root / "path").c_str(), 1);
        for (auto var : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::setenv(var, "http://127.0.0.1:9", 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        ::unsetenv("TUNELIFT_RELEASES_ORIGIN");
        ::unsetenv("TUNELIFT_API_ORIGIN");
        prefs = std::make_unique<WinPrefsStore>(root / "config" / "window.json");
        app = std::make_unique<App>(
            AppConfig{.folders = {.local_data = root, .tools = root / "bin", .work = root / "tmp", .config = root / "config"},
                      .events = events,
                      .threads = 2,
                      .window_prefs = prefs.get()});
    }
    ~Sandbox()
    {
        app.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Sandbox& sandbox()
{
    static Sandbox box;
    return box;
}

// Calls the command and waits for its reply.
Result<std::string> call(std::string_view name, std::string_view args)
{
    std::promise<Result<std::string>> promise;
    auto future = promise.get_future();
    sandbox().app->call(name, args, [&promise](Result<std::string> r) { promise.set_value(std::move(r)); });
    return future.get();
}

// delete_file's argument, as its row in the command table declares it.
constexpr ArgSpec kPathArg[] = {{"path", ArgKind::path}};

// True when the command's work would reach past the private folder.
bool leaves_sandbox(std::string_view name, std::string_view text)
{
    auto args = Args::parse(name, text);
    if (!args) return false;  // refused before any work
    if (name.starts_with("install_") || name == "check_ytdlp_update") return true;
    if (name == "delete_file") {
        if (!args->check(kPathArg)) return false;
        const fs::path p(args->text("path"));
        if (p.is_absolute()) return true;
        for (const auto& part : p) {
            if (part == "..") return true;
        }
        return false;
    }
    if (name == "start_download") {
        const auto* req = args->object().if_contains("req");
        if (req == nullptr) return false;
        auto decoded = download_req_from_json(*req);
        return decoded && !trim(decoded->out_dir).empty();
    }
    return false;
}

// The arguments with a relative delete_file path joined to the private home folder.
std::string in_sandbox(std::string_view name, std::string_view text)
{
    if (name != "delete_file") return std::string(text);
    auto args = Args::parse(name, text);
    if (!args) return std::string(text);
    if (!args->check(kPathArg) || fs::path(args->text("path")).is_absolute()) return std::string(text);
    auto object = args->object();
    object["path"] = (sandbox().root / "home" / args->text("path")).string();
    return boost::json::serialize(object);
}

}  // namespace

// OpenSSL keeps one block per runtime thread that used it (libcurl's TLS set-up for a Spotify
// link) until the process ends; LeakSanitizer's report at exit is about that, not about a command.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcrypto.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const auto commands = command_table();
    std::string_view args = fuzz::as_text(data + 1, size - 1);
    const std::size_t pick = data[0] % (commands.size() + 1);
    const std::string name(pick < commands.size() ? commands[pick].name : fuzz::take_field(args));
    if (leaves_sandbox(name, args)) return 0;

    // A download that starts runs on after the reply: its final event ends the iteration.
    std::optional<std::string> job;
    if (name == "start_download") {
        if (auto a = Args::parse(name, args)) {
            if (const auto* req = a->object().if_contains("req")) {
                if (auto decoded = download_req_from_json(*req)) job = decoded->id;
            }
        }
    }
    const auto reply = call(name, in_sandbox(name, args));
    if (!reply) {
        fuzz::check(!reply.error().text.starts_with("internal error in "), "no command throws", reply.error().text);
        fuzz::check(!job, "a valid request starts its download", reply.error().text);
        return 0;
    }
    fuzz::must_parse(*reply, "a reply is JSON");
    if (job) sandbox().events.wait_for(*job);
    return 0;
}
