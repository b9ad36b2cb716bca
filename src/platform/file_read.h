#pragma once
// Reading files whose size is bounded by the reader, so an oversized or
// endless file (a device, a growing log) is never read whole.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

// The fault of a text file whose bytes are not UTF-8.
inline constexpr std::string_view not_utf8_text_fault = "stream did not contain valid UTF-8";

// The first `max_bytes` bytes of the file (fewer when it is shorter). A caller
// that must refuse files above a limit asks for limit + 1 bytes. A named pipe
// without a writer reads as empty at once.
Result<std::string, IoError> read_file_prefix(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace tavelu::platform
