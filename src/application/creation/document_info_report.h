#pragma once
// The document info record as actions report and check it: its value form,
// the background text, the record's own check, and the report with the
// physical size that the new-document and resolution operations answer with.
//
// The value form, the background parser and the check stand in for the
// document-state forms and the document model until those carry them.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document_info.h"

namespace tavelu::application {

// "transparent" is 0; "#RRGGBB" (either case) is 0xFFRRGGBB; anything else
// fails with "Background must be transparent or #RRGGBB".
Result<std::uint32_t, std::string> parse_initial_background(std::string_view text);

// "PNG density axes must be between 0 and 2147483647", "Resolution must be
// between 1 and 2400 pixels per inch", "Initial background must be
// transparent or an opaque RGB color", in that order.
Result<void, std::string> validate_document_info(const engine::DocumentInfo& info);

// resolution_ppi and initial_background always; resolution_explicit only
// when true; png_density only when present.
json::Value document_info_to_value(const engine::DocumentInfo& info);

// The value form with the pixel size, where the resolution comes from, and
// the physical size when it is known.
json::Value build_document_info_json(const engine::DocumentInfo& info, std::uint64_t width, std::uint64_t height);

}  // namespace tavelu::application
