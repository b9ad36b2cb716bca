#pragma once
// JSON forms of the document info (resolution, imported PNG density, initial
// background) and of the background text that settings and new documents
// share with it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/forms/forms.h"

namespace tavelu::engine {

using OptionalStoredDensity = std::optional<StoredDensity>;

TAVELU_FORM_OPERATIONS(DocumentInfo);
// null: no density.
TAVELU_FORM_OPERATIONS(OptionalStoredDensity);

// Exactly "transparent" (0) or "#" and six hexadecimal digits of either case
// (0xFFRRGGBB); else "Background must be transparent or #RRGGBB".
Result<std::uint32_t, std::string> parse_initial_background(std::string_view text);
// "transparent", or "#" and the low 24 bits as upper-case hexadecimal digits.
std::string initial_background_text(std::uint32_t background);

}  // namespace tavelu::engine
