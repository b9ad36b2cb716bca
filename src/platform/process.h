#pragma once
// This process and its threads.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

std::uint32_t current_process_id();

// Whether the process with this id has ended: no process has it, or it is
// dead and only waits for its parent to collect it. An id no process can
// have (0, or beyond what a process id holds) is not known to have ended,
// and neither is one whose state cannot be read.
bool process_has_ended(std::uint64_t process_id);

// The running program's executable file, links resolved.
Result<std::filesystem::path, IoError> executable_path();

// Names the calling thread for debuggers and process lists; the system keeps
// at most 15 bytes, so names are chosen to fit.
void name_current_thread(std::string_view name);

}  // namespace tavelu::platform
