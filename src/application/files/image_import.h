#pragma once
// A PNG, JPEG or BMP image as a new one-layer document, the format told from
// the content. A PNG is pre-validated first; its size must not change while
// it decodes, and its pixel density becomes the document's resolution.

#include "application/files/byte_source.h"
#include "common/result.h"
#include "engine/document/document.h"

namespace tavelu::application {

// The document is not installed anywhere; it starts with unsaved changes.
// Failures: "io", "png", "image", "image_size" (see the readers).
Result<engine::Document> import_image(ByteSource& source);

}  // namespace tavelu::application
