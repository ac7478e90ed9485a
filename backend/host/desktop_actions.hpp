#pragma once
// The desktop services behind the file and clipboard commands: the file manager over D-Bus, the
// default handlers through GIO, the clipboard through GTK. UI thread only.
#include "desktop/main_window.hpp"
#include "util/result.hpp"

#include <string>

namespace tunelift::host {

// The freedesktop FileManager1 ShowItems call; without a file manager on the bus, the containing
// folder opens with its default handler instead.
[[nodiscard]] Result<void> reveal_in_file_manager(const std::string& path);
// The default handler for the path; a missing path fails with the system's text.
[[nodiscard]] Result<void> open_with_default_handler(const std::string& path);
// Asks for the clipboard's text without waiting: `done` gets it (up to its first NUL) from the main
// loop once it has arrived. GTK 3 takes in the whole of it before that, however large; the caller
// passes on only as much as it needs.
void request_clipboard_text(MainWindow::ClipboardDone done);

}  // namespace tunelift::host
