#pragma once
namespace tunelift::cli {

// tunelift get LINK-OR-WORDS… [options]: downloads with a progress bar per job.
int run_get(int argc, char** argv);

}  // namespace tunelift::cli
