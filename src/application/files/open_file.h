#pragma once
// Opening a file as a document: a native project when the path holds one,
// else a PNG, JPEG or BMP image as a one-layer document.

#include <filesystem>

#include "application/files/project_reader.h"
#include "common/result.h"

namespace tavelu::application {

// Asks is_native_project_path itself; its error is the result.
Result<OpenedDocument> open_image_or_project_file(const std::filesystem::path& path);
// The same with that answer already known.
Result<OpenedDocument> open_image_or_project_file(const std::filesystem::path& path, bool project);

}  // namespace tavelu::application
