#pragma once
// Colour preview requests: one document state and its active raster layer,
// with the values of one of the five direct colour actions (hue/saturation,
// brightness/contrast, grayscale, threshold, posterize); the readers and
// writers of those values (the colour dialogs read them too); the checks a
// preview passes before it renders; and its memory cost.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/action.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/graph/hsl.h"

namespace tavelu::plugins {
struct ActionDefinition;
}

namespace tavelu::application {

struct PaintingSession;

enum class ColorPreviewKind : std::uint8_t { hsl, tonal, grayscale, threshold, posterize };

// The action that applies the values, the renderer's error code, and the
// key of the values in a request ("hsl" for hue/saturation, else "parameters").
std::string_view color_apply_action(ColorPreviewKind kind);
std::string_view color_preview_error_code(ColorPreviewKind kind);
std::string_view color_values_key(ColorPreviewKind kind);

struct ColorPreviewRequest {
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
  std::uint64_t layer_id = 0;
  json::Value values;
};

// An object of the four keys (or an array of them in order); code
// "invalid_arguments" with the reader's message.
Result<ColorPreviewRequest> read_color_preview_request(ColorPreviewKind kind, const json::Value& arguments);

struct TonalParameters {
  double brightness = 0.0;
  double contrast = 0.0;
};
struct GrayscaleParameters {
  double amount = 100.0;
};

// Numbers only, no other key; absent values take their defaults. Code
// "invalid_arguments" with the reader's message.
Result<engine::Hsl> read_hsl_values(const json::Value& values);
Result<TonalParameters> read_tonal_parameters(const json::Value& values);
Result<GrayscaleParameters> read_grayscale_parameters(const json::Value& values);
// {"level"} 0..255 (128 when absent) or, for posterize, {"levels"} 2..256 (4);
// else "invalid_arguments" / "Invalid quantization parameters".
Result<std::uint32_t> read_quantization_parameters(bool posterize, const json::Value& values);

// "hsl_preview" / "HSL requires finite hue within 180 degrees and
// saturation/lightness within 100 percent".
Status check_hsl_preview_values(const engine::Hsl& hsl);

json::Value hsl_to_json(const engine::Hsl& hsl);
json::Value write_tonal_parameters(const TonalParameters& values);
json::Value write_grayscale_parameters(const GrayscaleParameters& values);
json::Value write_quantization_parameters(bool posterize, std::uint32_t value);

struct ColorPreviewCost {
  std::uint64_t source_scratch_bytes = 0;
  std::uint64_t composite_bytes = 0;
  std::uint64_t mask_effect_bytes = 0;
  std::uint64_t pixel_scratch_bytes = 0;
};
json::Value build_color_preview_cost_json(const ColorPreviewCost& cost);

// The same document and revision ("revision_conflict"), the active raster
// layer ("invalid_layer"), an idle session ("stroke_active").
Status check_color_preview_request(const PaintingSession& session, const ColorPreviewRequest& request);

// The apply action as planning checks it (its errors unchanged), then bound
// to what runs it ("native_missing" / "Native color action is not loaded").
Result<const plugins::ActionDefinition*> check_color_apply_action(const PaintingSession& session,
                                                                  const Action& apply);

struct ColorPreviewContext {
  ColorPreviewCost cost;
};

// Everything a preview checks before it reserves a plane: the request, the
// apply action, its pixel access on the active layer, the stored
// adjustments, the kernels, and the preview cost (under `code`).
Result<ColorPreviewContext> prepare_color_preview(PaintingSession& session, const ColorPreviewRequest& request,
                                                  const Action& apply, bool hsl, std::string_view code);

}  // namespace tavelu::application
