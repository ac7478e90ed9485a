// Soak: many download jobs through the scripted fake yt-dlp, at most PARALLEL at once (the next one
// started when one ends, as the interface's queue does), each doing one thing chosen at random from
// a seed: finishing, finishing with output that dribbles in, being cancelled at a random moment,
// crashing on a signal, hanging until cancelled, or failing with an error. At the end it checks that
// every job ended with exactly one final event, that the job registry and the work folder are empty,
// that no process of the run is left, and how the memory of this process grew after the first jobs.
//   soak_driver [--jobs 200] [--parallel 4] [--seed 14] [--fake backend/tests/fakes/fake_ytdlp.py]
// Prints the figures as a Markdown section; exits with 1 when a check failed.
#include "app/app.hpp"
#include "wire/download_progress.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// What a job's fake yt-dlp does, and the final stage that behaviour must end with.
enum class Kind { finish, slow, cancel, crash, hang, fail };
constexpr std::array kKinds = {Kind::finish, Kind::slow, Kind::cancel, Kind::crash, Kind::hang, Kind::fail};
constexpr std::array kWeights = {30, 15, 20, 10, 10, 15};  // per cent, in the order of kKinds
constexpr auto kJobLimit = 60s;                            // a job without a final event by then is a fault
constexpr int kMemoryMark = 20;                            // jobs ended when the first memory figure is taken

const char* name_of(Kind k)
{
    switch (k) {
    case Kind::finish: return "finishes";
    case Kind::slow: return "slow output";
    case Kind::cancel: return "cancelled";
    case Kind::crash: return "crash (signal)";
    case Kind::hang: return "hang, then cancelled";
    case Kind::fail: return "nonzero exit";
    }
    return "?";
}

bool is_final(std::string_view stage)
{
    return stage == "done" || stage == "error" || stage == "cancelled";
}

struct Job {
    std::string id;
    Kind kind = Kind::finish;
    std::chrono::milliseconds cancel_after{0};  // cancel and hang: from the start, or from the hang
    Clock::time_point started;
    std::optional<Clock::time_point> hung;  // when the fake's hanging run wrote its pids
    bool cancel_sent = false;
    bool ended = false;  // the driver saw its first final event, or gave up on it
    bool timed_out = false;
    double seconds = 0;  // from start_download to the first final event
};

// Counts each job's events; the driver waits on it for final ones.
class CountingEvents final : public tunelift::EventSink {
public:
    struct Seen {
        int events = 0;
        int finals = 0;
        int after_final = 0;  // events of any kind after the first final one
        std::string final_stage;
        std::string final_message;
    };

    void emit(std::string_view event, std::string payload_json) override
    {
        if (event != tunelift::kProgressEvent) return;
        const auto payload = boost::json::parse(payload_json).as_object();
        const std::string id(payload.at("id").as_string());
        const std::string_view stage = payload.at("stage").as_string();
        std::lock_guard lock(mutex_);
        auto& s = seen_[id];
        ++s.events;
        if (s.finals > 0) ++s.after_final;
        if (is_final(stage)) {
            if (++s.finals == 1) {
                s.final_stage = stage;
                s.final_message = payload.at("message").as_string();
                ended_.push_back(id);
            }
        }
        changed_.notify_all();
    }

    // The ids that reached their first final event since the last call; waits up to `limit` for one.
    std::vector<std::string> take_ended(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return !ended_.empty(); });
        return std::exchange(ended_, {});
    }

    std::map<std::string, Seen> seen() const
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Seen> seen_;
    std::vector<std::string> ended_;
};

long rss_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    }
    return -1;
}

std::string read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A live process of this run: a descendant of this process, or any process whose environment names
// the run's plan (the fake's grandchildren, even after they were orphaned), or a pid the fake's
// hanging runs wrote down. Zombies count: someone forgot to reap them.
struct Leftover {
    int pid;
    std::string state;
    std::string command;
};

