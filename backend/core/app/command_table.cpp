#include "app/command_table.hpp"

#include "tools/tool_status.hpp"

#include <algorithm>
#include <array>

namespace tunelift {
namespace asio = boost::asio;
using boost::json::value;

namespace {

Result<value> show_main(CommandContext& ctx, const Args& args)
{
    if (ctx.window == nullptr) return fail("command " + args.command() + " needs the main window, and there is none");
    ctx.window->show_and_focus();
    return value(nullptr);
}

asio::awaitable<Result<value>> check_tools_command(CommandContext& ctx, Args)
{
    co_return to_json(co_await check_tools(ctx.folders.tools));
}

constexpr std::array kCommands{
    Command{"show_main", UiCommand{show_main}},
    Command{"check_tools", BackgroundCommand{check_tools_command}},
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
