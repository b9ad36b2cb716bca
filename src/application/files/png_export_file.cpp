/*
 * Decides whether a path may receive an exported PNG and puts the bytes there through a temporary
 * file in the same folder. The session's project and the target are both brought to one comparable
 * form, so that two spellings of one file are recognised as the same. Validation then looks at the
 * target's name, its kind on disk and its first bytes, in that order. The writer repeats that
 * validation before it creates anything and once more before the replace, but it knows nothing of
 * the session's project: a caller that has one must run check_png_export_target first.
 */
#include "application/files/png_export_file.h"

#include <array>
#include <cstring>
#include <string>

#include "application/files/png_prevalidation.h"
#include "application/files/project_detection.h"
#include "common/utf8.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/text_case.h"

namespace tavelu::application {

namespace {

namespace fs = std::filesystem;

// Counts names already taken, not failures: an error from creating the file ends the export at
// once.
constexpr int kTemporaryAttempts = 16;

ActionError project_overwrite_error() {
  return new_action_error("project_overwrite", "PNG export cannot replace a native project");
}

ActionError io_error(IoError error) { return action_error_from_io_error(std::move(error)); }

std::string path_text(const fs::path& path) { return lossy_utf8(path.native()); }

// The last component when it names something ("." and ".." do not).
std::optional<std::string> file_name_of(const fs::path& path) {
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return path_text(name);
}

// Works on the text of the path alone, so links stay unresolved. A ".." with nothing left to
// remove is dropped at the root: "/a/b/../../../c" removes b, then a, ignores the third ".." and
// gives "/c".
fs::path lexically_normal(const fs::path& absolute) {
  fs::path out = absolute.root_path();
  std::vector<fs::path> parts;
  for (const fs::path& part : absolute.relative_path()) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  for (const fs::path& part : parts) out /= part;
  return out;
}

// The first bytes of an existing regular file, read without following a link.
Result<std::array<std::uint8_t, 8>> read_head(const fs::path& path, std::size_t& length) {
  auto file = platform::InputFile::open(path, false);
  if (!file.ok()) return fail(io_error(std::move(file).error()));
  std::array<std::uint8_t, 8> head{};
  length = 0;
  // A read may return fewer bytes than asked, so it repeats until eight have come or the file
  // ends. The array is zero-filled beyond length, and callers must not take those zeros for file
  // content.
  while (length < head.size()) {
    auto got = file->read(std::span<std::uint8_t>(head).subspan(length));
    if (!got.ok()) return fail(io_error(std::move(got).error()));
    if (*got == 0) break;
    length += *got;
  }
  return head;
}

std::string temporary_name() { return platform::own_name(".tavelu-export-", ".tmp"); }

}  // namespace

Result<fs::path> comparable_export_path(const fs::path& path) {
  // Succeeds only when the whole path can be resolved; an export target that does not exist yet
  // usually takes the steps below.
  if (auto canonical = platform::canonical_path(path); canonical.ok()) return std::move(canonical).value();
  auto absolute = platform::absolute_path(path);
  if (!absolute.ok()) return fail(io_error(std::move(absolute).error()));
  fs::path normal = lexically_normal(*absolute);
  const fs::path name = normal.filename();
  // Resolves the folder and puts the unresolved name back on it. If /link leads to /real, a
  // missing /link/a.png becomes /real/a.png and compares equal to that spelling. A root has no
  // name to split off and is returned as it is.
  if (!name.empty() && normal.has_parent_path() && normal.parent_path() != normal) {
    if (auto parent = platform::canonical_path(normal.parent_path()); parent.ok()) return *parent / name;
  }
  return normal;
}

Status validate_png_export_path(const fs::path& target) {
  // A path without a usable name, such as "..", skips the name rules here;
  // write_file_via_unique_temp refuses it later if the checks below have not.
  if (const auto name = file_name_of(target); name && !name->empty()) {
    if (name->back() == ' ' || name->back() == '.' || name->find(':') != std::string::npos)
      return fail(new_action_error("invalid_export_path",
                                   "PNG output needs a regular filename without trailing dots, spaces or stream "
                                   "syntax"));
  }
  // A project extension is refused even when nothing exists at the target, so no PNG can be
  // created under a project's name.
  const bool project_name = has_project_extension(target);
  auto kind = platform::path_kind_without_following(target);
  if (!kind.ok()) return fail(io_error(std::move(kind).error()));
  switch (*kind) {
    case platform::PathKind::missing:
      if (project_name) return fail(project_overwrite_error());
      return {};
    case platform::PathKind::other:
      return fail(new_action_error("io", "PNG output path is not a regular file"));
    case platform::PathKind::regular_file: break;
  }
  std::size_t length = 0;
  auto head = read_head(target, length);
  if (!head.ok()) return fail(std::move(head).error());
  // Limited to the bytes really read: a file of 5 bytes gives length 5, too short for the
  // signature, and is refused, while an empty file gives 0 and may be replaced.
  const std::span<const std::uint8_t> bytes(head->data(), length);
  if (project_name || starts_with_project_magic(bytes)) return fail(project_overwrite_error());
  // What is replaced is a PNG image or an empty file, never other data.
  if (length > 0 && (length < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, length) != 0))
    return fail(new_action_error("io", "PNG export replaces only an existing PNG file"));
  return {};
}

