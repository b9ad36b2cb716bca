#pragma once
// Stroke previews: one fixed 192 x 48 stroke painted by the tool library with
// a chosen brush. A request is self-contained (a copy of the brush, the
// source of its settings, the provider library kept alive), so the preview
// worker can render it off the session's thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "application/brush/brush_tool_provider.h"
#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::application {

struct PaintingSession;

inline constexpr std::uint32_t preview_width = 192;
inline constexpr std::uint32_t preview_height = 48;
inline constexpr std::size_t preview_bytes = std::size_t{preview_width} * preview_height;

// What to preview: the current brush and tool, a registered tool, or a
// saved preset.
struct PreviewSelector {
  enum class Kind : std::uint8_t { current_brush, tool, preset };
  Kind kind = Kind::current_brush;
  std::string tool_id;
  std::uint64_t preset_id = 0;
};
struct CurrentBrush {};

struct BrushPreviewRequest {
  std::string tool_id;
  // A copy of the session's brush.
  engine::Parameters brush;
  // The brush as it is; a tool's declared parameters (null: none); a preset's
  // settings, sharing its tip.
  std::variant<CurrentBrush, json::Value, engine::PresetParameters> source;
  ProviderLibrary provider;
  std::uint32_t native_tool = 0;
};

struct BrushPreview {
  std::string tool_id;
  // Row-major A8 coverage, preview_bytes of it.
  std::vector<std::uint8_t> coverage;
  float radius = 0.0f;
};

// The radius a brush is previewed at: 2 sqrt(radius) held within 1.5..12.
float preview_radius(float radius);

Result<BrushPreviewRequest> resolve_brush_preview_request(const PaintingSession& session,
                                                         const PreviewSelector& selector);
// Reads only the request and its provider; `overrides` is laid over the
// brush as brush.set arguments are.
Result<BrushPreview> render_brush_preview(const BrushPreviewRequest& request, const json::Value* overrides);

// {"tool_id"? | "preset_id"?, "expected_library_token"?, "overrides"?}:
// {"width", "height", "format", "radius", "tool_id", "data"}.
Result<json::Value> preview_brush_stroke(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
