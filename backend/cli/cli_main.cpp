#include "cli/cli_main.hpp"

#include "cli/get_command.hpp"
#include "cli/help_option.hpp"
#include "cli/invoke_command.hpp"
#include "cli/tools_command.hpp"
#include "platform/folders.hpp"
#include "util/app_info.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <string>

namespace tunelift::cli {
namespace {

constexpr std::string_view kSubcommands[] = {"invoke", "get", "tools", "paths", "--version", "--help", "-h", "help"};

constexpr const char* kUsage = R"(Usage:
  tunelift                      open the window (a second launch brings the running window forward)
  tunelift invoke NAME [JSON|-] run one backend command without a window
  tunelift get LINK-OR-WORDS... download links, or the first search result for words (see get --help)
  tunelift tools [install yt-dlp|ffmpeg|deno | check-update]
                                show, install or update the tools
  tunelift paths                print the data, tools, work, rescued and config folders as JSON
  tunelift --version            print the version
  tunelift --help               print this help (SUB-COMMAND --help: that sub-command's)

invoke runs NAME with JSON (an object; default {}) as its arguments, through the same command
table as the window; "-" reads the arguments from standard input instead, for arguments longer
than a command line may be. It prints JSON lines on standard output:
  {"event":NAME,"payload":P}    for every event emitted while it runs
  {"result":V}                  at the end, exit status 0
  {"error":TEXT}                at the end, exit status 1 (a message code or the bridge's text)
start_download is followed until the job's final "download-progress" event (its outcome), then
the result line is printed; Ctrl+C cancels the job. invoke never takes the window's
single-instance lock and never clears the work folder, so it can be used while the window is
open. Folders follow XDG_DATA_HOME and XDG_CONFIG_HOME.
)";

constexpr const char* kPathsUsage = "usage: tunelift paths   print the data, tools, work, rescued and config folders as JSON\n";

int paths(int argc, char** argv)
{
    if (argc > 2) {
        const bool help = asks_for_help(argc, argv);
        std::fputs(kPathsUsage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const Folders f = resolve_folders();
    const boost::json::object o{{"local_data", f.local_data.string()},
                                {"tools", f.tools.string()},
                                {"work", f.work.string()},
                                {"rescued", f.rescued.string()},
                                {"config", f.config.string()}};
    std::printf("%s\n", boost::json::serialize(o).c_str());
    return 0;
}

}  // namespace

bool is_cli_invocation(int argc, char** argv)
{
    if (argc < 2) return false;
    for (auto s : kSubcommands) {
        // Compares the whole text, not a prefix: "gets" does not match "get".
        if (s == argv[1]) return true;
    }
    return false;
}

int run_cli(int argc, char** argv)
{
    const std::string_view sub = argv[1];
    if (sub == "invoke") return run_invoke(argc, argv);
    if (sub == "get") return run_get(argc, argv);
    if (sub == "tools") return run_tools(argc, argv);
    if (sub == "paths") return paths(argc, argv);
    if (sub == "--version") {
        std::printf("%s %s\n", kProductName.data(), kVersion.data());
        return 0;
    }
    // Reached by "--help", "-h" and "help", which have no branch of their own.
    std::fputs(kUsage, stdout);
    return 0;
}

}  // namespace tunelift::cli
