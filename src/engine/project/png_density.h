#pragma once
// How a document's resolution and a PNG file's pixel density stand for each
// other: the density an export writes, and the document info an imported
// density gives.

#include <optional>

#include "engine/document/document_info.h"

namespace tavelu::engine {

// A stored density unchanged; none for the default 72 ppi that was never
// set; otherwise floor((ppi * 10000 + 126) / 254) pixels per metre on both
// axes.
std::optional<StoredDensity> export_png_density(const DocumentInfo& info);

// The blank document's info with the density stored and the resolution it
// gives: xppu * 0.0254 rounded (halves away from zero) and clamped to
// 1..2400 for a metric density with a nonzero x axis, else 72; never
// explicit. `base` keeps its initial background.
DocumentInfo document_info_from_png_density(const DocumentInfo& base, const StoredDensity& density);

}  // namespace tavelu::engine
