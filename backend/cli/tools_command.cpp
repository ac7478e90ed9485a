#include "cli/tools_command.hpp"

#include "cli/cli_session.hpp"
#include "cli/help_option.hpp"
#include "cli/messages.hpp"

#include "util/text.hpp"
#include "wire/tool_status.hpp"

#include <boost/json/parse.hpp>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace tunelift::cli {
namespace {

constexpr const char* kToolsUsage = R"(usage: tunelift tools                      show which tools are installed, and their versions
       tunelift tools install yt-dlp|ffmpeg|deno   install or update one tool into the tools folder
       tunelift tools check-update         compare the installed yt-dlp with its latest release
)";

struct ToolName {
    const char* shown;  // as typed and shown
    Tool tool;
    // In ToolStatus and the install command.
    [[nodiscard]] std::string key() const { return std::string(to_text(kToolTexts, tool)); }
};
constexpr ToolName kTools[] = {{"yt-dlp", Tool::ytdlp}, {"ffmpeg", Tool::ffmpeg}, {"deno", Tool::deno}};

int fail_with(const Failure& f)
{
    std::fprintf(stderr, "%s\n", render_message(f.text).c_str());
    return 1;
}

int status(CliSession& session)
{
    const auto r = session.call("check_tools", "{}");
    if (!r) return fail_with(r.error());
    const auto status = boost::json::parse(*r);
    for (const auto& t : kTools) {
        const auto& v = status.at(t.key());
        const std::string text = v.is_null()             ? "not installed"
                                 : v.as_string().empty() ? "installed"
                                                         : "installed, version " + std::string(v.as_string());
        std::printf("%-8s %s\n", t.shown, text.c_str());
    }
    return 0;
}

int install(CliSession& session, const ToolName& tool)
{
    const bool tty = ::isatty(STDOUT_FILENO) == 1;
    session.watch().on_other_event = [tty, &tool](std::string_view event, const std::string& payload) {
        if (event != kToolProgressEvent || !tty) return;
        const auto percent = boost::json::parse(payload).at("percent").to_number<int>();
        const int filled = percent * 30 / 100;
        std::printf("\r\x1b[2K%s [%s%s] %3d%%", tool.shown, std::string(filled, '#').c_str(), std::string(30 - filled, '-').c_str(),
                    percent);
        std::fflush(stdout);
    };
    const auto r = session.call("install_" + tool.key(), "{}");
    if (tty) std::printf("\n");
    if (!r) return fail_with(r.error());
    std::printf("%s installed\n", tool.shown);
    return 0;
}

int check_update(CliSession& session)
{
    const auto r = session.call("check_ytdlp_update", "{}");
    if (!r) return fail_with(r.error());
    const auto info = boost::json::parse(*r);
    // Both come from outside (the tool's output, the release host's answer): no escape sequence of
    // theirs reaches the terminal.
    const auto current = without_controls(info.at("current").as_string());
    const auto latest = without_controls(info.at("latest").as_string());
    // An answer that names no release says nothing about being up to date.
    if (latest.empty()) {
        std::fprintf(stderr, "Couldn't check for a newer yt-dlp: the latest release has no version tag.\n");
        return 1;
    }
    if (info.at("outdated").as_bool())
        std::printf("yt-dlp %s is outdated: %s is out (tunelift tools install yt-dlp)\n", current.c_str(), latest.c_str());
    else std::printf("yt-dlp %s is up to date (latest release: %s)\n", current.c_str(), latest.c_str());
    return 0;
}

}  // namespace

int run_tools(int argc, char** argv)
{
    if (asks_for_help(argc, argv)) {
        std::fputs(kToolsUsage, stdout);
        return 0;
    }
    // Help is answered before this point, so it needs no App; a wrong sub-command is noticed only
    // after the session has been built.
    CliSession session(false, {});
    // An interrupt replaces the handler's own exit code with 130, even when the handler returned
    // 0.
    const auto ended = [&](int status) { return session.interrupted() ? 130 : status; };
    if (argc == 2) return ended(status(session));
    const std::string sub = argv[2];
    if (sub == "check-update" && argc == 3) return ended(check_update(session));
    if (sub == "install" && argc == 4) {
        for (const auto& t : kTools) {
            // A name not in kTools leaves the loop and ends at the usage text with status 2.
            if (argv[3] == std::string(t.shown)) return ended(install(session, t));
        }
    }
    std::fputs(kToolsUsage, stderr);
    return 2;
}

}  // namespace tunelift::cli
