#pragma once
// The console program: one command per process, run headless on its own
// runtime or attached to a running desktop program, with results on
// standard output and the final error line on standard error.

#include "bin/command_line.h"

namespace tavelu::cli {

// 0 on success, 1 after any reported error, 2 for a command line refused
// before anything ran (its message and the usage text on standard error).
int console_main(const CommandLine& command_line);

}  // namespace tavelu::cli
