#pragma once
// Stand-in for the colour preview requests of the adjustment previews, as
// far as the quantization previews need them: the request record, the
// quantization values, and a preview of the whole canvas with the active
// layer quantized by the compositor's kernel. The colour preview handlers
// replace this file with their own request checks and preview costs.

#include <cstdint>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

struct ColorPreviewRequest {
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
  std::uint64_t layer_id = 0;
  json::Value parameters;
};

enum class QuantizationMode : std::uint8_t { threshold = 0, posterize = 1 };

// An object or an array of the four fields; code "invalid_arguments" with
// the reader's message.
Result<ColorPreviewRequest> read_color_preview_request(const json::Value& arguments);

// {"level"} (0..255, 128 when absent) or {"levels"} (2..256, 4 when
// absent); else "invalid_arguments" / "Invalid quantization parameters".
Result<std::uint32_t> read_quantization_parameters(QuantizationMode mode, const json::Value& parameters);

struct ColorPreviewCost {
  std::uint64_t source_scratch_bytes = 0;
  std::uint64_t composite_bytes = 0;
  std::uint64_t mask_effect_bytes = 0;
  std::uint64_t pixel_scratch_bytes = 0;
};

struct ColorPreview {
  std::vector<std::uint32_t> pixels;  // the whole canvas
  ColorPreviewCost cost;
};

// Refuses another document or revision ("revision_conflict"), a layer that
// is not the active one ("invalid_layer"), an open contact ("stroke_active")
// and a missing kernel; kernel and render failures are code
// "quantization_preview".
Result<ColorPreview> preview_quantization(PaintingSession& session, const ColorPreviewRequest& request,
                                          std::uint32_t value, QuantizationMode mode);

json::Value build_color_preview_cost_json(const ColorPreviewCost& cost);

}  // namespace tavelu::application
