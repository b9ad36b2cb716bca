#pragma once
// A settings.json that is there but does not load would be replaced by the
// defaults at the next save. Before that can happen, the file is kept as
// "settings.json.broken" beside it: a new name for the same file (so an
// unreadable file is kept too), or a copy where the file system has no
// second names; never over another file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavelu::configuration {

inline constexpr std::string_view broken_settings_extension = ".broken";
inline constexpr std::string_view broken_settings_taken = "Another file already has that name";
// The most a copy reads.
inline constexpr std::uintmax_t max_kept_settings_copy = 16 * 1024 * 1024;

std::filesystem::path broken_settings_path(const std::filesystem::path& settings_file);

// The kept file, none when there is no file of our own to keep (nothing,
// or a link, which a save replaces without touching what it names), or
// why it could not be kept.
Result<std::optional<std::filesystem::path>, std::string> keep_unreadable_settings(
    const std::filesystem::path& settings_file);

// Whether the file at `settings_file` is kept as its ".broken" companion
// (the same file, or the same bytes), so a save may replace it.
bool settings_file_is_kept(const std::filesystem::path& settings_file);

}  // namespace tavelu::configuration
