#pragma once
namespace tunelift::cli {

// tunelift invoke NAME [JSON]: one command, its events and its answer as JSON lines. A started
// download is followed to its final event; Ctrl+C cancels it.
int run_invoke(int argc, char** argv);

}  // namespace tunelift::cli