Status check_png_export_target(const std::optional<fs::path>& project_path, const fs::path& target) {
  if (project_path) {
    // When either path cannot be made comparable the export fails, rather than going on without
    // the comparison.
    auto project = comparable_export_path(*project_path);
    if (!project.ok()) return fail(std::move(project).error());
    auto destination = comparable_export_path(target);
    if (!destination.ok()) return fail(std::move(destination).error());
    // Case is ignored on every file system, so "Art.png" and "art.png" count as one file even
    // where they could be two.
    if (platform::lower_case_text(path_text(*project)) == platform::lower_case_text(path_text(*destination)))
      return fail(project_overwrite_error());
  }
  return validate_png_export_path(target);
}

Status write_file_via_unique_temp(const fs::path& target, std::span<const std::uint8_t> bytes) {
  TAVELU_TRY(validate_png_export_path(target));
  fs::path folder = target.parent_path();
  // A bare "a.png" has an empty parent. The temporary file must share the target's folder, since a
  // rename is atomic only within one file system.
  if (folder.empty()) folder = ".";
  if (!file_name_of(target)) return fail(invalid_arguments_error("PNG output needs a file name"));

  std::optional<platform::NewFile> file;
  fs::path temporary;
  // An empty result without an error makes the loop try another name; temporary then holds the
  // name that was finally created.
  for (int attempt = 0; attempt < kTemporaryAttempts && !file; ++attempt) {
    temporary = folder / temporary_name();
    auto created = platform::NewFile::create(temporary);
    if (!created.ok()) return fail(io_error(std::move(created).error()));
    file = std::move(created).value();
  }
  if (!file) return fail(new_action_error("io", "Could not reserve a unique PNG temporary file"));

  // Starts as success, and the chain below stops at the first step that fails, so the replace runs
  // only after the bytes are written and finished and the target has passed again.
  Status outcome;
  if (auto written = file->write_all(bytes); !written.ok()) {
    outcome = fail(io_error(std::move(written).error()));
  } else if (auto finished = file->finish(); !finished.ok()) {
    outcome = fail(io_error(std::move(finished).error()));
  } else if (auto again = validate_png_export_path(target); !again.ok()) {
    outcome = std::move(again);
  } else if (auto replaced = platform::replace_file_atomically(temporary, target); !replaced.ok()) {
    outcome = fail(io_error(std::move(replaced).error()));
  }
  // The file object is released before its path is removed. After a successful replace the
  // temporary name is gone, so removal is only for failures, and its own error is dropped in
  // favour of the one that caused it.
  file.reset();
  if (!outcome.ok()) (void)platform::remove_file(temporary);
  return outcome;
}

}  // namespace tavelu::application
