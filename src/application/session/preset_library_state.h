#pragma once
// The session's part of the user's brush presets: the library, the token
// that versions it for callers that edit it optimistically, and the
// settings file it belongs to.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "configuration/brush_presets.h"

namespace tavelu::application {

// Tokens stay exact in a JSON number.
inline constexpr std::uint64_t max_library_token = 9007199254740991u;

struct PresetLibraryState {
  configuration::LibraryWire library;
  // 1 for a new session; one more for every change of the library.
  std::uint64_t token = 1;
  // Bound by the first replacement and never changed afterwards.
  std::optional<std::filesystem::path> active_settings_path;
};

}  // namespace tavelu::application
