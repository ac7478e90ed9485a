#include "cli/cli_main.hpp"

#include "app/app.hpp"
#include "util/app_info.hpp"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <future>
#include <mutex>
#include <string>

namespace tunelift::cli {
namespace {

constexpr std::string_view kSubcommands[] = {"invoke", "paths", "--version", "--help", "-h", "help"};

constexpr const char* kUsage = R"(Usage:
  tunelift                      open the window (a second launch brings the running window forward)
  tunelift invoke NAME [JSON]   run one backend command without a window
  tunelift paths                print the data, tools, work and config folders as JSON
  tunelift --version            print the version
  tunelift --help               print this help

invoke runs NAME with JSON (an object; default {}) as its arguments, through the same command
table as the window, and prints JSON lines on standard output:
  {"event":NAME,"payload":P}    for every event emitted while it runs
  {"result":V}                  at the end, exit status 0
  {"error":TEXT}                at the end, exit status 1 (a message code or the bridge's text)
It never takes the window's single-instance lock and never clears the work folder, so it can be
used while the window is open. Folders follow XDG_DATA_HOME and XDG_CONFIG_HOME.
)";

// Prints each event as a line as it comes, from any thread.
class LinePrinter final : public EventSink {
public:
    void emit(std::string_view event, std::string payload_json) override
    {
        print_text("{\"event\":" + boost::json::serialize(boost::json::value(event)) + ",\"payload\":" + payload_json + "}");
    }
    void print(const boost::json::value& line) { print_text(boost::json::serialize(line)); }
    void print_text(const std::string& text)
    {
        std::lock_guard lock(mutex_);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

private:
    std::mutex mutex_;
};

int invoke(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fputs("usage: tunelift invoke NAME [JSON]\n", stderr);
        return 2;
    }
    LinePrinter printer;
    App app(AppConfig{.folders = resolve_folders(), .events = printer});
    std::promise<Result<std::string>> done;
    // This thread is the UI thread: UI-thread commands reply before call() returns.
    app.call(argv[2], argc == 4 ? argv[3] : "{}", [&done](Result<std::string> r) { done.set_value(std::move(r)); });
    const auto result = done.get_future().get();
    if (!result) {
        printer.print(boost::json::object{{"error", result.error().text}});
        return 1;
    }
    printer.print(boost::json::object{{"result", boost::json::parse(*result)}});
    return 0;
}

int paths()
{
    const Folders f = resolve_folders();
    const boost::json::object o{{"local_data", f.local_data.string()},
                                {"tools", f.tools.string()},
                                {"work", f.work.string()},
                                {"config", f.config.string()}};
    std::printf("%s\n", boost::json::serialize(o).c_str());
    return 0;
}

}  // namespace

bool is_cli_invocation(int argc, char** argv)
{
    if (argc < 2) return false;
    for (auto s : kSubcommands) {
        if (s == argv[1]) return true;
    }
    return false;
}

int run_cli(int argc, char** argv)
{
    const std::string_view sub = argv[1];
    if (sub == "invoke") return invoke(argc, argv);
    if (sub == "paths") return paths();
    if (sub == "--version") {
        std::printf("%s %s\n", kProductName.data(), kVersion.data());
        return 0;
    }
    std::fputs(kUsage, stdout);
    return 0;
}

}  // namespace tunelift::cli
