#pragma once
// The five colour previews: the whole canvas as it would look with the
// active layer adjusted by the compositor's kernels, as PNG data, with its
// cost and the native action that applies exactly those values to exactly
// the previewed revision. The renderers are also what the desktop's colour
// dialogs draw their live previews with.

#include <cstdint>
#include <vector>

#include "application/adjustments/color_preview_requests.h"
#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

struct ColorPreview {
  std::vector<std::uint32_t> pixels;  // the whole canvas, row by row
  ColorPreviewCost cost;
};

Result<ColorPreview> preview_hsl(PaintingSession& session, const ColorPreviewRequest& request, const engine::Hsl& hsl);
Result<ColorPreview> preview_tonal(PaintingSession& session, const ColorPreviewRequest& request,
                                   const TonalParameters& tonal);
Result<ColorPreview> preview_grayscale(PaintingSession& session, const ColorPreviewRequest& request,
                                       const GrayscaleParameters& grayscale);
Result<ColorPreview> preview_quantization(PaintingSession& session, const ColorPreviewRequest& request,
                                          std::uint32_t value, bool posterize);

Result<json::Value> handle_hsl_preview_request(PaintingSession& session, const json::Value& args);
Result<json::Value> handle_tonal_preview_request(PaintingSession& session, const json::Value& args);
Result<json::Value> handle_grayscale_preview_request(PaintingSession& session, const json::Value& args);
Result<json::Value> quantization_preview_request(PaintingSession& session, const json::Value& args, bool posterize);

}  // namespace tavelu::application
