#pragma once
// Whether a path holds a native project: by its first bytes, or failing
// that by its name.

#include <filesystem>
#include <span>

#include "common/result.h"

namespace tavelu::application {

// The file name's extension is "tvl" in any case: a last dot that is not
// the name's first character, followed by exactly three characters.
bool has_project_extension(const std::filesystem::path& path);

// Whether the bytes start with "TAVELU0" and a version digit 1 to 4.
bool starts_with_project_magic(std::span<const std::uint8_t> head);

// True when the file starts with a project magic or, failing that, has the
// project extension. Code "io" when the file cannot be opened or read.
Result<bool> is_native_project_path(const std::filesystem::path& path);

}  // namespace tavelu::application
