#pragma once
// The document info report of the new-document, info and resolution
// operations: the record's value form with the pixel size, where the
// resolution comes from, and the physical size when it is known.

#include <cstdint>

#include "common/json/json.h"
#include "engine/document/document_info.h"

namespace tavelu::application {

json::Value build_document_info_json(const engine::DocumentInfo& info, std::uint64_t width, std::uint64_t height);

}  // namespace tavelu::application
