#include "app/command_table.hpp"

#include "desktop/clipboard_text.hpp"
#include "desktop/file_actions.hpp"
#include "desktop/file_presence.hpp"
#include "download/playlist_file.hpp"
#include "lookup/fetch_info.hpp"
#include "lookup/playlist.hpp"
#include "tools/installer.hpp"
#include "tools/tool_status.hpp"
#include "tools/update_check.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <array>

namespace tunelift {
namespace asio = boost::asio;
using boost::json::value;

namespace {

// The answer when the context's window or window_prefs pointer is null, as it is for a front end
// without a window.
Failure needs_window(const Args& args)
{
    return fail("command " + args.command() + " needs the main window, and there is none");
}

Result<value> show_main(CommandContext& ctx, const Args& args)
{
    if (ctx.window == nullptr) return needs_window(args);
    ctx.window->show_and_focus();
    return value(nullptr);
}

// A desktop action on the "path" argument.
Result<value> path_action(CommandContext& ctx, const Args& args, Result<void> (MainWindow::*action)(const std::string&))
{
    if (ctx.window == nullptr) return needs_window(args);
    if (auto r = (ctx.window->*action)(args.text("path")); !r) return r.error();
    return value(nullptr);
}

// A file that is gone fails with Code::file_missing (<path>) rather than with the file manager's text.
Result<value> reveal_file_command(CommandContext& ctx, const Args& args)
{
    const auto path = args.text("path");
    if (ctx.window == nullptr) return needs_window(args);
    if (auto present = require_file(path); !present) return present.error();
    if (auto r = ctx.window->reveal_file(path); !r) return r.error();
    return value(nullptr);
}

Result<value> open_folder_command(CommandContext& ctx, const Args& args)
{
    return path_action(ctx, args, &MainWindow::open_folder);
}

Result<value> delete_file_command(CommandContext&, const Args& args)
{
    if (auto r = delete_file(args.text("path")); !r) return r.error();
    return value(nullptr);
}

// At most "max_bytes" of the text (a paste's bound when absent): the clipboard offer looks at the
// first few kilobytes of whatever another program holds there, which may be a hundred megabytes.
void read_clipboard_command(CommandContext& ctx, const Args& args, UiReply reply)
{
    const auto max_bytes = args.count("max_bytes", kClipboardPasteBytes);
    if (ctx.window == nullptr) return reply(needs_window(args));
    ctx.window->read_clipboard([max = max_bytes, reply = std::move(reply)](Result<std::string_view> text) {
        if (!text) return reply(text.error());
        try {
            reply(value(clipboard_prefix(*text, max)));
        } catch (const std::exception& e) {  // called from the window's event loop: nothing may escape
            reply(fail(std::string("internal error in read_clipboard: ") + e.what()));
        }
    });
}

Result<value> default_output_dir_command(CommandContext&, const Args&)
{
    // May be an empty string, which is still a success: there is then no default folder to offer.
    return value(default_output_dir());
}

Result<value> get_window_mode(CommandContext& ctx, const Args& args)
{
    // Depends on the preferences store and not on the window pointer; the two are separate fields
    // of the context.
    if (ctx.window_prefs == nullptr) return needs_window(args);
    return value(ctx.window_prefs->get().mode);
}

Result<value> set_window_mode(CommandContext& ctx, const Args& args)
{
    if (ctx.window_prefs == nullptr) return needs_window(args);
    const auto known = from_text(kWindowModeTexts, args.text("mode"));
    if (!known) return fail(Code::bad_mode);
    ctx.window_prefs->set_mode(*known);
    return value(nullptr);
}

// The texts of "paths" (at most kMaxCheckedPaths) whose files are gone, in their order. On the
// runtime: looking at a few hundred files on a slow disk must not hold up the window.
asio::awaitable<Result<value>> missing_files_command(CommandContext&, Args args)
{
    auto gone = missing_files(args.texts("paths"));
    boost::json::array missing;
    for (auto& path : gone) missing.emplace_back(std::move(path));
    co_return value(std::move(missing));
}

asio::awaitable<Result<value>> check_tools_command(CommandContext& ctx, Args)
{
    // check_tools() returns its report directly, not as a Result, so this command has no failure
    // text of its own.
    co_return to_json(co_await check_tools(ctx.folders.tools));
}

// A Result<T> as the command's JSON answer.
template <class T>
Result<value> as_json(const Result<T>& r)
{
    if (!r) return r.error();
    return to_json(*r);
}

asio::awaitable<Result<value>> fetch_info_command(CommandContext& ctx, Args args)
{
    co_return as_json(co_await fetch_info(ctx.folders.tools, args.text("url")));
}

asio::awaitable<Result<value>> fetch_playlist_command(CommandContext& ctx, Args args)
{
    co_return as_json(co_await fetch_playlist(ctx.folders.tools, args.text("url")));
}

asio::awaitable<Result<value>> search_tracks_command(CommandContext& ctx, Args args)
{
    co_return as_json(co_await search_tracks(ctx.folders.tools, args.text("query")));
}

asio::awaitable<Result<value>> start_download_command(CommandContext& ctx, Args args)
{
    auto decoded = download_req_from_json(args.value("req"));
    if (!decoded) co_return args.invalid("req", decoded.error().text);
    co_await start_download(ctx.jobs, std::move(*decoded));
    co_return value(nullptr);
}

asio::awaitable<Result<value>> cancel_download_command(CommandContext& ctx, Args args)
{
    co_await cancel_download(ctx.jobs, args.text("id"));
    co_return value(nullptr);
}

asio::awaitable<Result<value>> save_playlist_file_command(CommandContext&, Args args)
{
    auto decoded = playlist_file_from_json(args.value("list"));
    if (!decoded) co_return args.invalid("list", decoded.error().text);
    auto written = save_playlist_file(*decoded);
    if (!written) co_return written.error();
    co_return value(written->string());
}

template <Tool T>
asio::awaitable<Result<value>> install_command(CommandContext& ctx, Args)
{
    auto installed = co_await install_tool(ctx.folders.tools, std::string(to_text(kToolTexts, T)), ctx.events);
    if (!installed) co_return installed.error();
    co_return value(nullptr);
}

asio::awaitable<Result<value>> check_ytdlp_update_command(CommandContext& ctx, Args)
{
    auto info = co_await check_ytdlp_update(ctx.folders.tools);
    if (!info) co_return info.error();
    // Built field by field; the page reads these three key names, so they belong to the command's
    // contract.
    co_return boost::json::object{{"current", info->current}, {"latest", info->latest}, {"outdated", info->outdated}};
}

constexpr ArgSpec kUrl[] = {{"url", ArgKind::text}};
constexpr ArgSpec kQuery[] = {{"query", ArgKind::text}};
constexpr ArgSpec kReq[] = {{"req", ArgKind::object}};
constexpr ArgSpec kList[] = {{"list", ArgKind::object}};
constexpr ArgSpec kId[] = {{"id", ArgKind::text}};
constexpr ArgSpec kPath[] = {{"path", ArgKind::path}};
constexpr ArgSpec kPaths[] = {{"paths", ArgKind::texts, true, kMaxCheckedPaths}};
constexpr ArgSpec kMaxBytes[] = {{"max_bytes", ArgKind::count, false}};
constexpr ArgSpec kMode[] = {{"mode", ArgKind::text}};

constexpr std::array kCommands{
    Command{"show_main", UiCommand{show_main}},
    Command{"fetch_info", BackgroundCommand{fetch_info_command}, kUrl},
    Command{"check_tools", BackgroundCommand{check_tools_command}},
    Command{"search_tracks", BackgroundCommand{search_tracks_command}, kQuery},
    Command{"fetch_playlist", BackgroundCommand{fetch_playlist_command}, kUrl},
    Command{"start_download", BackgroundCommand{start_download_command}, kReq},
    Command{"cancel_download", BackgroundCommand{cancel_download_command}, kId},
    Command{"install_ytdlp", BackgroundCommand{install_command<Tool::ytdlp>}},
    Command{"install_ffmpeg", BackgroundCommand{install_command<Tool::ffmpeg>}},
    Command{"install_deno", BackgroundCommand{install_command<Tool::deno>}},
    Command{"check_ytdlp_update", BackgroundCommand{check_ytdlp_update_command}},
    Command{"delete_file", UiCommand{delete_file_command}, kPath},
    Command{"reveal_file", UiCommand{reveal_file_command}, kPath},
    Command{"missing_files", BackgroundCommand{missing_files_command}, kPaths},
    Command{"open_folder", UiCommand{open_folder_command}, kPath},
    Command{"read_clipboard", DeferredUiCommand{read_clipboard_command}, kMaxBytes},
    Command{"default_output_dir", UiCommand{default_output_dir_command}},
    Command{"get_window_mode", UiCommand{get_window_mode}},
    Command{"set_window_mode", UiCommand{set_window_mode}, kMode},
    Command{"save_playlist_file", BackgroundCommand{save_playlist_file_command}, kList},
};

}  // namespace

std::span<const Command> command_table()
{
    return kCommands;
}

// A linear search, ample for a table this small. The pointer refers to the constant table, so it
// stays valid for the whole run and callers do not own it.
const Command* find_command(std::string_view name)
{
    auto it = std::ranges::find(kCommands, name, &Command::name);
    return it == kCommands.end() ? nullptr : &*it;
}

}  // namespace tunelift
