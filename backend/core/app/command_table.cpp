#include "app/command_table.hpp"

#include "desktop/clipboard_text.hpp"
#include "desktop/file_actions.hpp"
#include "desktop/file_presence.hpp"
#include "lookup/fetch_info.hpp"
#include "lookup/playlist.hpp"
#include "tools/installer.hpp"
#include "tools/tool_status.hpp"
#include "tools/update_check.hpp"
#include "util/json_fields.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <array>

namespace tunelift {
namespace asio = boost::asio;
using boost::json::value;

namespace {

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
    auto path = args.path("path");
    if (!path) return path.error();
    if (ctx.window == nullptr) return needs_window(args);
    if (auto r = (ctx.window->*action)(*path); !r) return r.error();
    return value(nullptr);
}

// A file that is gone fails with "@file_missing|<path>" rather than with the file manager's text.
Result<value> reveal_file_command(CommandContext& ctx, const Args& args)
{
    auto path = args.path("path");
    if (!path) return path.error();
    if (ctx.window == nullptr) return needs_window(args);
    if (auto present = require_file(*path); !present) return present.error();
    if (auto r = ctx.window->reveal_file(*path); !r) return r.error();
    return value(nullptr);
}

Result<value> open_folder_command(CommandContext& ctx, const Args& args)
{
    return path_action(ctx, args, &MainWindow::open_folder);
}

Result<value> delete_file_command(CommandContext&, const Args& args)
{
    auto path = args.path("path");
    if (!path) return path.error();
    if (auto r = delete_file(*path); !r) return r.error();
    return value(nullptr);
}

// At most "max_bytes" of the text (a paste's bound when absent): the clipboard offer looks at the
// first few kilobytes of whatever another program holds there, which may be a hundred megabytes.
void read_clipboard_command(CommandContext& ctx, const Args& args, UiReply reply)
{
    const auto max_bytes = args.count("max_bytes", kClipboardPasteBytes);
    if (!max_bytes) return reply(max_bytes.error());
    if (ctx.window == nullptr) return reply(needs_window(args));
    ctx.window->read_clipboard([max = *max_bytes, reply = std::move(reply)](Result<std::string_view> text) {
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
    return value(default_output_dir());
}

Result<value> get_window_mode(CommandContext& ctx, const Args& args)
{
    if (ctx.window_prefs == nullptr) return needs_window(args);
    return value(ctx.window_prefs->get().mode);
}

Result<value> set_window_mode(CommandContext& ctx, const Args& args)
{
    auto mode = args.text("mode");
    if (!mode) return mode.error();
    if (ctx.window_prefs == nullptr) return needs_window(args);
    const auto known = from_text(kWindowModeTexts, *mode);
    if (!known) return fail("@bad_mode");
    ctx.window_prefs->set_mode(*known);
    return value(nullptr);
}

// The texts of "paths" (at most kMaxCheckedPaths) whose files are gone, in their order. On the
// runtime: looking at a few hundred files on a slow disk must not hold up the window.
asio::awaitable<Result<value>> missing_files_command(CommandContext&, Args args)
{
    const auto* given = args.object().if_contains("paths");
    if (given == nullptr) co_return args.missing("paths");
    if (!given->is_array()) co_return args.invalid("paths", "expected an array, found " + std::string(json_kind(*given)));
    const auto& list = given->as_array();
    if (list.size() > kMaxCheckedPaths) {
        co_return args.invalid("paths", "at most " + std::to_string(kMaxCheckedPaths) + " paths, found " + std::to_string(list.size()));
    }
    std::vector<std::string> paths;
    paths.reserve(list.size());
    for (const auto& item : list) {
        if (!item.is_string()) co_return args.invalid("paths", "expected a string in the list, found " + std::string(json_kind(item)));
        paths.emplace_back(item.as_string());
    }
    auto gone = missing_files(paths);
    boost::json::array missing;
    for (auto& path : gone) missing.emplace_back(std::move(path));
    co_return value(std::move(missing));
}

asio::awaitable<Result<value>> check_tools_command(CommandContext& ctx, Args)
{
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
    auto url = args.text("url");
    if (!url) co_return url.error();
    co_return as_json(co_await fetch_info(ctx.folders.tools, std::move(*url)));
}

asio::awaitable<Result<value>> fetch_playlist_command(CommandContext& ctx, Args args)
{
    auto url = args.text("url");
    if (!url) co_return url.error();
    co_return as_json(co_await fetch_playlist(ctx.folders.tools, std::move(*url)));
}

asio::awaitable<Result<value>> search_tracks_command(CommandContext& ctx, Args args)
{
    auto query = args.text("query");
    if (!query) co_return query.error();
    co_return as_json(co_await search_tracks(ctx.folders.tools, std::move(*query)));
}

asio::awaitable<Result<value>> start_download_command(CommandContext& ctx, Args args)
{
    const auto* req = args.object().if_contains("req");
    if (req == nullptr) co_return args.missing("req");
    auto decoded = download_req_from_json(*req);
    if (!decoded) co_return args.invalid("req", decoded.error().text);
    co_await start_download(ctx.jobs, std::move(*decoded));
    co_return value(nullptr);
}

asio::awaitable<Result<value>> cancel_download_command(CommandContext& ctx, Args args)
{
    auto id = args.text("id");
    if (!id) co_return id.error();
    co_await cancel_download(ctx.jobs, std::move(*id));
    co_return value(nullptr);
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
    co_return boost::json::object{{"current", info->current}, {"latest", info->latest}, {"outdated", info->outdated}};
}

constexpr std::array kCommands{
    Command{"show_main", UiCommand{show_main}},
    Command{"fetch_info", BackgroundCommand{fetch_info_command}},
    Command{"check_tools", BackgroundCommand{check_tools_command}},
    Command{"search_tracks", BackgroundCommand{search_tracks_command}},
    Command{"fetch_playlist", BackgroundCommand{fetch_playlist_command}},
    Command{"start_download", BackgroundCommand{start_download_command}},
    Command{"cancel_download", BackgroundCommand{cancel_download_command}},
    Command{"install_ytdlp", BackgroundCommand{install_command<Tool::ytdlp>}},
    Command{"install_ffmpeg", BackgroundCommand{install_command<Tool::ffmpeg>}},
    Command{"install_deno", BackgroundCommand{install_command<Tool::deno>}},
    Command{"check_ytdlp_update", BackgroundCommand{check_ytdlp_update_command}},
    Command{"delete_file", UiCommand{delete_file_command}},
    Command{"reveal_file", UiCommand{reveal_file_command}},
    Command{"missing_files", BackgroundCommand{missing_files_command}},
    Command{"open_folder", UiCommand{open_folder_command}},
    Command{"read_clipboard", DeferredUiCommand{read_clipboard_command}},
    Command{"default_output_dir", UiCommand{default_output_dir_command}},
    Command{"get_window_mode", UiCommand{get_window_mode}},
    Command{"set_window_mode", UiCommand{set_window_mode}},
};

}  // namespace

std::span<const Command> command_table()
{
    return kCommands;
}

const Command* find_command(std::string_view name)
{
    auto it = std::ranges::find(kCommands, name, &Command::name);
    return it == kCommands.end() ? nullptr : &*it;
}

}  // namespace tunelift
