/*
 * Gives a settings file a second name by hard link and falls back to a byte copy when linking
 * fails for a reason other than the name being taken. A separate check later tells whether the
 * file is held under that name, so a save can be allowed. Both build the name with
 * broken_settings_path and so look in the same place.
 */
#include "configuration/settings_recovery.h"

#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/path_kind.h"

namespace tavelu::configuration {

namespace {

// A copy made new, for file systems without second names.
Result<void, std::string> copy_exclusively(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code code;
  const std::uintmax_t size = std::filesystem::file_size(from, code);
  if (code) return fail(code.message());
  if (size > max_kept_settings_copy) return fail(std::string("The file is too large to copy"));
  auto bytes = platform::read_file_prefix(from, static_cast<std::size_t>(max_kept_settings_copy));
  if (!bytes) return fail(std::move(bytes).error().text);
  auto created = platform::NewFile::create(to);
  if (!created) return fail(std::move(created).error().text);
  // Creation can succeed without yielding a file, which is treated as the name being taken; an
  // existing file is left as it is.
  if (!created->has_value()) return fail(std::string(broken_settings_taken));
  platform::NewFile file = std::move(**created);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
  if (auto written = file.write_all({data, bytes->size()}); !written) {
    // Removes the partial copy, which would otherwise occupy the name at the next attempt. The
    // result of the removal is ignored so that the write error is the one reported.
    std::filesystem::remove(to, code);
    return fail(std::move(written).error().text);
  }
  if (auto finished = file.finish(); !finished) {
    std::filesystem::remove(to, code);
    return fail(std::move(finished).error().text);
  }
  return {};
}

}  // namespace

std::filesystem::path broken_settings_path(const std::filesystem::path& settings_file) {
  std::filesystem::path kept = settings_file;
  // Appends to the name instead of replacing the extension: "settings.json" becomes
  // "settings.json.broken".
  kept += broken_settings_extension;
  return kept;
}

Result<std::optional<std::filesystem::path>, std::string> keep_unreadable_settings(
    const std::filesystem::path& settings_file) {
  if (platform::path_kind_no_follow(settings_file) != platform::PathKind::regular_file)
    return std::optional<std::filesystem::path>{};
  const std::filesystem::path kept = broken_settings_path(settings_file);
  std::error_code code;
  std::filesystem::create_hard_link(settings_file, kept, code);
  if (!code) return std::optional<std::filesystem::path>(kept);
  if (code == std::errc::file_exists) {
    // Kept by an earlier start already.
    std::error_code same_code;
    // Two hard links to one file are equivalent, so a repeated call succeeds.
    if (std::filesystem::equivalent(settings_file, kept, same_code) && !same_code)
      return std::optional<std::filesystem::path>(kept);
    return fail(std::string(broken_settings_taken));
  }
  if (auto copied = copy_exclusively(settings_file, kept); !copied) return fail(std::move(copied).error());
  return std::optional<std::filesystem::path>(kept);
}

bool settings_file_is_kept(const std::filesystem::path& settings_file) {
  const std::filesystem::path kept = broken_settings_path(settings_file);
  if (platform::path_kind_no_follow(settings_file) != platform::PathKind::regular_file ||
      platform::path_kind_no_follow(kept) != platform::PathKind::regular_file)
    return false;
  std::error_code code;
  if (std::filesystem::equivalent(settings_file, kept, code) && !code) return true;
  // One byte above the copy limit, 16777217, so a read that returns fewer bytes holds the whole
  // file. Without the size test below, two larger files that differ only past this point would
  // count as equal.
  const auto limit = static_cast<std::size_t>(max_kept_settings_copy) + 1;
  auto original = platform::read_file_prefix(settings_file, limit);
  auto copy = platform::read_file_prefix(kept, limit);
  return original && copy && original->size() < limit && *original == *copy;
}

}  // namespace tavelu::configuration
