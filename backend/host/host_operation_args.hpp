#pragma once
// The host operations the page may ask for, each with the arguments it reads: the names the
// operations' table must give in this order, and what HostOperations::run holds a call against.
#include "app/args.hpp"

#include <span>
#include <string_view>

namespace tunelift::host {

struct HostOperationArgs {
    std::string_view name;
    std::span<const ArgSpec> args = {};
};

inline constexpr ArgSpec kCloseArgs[] = {{"confirmed", ArgKind::flag, false}};
inline constexpr ArgSpec kCloseGuardArgs[] = {{"ask", ArgKind::flag}};
inline constexpr ArgSpec kPickFolderArgs[] = {{"title", ArgKind::text, false}, {"start", ArgKind::text, false}};
inline constexpr ArgSpec kNotifyArgs[] = {{"title", ArgKind::text}, {"body", ArgKind::text, false}};
inline constexpr ArgSpec kOpenUrlArgs[] = {{"url", ArgKind::text}};

inline constexpr HostOperationArgs kHostOperationArgs[] = {
    {"ready"},
    {"minimize"},
    {"toggle_maximize"},
    {"close", kCloseArgs},
    {"set_close_guard", kCloseGuardArgs},
    {"is_maximized"},
    {"start_drag"},
    {"app_version"},
    {"pick_folder", kPickFolderArgs},
    {"notify", kNotifyArgs},
    {"open_url", kOpenUrlArgs},
    {"input_ready"},
};

}  // namespace tunelift::host
