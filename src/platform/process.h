#pragma once
// This process and its threads.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

std::uint32_t current_process_id();

// The running program's executable file, links resolved.
Result<std::filesystem::path, IoError> executable_path();

// Names the calling thread for debuggers and process lists; the system keeps
// at most 15 bytes, so names are chosen to fit.
void name_current_thread(std::string_view name);

}  // namespace tavelu::platform