std::vector<Leftover> leftover_processes(const std::string& plan_env, const std::set<int>& hang_pids)
{
    std::map<int, int> parent;
    std::map<int, std::string> state;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto stat = read_all(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string st;
        int ppid = 0;
        rest >> st >> ppid;
        parent[std::stoi(name)] = ppid;
        state[std::stoi(name)] = st;
    }
    const int self = ::getpid();
    std::vector<Leftover> out;
    for (const auto& [pid, ppid] : parent) {
        if (pid == self) continue;
        auto cmd = read_all("/proc/" + std::to_string(pid) + "/cmdline");
        std::replace(cmd.begin(), cmd.end(), '\0', ' ');
        // A pid written down by a hanging run counts while it is still that run's process.
        bool ours = hang_pids.contains(pid) && (cmd.find("fake_ytdlp") != std::string::npos || cmd.starts_with("/bin/sleep 600"));
        for (int p = ppid; !ours && p > 1; p = parent.contains(p) ? parent[p] : 0) ours = p == self;
        if (!ours) ours = read_all("/proc/" + std::to_string(pid) + "/environ").find(plan_env) != std::string::npos;
        if (!ours) continue;
        out.push_back({pid, state[pid], cmd});
    }
    return out;
}

std::string progress_line(double percent)
{
    char line[64];
    std::snprintf(line, sizeof line, "\"[PROG] %5.1f%%|  1.00MiB/s|00:%02d\"", percent, static_cast<int>(100 - percent) / 10);
    return line;
}

// The fake's plan for one job (see backend/tests/fakes/fake_ytdlp.py). The last run repeats, so a
// failing job's retries fail the same way.
std::string plan_for(Job& job, std::mt19937& random, const fs::path& tone)
{
    auto lines = [&](int n) {
        std::string out;
        for (int i = 1; i <= n; ++i) out += (i > 1 ? "," : "") + progress_line(100.0 * i / (n + 1));
        return "[" + out + "]";
    };
    const std::string copy = "\"copy\":\"" + tone.string() + "\"";
    switch (job.kind) {
    case Kind::finish: return "[{\"progress\":" + lines(3) + "," + copy + "}]";
    case Kind::slow: {
        const double pace = 0.05 + (random() % 250) / 1000.0;
        return "[{\"progress\":" + lines(8) + ",\"pace\":" + std::to_string(pace) + "," + copy + "}]";
    }
    case Kind::cancel:
        job.cancel_after = std::chrono::milliseconds(random() % 6000);
        return "[{\"progress\":" + lines(6) + ",\"pace\":0.15," + copy + "}]";
    case Kind::crash: {
        constexpr std::array kSignals = {SIGKILL, SIGSEGV, SIGABRT, SIGTERM};
        const double pace = (random() % 100) / 1000.0;
        return "[{\"progress\":" + lines(static_cast<int>(random() % 4)) + ",\"pace\":" + std::to_string(pace) +
               ",\"signal\":" + std::to_string(kSignals[random() % kSignals.size()]) + "}]";
    }
    case Kind::hang:
        job.cancel_after = std::chrono::milliseconds(random() % 500);
        return "[{\"progress\":" + lines(1) + ",\"hang\":true}]";
    case Kind::fail: {
        // Half of them refused (403), which the job retries with the other client settings.
        const bool refused = random() % 2 == 0;
        return std::string("[{\"progress\":") + lines(static_cast<int>(random() % 3)) + ",\"stderr\":\"" +
               (refused ? "ERROR: [youtube] soak: HTTP Error 403: Forbidden\\n" : "ERROR: [youtube] soak: Video unavailable\\n") +
               "\",\"exit\":1}]";
    }
    }
    return "[{}]";
}

void write_file(const fs::path& p, const std::string& text)
{
    std::ofstream(p) << text;
}

