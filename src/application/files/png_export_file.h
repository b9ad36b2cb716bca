#pragma once
// Where a PNG export may write and how it writes there. A target is a
// regular file name (no trailing dot or space, no stream syntax) that is not
// the session's project, not a native project, and not anything but a PNG
// file or nothing: never a folder, a device or a link. The bytes go to an
// exclusively created temporary file beside the target, reach the disk,
// and replace the target atomically.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "common/result.h"

namespace tavelu::application {

// Absolute with links resolved when the path exists; else made absolute,
// normalised lexically ("." dropped, ".." taking the component before it)
// and, when its folder exists, that folder resolved. Code "io" when the
// current folder cannot be read.
Result<std::filesystem::path> comparable_export_path(const std::filesystem::path& path);

// The name rules, then what is at the target now:
// "invalid_export_path", "project_overwrite" or "io".
Status validate_png_export_path(const std::filesystem::path& target);

// Refuses the project the session edits (compared as normalised paths,
// ignoring case), then validate_png_export_path.
Status check_png_export_target(const std::optional<std::filesystem::path>& project_path,
                               const std::filesystem::path& target);

// Writes through ".tavelu-export-<pid>-<ns>-<counter>.tmp" in the target's
// folder, checking the target again just before the replace. A failure
// leaves the target as it was and removes the temporary file.
Status write_file_via_unique_temp(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace tavelu::application
