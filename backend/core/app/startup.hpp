#pragma once
// The window's start-up step: clear left-overs and migrate data from the legacy identifier.
#include "platform/folders.hpp"

namespace tunelift {

// In order: delete the work folder, sparing only the folders in use (a command-line run's, see
// FolderLock); copy a legacy tools folder when ours does not exist at all; copy a legacy
// window.json when ours does not exist. Each part skips what it cannot do, silently; the step never
// fails. Run only by the window, never by the command-line front end (a window
// start must not remove the job folders of a running one, and vice versa).
void run_startup_step(const Folders& folders);

}  // namespace tunelift