std::string machine()
{
    std::string model;
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);) {
        if (line.starts_with("model name")) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    utsname u{};
    ::uname(&u);
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, Linux " + u.release;
}

}  // namespace

int main(int argc, char** argv)
{
    int jobs_total = 200, parallel = 4;
    unsigned seed = 14;
    fs::path fake = fs::path(TUNELIFT_SOURCE_DIR) / "backend/tests/fakes/fake_ytdlp.py";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--jobs") jobs_total = std::atoi(argv[i + 1]);
        else if (key == "--parallel") parallel = std::atoi(argv[i + 1]);
        else if (key == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (key == "--fake") fake = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: soak_driver [--jobs N] [--parallel N] [--seed N] [--fake PATH]\n");
            return 2;
        }
    }

    // A private home: the tools folder holds the fake yt-dlp; ffprobe (checking each MP3) comes
    // from the system, as it would for a user with Debian's ffmpeg.
    std::string pattern = (fs::temp_directory_path() / "tunelift-soak-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    const fs::path root = pattern;
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("PATH", "/usr/bin:/bin", 1);
    const auto folders = tunelift::resolve_folders();
    fs::create_directories(folders.tools);
    fs::create_directories(folders.work);
    const fs::path ytdlp = folders.tools / "yt-dlp";
    write_file(ytdlp, "#!/bin/sh\nexec /usr/bin/python3 '" + fake.string() + "' \"$@\"\n");
    fs::permissions(ytdlp, fs::perms::owner_all);
    const fs::path plans = root / "plans", out_dir = root / "out";
    fs::create_directories(plans);
    const fs::path shared_plan = root / "plan.json";
    write_file(shared_plan, "[{\"plan_from_link\":\"" + plans.string() + "\"}]");
    ::setenv("FAKE_YTDLP_PLAN", shared_plan.c_str(), 1);
    const std::string plan_env = "FAKE_YTDLP_PLAN=" + shared_plan.string();
    const fs::path tone = root / "tone.mp3";
    const std::string make_tone = "ffmpeg -v error -f lavfi -i sine=frequency=440:duration=1 -q:a 9 '" + tone.string() + "'";
    if (std::system(make_tone.c_str()) != 0) return 2;

    std::mt19937 random(seed);
    std::discrete_distribution<int> pick(kWeights.begin(), kWeights.end());
    std::vector<Job> jobs(static_cast<std::size_t>(jobs_total));
    for (int i = 0; i < jobs_total; ++i) {
        auto& job = jobs[static_cast<std::size_t>(i)];
        char id[32];
        std::snprintf(id, sizeof id, "soak%04d", i);
        job.id = id;
        job.kind = kKinds[static_cast<std::size_t>(pick(random))];
        write_file(plans / (job.id + ".json"), plan_for(job, random, tone));
    }
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < jobs.size(); ++i) index[jobs[i].id] = i;

    CountingEvents events;
    std::atomic<int> refused_calls{0};
    auto app = std::make_unique<tunelift::App>(tunelift::AppConfig{.folders = folders, .events = events});
    auto call = [&](const char* name, const std::string& args) {
        app->call(name, args, [&](tunelift::Result<std::string> r) {
            if (!r) {
                std::fprintf(stderr, "%s refused: %s\n", name, r.error().text.c_str());
                ++refused_calls;
            }
        });
    };
    auto request = [&](const Job& job) {
        // Each job carries its track info, so no lookup runs before its download; distinct titles,
        // so that the finished files do not all ask for one name.
        const std::string url = "https://www.youtube.com/watch?v=" + job.id;
        return R"({"req":{"id":")" + job.id + R"(","url":")" + url + R"(","out_dir":")" + out_dir.string() +
               R"(","quality":"best","crop_thumb":true,"info":{"source":"youtube","url":")" + url + R"(","title":"Soak )" + job.id +
               R"(","artist":"Driver","album":"","year":"","thumbnail":"","duration":1},"edited":false,)"
               R"("name_tpl":"artist-title","artist_folder":false,"dup":"rename","speed_limit":"","cookies_browser":"","proxy":""}})";
    };

    // The queue: at most `parallel` jobs running, the next one started when one ends.
    const auto start = Clock::now();
    std::size_t next = 0;
    int running = 0, ended = 0;
    const int memory_mark = std::min(kMemoryMark, jobs_total);
    long rss_mark = -1;
    std::vector<std::string> faults;
    while (next < jobs.size() || running > 0) {
        while (running < parallel && next < jobs.size()) {
            auto& job = jobs[next++];
            job.started = Clock::now();
            call("start_download", request(job));
            ++running;
        }
        for (const auto& id : events.take_ended(20ms)) {
            auto& job = jobs[index.at(id)];
            if (job.ended) continue;  // gave up on it earlier; its late final event is counted below
            job.ended = true;
            job.seconds = std::chrono::duration<double>(Clock::now() - job.started).count();
            --running;
            if (++ended == memory_mark) rss_mark = rss_kib();
        }
        const auto now = Clock::now();
        for (auto& job : jobs) {
            if (job.ended || job.started == Clock::time_point{}) continue;
            if (job.kind == Kind::hang && !job.hung && fs::exists(plans / (job.id + ".json.pids"))) job.hung = now;
            const bool due = (job.kind == Kind::cancel && now - job.started >= job.cancel_after) ||
                             (job.kind == Kind::hang && job.hung && now - *job.hung >= job.cancel_after);
            if (due && !job.cancel_sent) {
                job.cancel_sent = true;
                call("cancel_download", R"({"id":")" + job.id + R"("})");
            }
            if (now - job.started > kJobLimit) {
                job.ended = job.timed_out = true;
                --running;
                ++ended;
                faults.push_back(job.id + " (" + name_of(job.kind) + "): no final event within 60 s");
                call("cancel_download", R"({"id":")" + job.id + R"("})");
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Late events (a second final event, anything after the final one) get a moment to arrive.
    std::this_thread::sleep_for(1s);
    const long rss_end = rss_kib();
    const auto registered = boost::asio::co_spawn(app->executor(), app->jobs().size(), boost::asio::use_future).get();
    std::vector<std::string> work_left;
    for (const auto& e : fs::directory_iterator(folders.work)) work_left.push_back(e.path().filename().string());
    std::set<int> hang_pids;
    for (const auto& e : fs::directory_iterator(plans)) {
        if (e.path().extension() != ".pids") continue;
        std::ifstream in(e.path());
        for (int pid; in >> pid;) hang_pids.insert(pid);
    }
    const auto processes = leftover_processes(plan_env, hang_pids);

    // Outcomes.
    const auto seen = events.seen();
    std::map<Kind, std::map<std::string, int>> by_kind, errors_by_kind;
    std::map<int, int> finals_histogram;
    int after_final = 0, mp3s_expected = 0;
    for (const auto& job : jobs) {
        const auto it = seen.find(job.id);
        const auto s = it == seen.end() ? CountingEvents::Seen{} : it->second;
        ++finals_histogram[s.finals];
        after_final += s.after_final;
        by_kind[job.kind][s.finals ? s.final_stage : "none"]++;
        if (s.final_stage == "done") ++mp3s_expected;
        if (s.final_stage == "error") errors_by_kind[job.kind][s.final_message]++;
        if (s.finals != 1) faults.push_back(job.id + " (" + name_of(job.kind) + "): " + std::to_string(s.finals) + " final events");
        if (s.after_final > 0) faults.push_back(job.id + ": " + std::to_string(s.after_final) + " events after its final one");
        const bool expected = [&] {
            switch (job.kind) {
            case Kind::finish:
            case Kind::slow: return s.final_stage == "done";
            case Kind::cancel: return s.final_stage == "cancelled" || s.final_stage == "done";  // a late cancel changes nothing
            case Kind::crash:
            case Kind::fail: return s.final_stage == "error";
            case Kind::hang: return s.final_stage == "cancelled";
            }
            return false;
        }();
        if (s.finals > 0 && !expected)
            faults.push_back(job.id + " (" + name_of(job.kind) + ") ended " + s.final_stage + " " + s.final_message);
    }
    int mp3s = 0;
    if (fs::exists(out_dir)) {
        for (const auto& e : fs::directory_iterator(out_dir)) mp3s += e.path().extension() == ".mp3";
    }
    if (registered != 0) faults.push_back(std::to_string(registered) + " jobs still in the registry");
    for (const auto& w : work_left) faults.push_back("left in the work folder: " + w);
    for (const auto& p : processes) faults.push_back("process left: " + std::to_string(p.pid) + " [" + p.state + "] " + p.command);
    if (mp3s != mp3s_expected)
        faults.push_back(std::to_string(mp3s) + " MP3s saved for " + std::to_string(mp3s_expected) + " done events");
    if (refused_calls > 0) faults.push_back(std::to_string(refused_calls.load()) + " commands refused");
    const double ratio = rss_mark > 0 ? static_cast<double>(rss_end) / static_cast<double>(rss_mark) : 0;
    if (ratio > 1.10) faults.push_back("memory grew by more than 10 % after the first jobs");

    // Ending the application with nothing running must leave nothing behind either.
    app.reset();
    const auto after_app = leftover_processes(plan_env, hang_pids);
    for (const auto& p : after_app)
        faults.push_back("process left after the application ended: " + std::to_string(p.pid) + " " + p.command);

    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    std::printf("Measured %s on %s; %d jobs, %d at once, seed %u, %.1f s.\n\n", date, machine().c_str(), jobs_total, parallel, seed,
                seconds);
    std::printf("| the fake yt-dlp | jobs | done | error | cancelled | no final event | median time (s) |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const auto kind : kKinds) {
        auto& row = by_kind[kind];
        int count = 0;
        for (const auto& [stage, n] : row) count += n;
        std::vector<double> times;
        for (const auto& job : jobs) {
            if (job.kind == kind && !job.timed_out) times.push_back(job.seconds);
        }
        std::sort(times.begin(), times.end());
        std::printf("| %s | %d | %d | %d | %d | %d | %.2f |\n", name_of(kind), count, row["done"], row["error"], row["cancelled"],
                    row["none"], times.empty() ? 0.0 : times[times.size() / 2]);
    }
    std::printf("\nFailure texts:");
    for (const auto& [kind, texts] : errors_by_kind) {
        std::printf(" %s:", name_of(kind));
        for (const auto& [text, n] : texts) std::printf(" \"%s\" %d;", text.c_str(), n);
    }
    std::printf("\n\nFinal events per job:");
    for (const auto& [finals, n] : finals_histogram) std::printf(" %d job%s with %d;", n, n == 1 ? "" : "s", finals);
    std::printf(" events after a job's final one: %d. MP3s saved: %d.\n\n", after_final, mp3s);
    std::printf("Left at the end: %zu registry entries, %zu entries in the work folder, %zu processes "
                "(%zu after the application ended).\n\n",
                registered, work_left.size(), processes.size(), after_app.size());
    std::printf("Memory (RSS of the driver): %ld KiB after %d jobs, %ld KiB at the end: ratio %.3f.\n", rss_mark, memory_mark,
                rss_end, ratio);
    if (faults.empty()) {
        std::printf("\nAll checks passed.\n");
    } else {
        std::printf("\nFaults:\n");
        for (const auto& f : faults) std::printf("- %s\n", f.c_str());
    }
    std::error_code ec;
    if (faults.empty()) fs::remove_all(root, ec);
    else std::fprintf(stderr, "kept for inspection: %s\n", root.c_str());
    return faults.empty() ? 0 : 1;
}
