#pragma once
// This process and its threads.

#include <cstdint>
#include <string_view>

namespace tavelu::platform {

std::uint32_t current_process_id();

// Names the calling thread for debuggers and process lists; the system keeps
// at most 15 bytes, so names are chosen to fit.
void name_current_thread(std::string_view name);

}  // namespace tavelu::platform
