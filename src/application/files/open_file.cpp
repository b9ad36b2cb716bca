/*
 * Opens a path as a document by one of two ways: the native project reader, or the image import
 * over an opened file. The shorter overload detects the kind and passes it to the other, which
 * does the work. File errors are converted to action errors, while import errors pass through
 * unchanged.
 */
#include "application/files/open_file.h"

#include "application/files/byte_source.h"
#include "application/files/image_import.h"
#include "application/files/project_detection.h"
#include "platform/input_file.h"

namespace tavelu::application {

Result<OpenedDocument> open_image_or_project_file(const std::filesystem::path& path) {
  auto project = is_native_project_path(path);
  if (!project.ok()) return fail(std::move(project).error());
  return open_image_or_project_file(path, *project);
}

// Trusts `project` without looking at the file, so callers such as handle_open, which need the
// answer themselves, avoid a second detection.
Result<OpenedDocument> open_image_or_project_file(const std::filesystem::path& path, bool project) {
  if (project) return read_native_project(path);
  auto file = platform::InputFile::open(path);
  if (!file.ok()) return fail(action_error_from_io_error(std::move(file).error()));
  FileByteSource source(std::move(file).value());
  auto image = import_image(source);
  if (!image.ok()) return fail(std::move(image).error());
  return OpenedDocument{std::move(image).value(), std::nullopt};
}

}  // namespace tavelu::application
