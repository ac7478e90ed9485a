/*
 * Runs one backend command and writes its events and answer to standard output as JSON lines. The
 * arguments are read and checked for a job id first; then a printing CliSession makes the call,
 * and a download is waited for before the result line is written. A failed call skips the wait and
 * prints an error line instead.
 */
#include "cli/invoke_command.hpp"

#include "cli/cli_session.hpp"
#include "cli/help_option.hpp"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <string>

namespace tunelift::cli {
namespace {

constexpr const char* kInvokeUsage = R"(usage: tunelift invoke NAME [JSON | -]
Runs one backend command without a window. JSON is its arguments, an object (default {}); "-"
reads them from standard input instead, for arguments longer than a command line may be.
Prints one JSON line per event, then {"result":V} (exit status 0) or {"error":TEXT} (exit status 1).
)";

// Everything on standard input, as the arguments' JSON text.
std::string read_stdin()
{
    std::string text;
    // Read in pieces of 65536 bytes until fread returns 0, at the end of input or on an error.
    char buffer[1 << 16];
    while (const auto n = std::fread(buffer, 1, sizeof buffer, stdin)) text.append(buffer, n);
    return text;
}

// The job id of a start_download request, when there is one to follow.
std::optional<std::string> started_job(std::string_view name, std::string_view args_json)
{
    if (name != "start_download") return std::nullopt;
    // With an error code, malformed JSON means no job to follow instead of an exception; the text
    // is still passed to the command, which gives its own answer.
    boost::system::error_code ec;
    const auto args = boost::json::parse(args_json, ec);
    if (ec || !args.is_object()) return std::nullopt;
    const auto* req = args.as_object().if_contains("req");
    // Each step checks the one before, so a request without "req" or "id" ends as a null pointer.
    const auto* id = req && req->is_object() ? req->as_object().if_contains("id") : nullptr;
    return id && id->is_string() ? std::optional<std::string>(std::string(id->get_string())) : std::nullopt;
}

}  // namespace

int run_invoke(int argc, char** argv)
{
    if (asks_for_help(argc, argv)) {
        std::fputs(kInvokeUsage, stdout);
        return 0;
    }
    if (argc < 3 || argc > 4) {
        std::fputs(kInvokeUsage, stderr);
        return 2;
    }
    const std::string name = argv[2];
    // Standard input is read to its end here, before the session sets up its signal handling.
    const std::string args = argc == 3 ? "{}" : argv[3] == std::string_view("-") ? read_stdin() : argv[3];
    const auto job = started_job(name, args);
    CliSession session(true);

    const auto result = session.call(name, args);
    if (!result) {
        session.watch().print_line(boost::json::serialize(boost::json::object{{"error", result.error().text}}));
        return session.interrupted() ? 130 : 1;
    }
    // The job may already have ended by now: wait_final looks at the stored progress before it
    // sleeps, so the final event can't be missed.
    if (job) session.watch().wait_final(*job);
    // The answer is JSON text already and is inserted as it is: [1] gives {"result":[1]}. The
    // error text above is plain and has to be serialized.
    session.watch().print_line("{\"result\":" + *result + "}");
    // A job that a signal cancelled ended as "cancelled", not as the script asked.
    return session.interrupted() ? 130 : 0;
}

}  // namespace tunelift::cli
