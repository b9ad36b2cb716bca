/*
 * Turns document state into the arguments of the backend's render_adjustments: whether steps are
 * needed, the steps and tables, the layer records, and one rectangle as destination. Layer records
 * point at the rasters' pixels, so those vectors must not be resized or freed before the render is
 * done.
 */
#include "engine/render/compositor_program.h"

#include <algorithm>

#include "engine/composition/adjustment_plans.h"
#include "engine/composition/composition_state.h"
#include "engine/document/document.h"
#include "engine/native_backend.h"
#include "engine/render/composite_layer.h"

namespace tavelu::engine {

// Masks or groups decide alone, even when the graph is disabled.
bool document_renders_steps(const Document& document) {
  if (!document.masks.state.items.empty() || document.layers.groups) return true;
  const Graph& graph = document.compositing.graph;
  if (!graph.enabled) return false;
  if (!graph.linked) return true;
  return std::any_of(graph.nodes.begin(), graph.nodes.end(),
                     [](const Node& node) { return is_filter_like(node.kind.tag()); });
}

CompositorProgram compositor_program(const CompositionState& state, bool with_steps) {
  CompositorProgram program;
  if (with_steps) {
    program.steps.reserve(state.compiled_graph.size());
    for (const GraphStep& step : state.compiled_graph) program.steps.push_back(to_composite_step(step));
  }
  // The program shares ownership of the plans its spans are taken from, so it can outlive the
  // state. Without plans both spans stay empty.
  program.plans = state.adjustment_plans;
  if (program.plans) {
    program.tables = program.plans->tables;
    program.hsl = program.plans->hsl;
  }
  return program;
}

std::vector<CompositeLayer> compositor_layers(const Document& document, std::span<const std::uint8_t> layer_has_mask) {
  std::vector<CompositeLayer> layers;
  layers.reserve(document.layers.rasters.size());
  for (const Raster& raster : document.layers.rasters) layers.push_back(composite_layer_of(raster));
  if (!document.masks.state.items.empty()) {
    // A flag list shorter than the stack is allowed; layers past its end keep their own opacity.
    for (std::size_t i = 0; i < layers.size() && i < layer_has_mask.size(); ++i)
      if (layer_has_mask[i] != 0) layers[i].opacity = 255;
  }
  return layers;
}

Result<void, std::string> render_compositor_region(const NativeBackend& backend, const CompositorProgram& program,
                                                   std::span<const CompositeLayer> layers,
                                                   std::span<const MaskSource> masks, std::uint64_t canvas_width,
                                                   std::uint64_t canvas_height, const DamageRect& rect,
                                                   std::uint32_t* out, std::uint64_t out_stride) {
  // The rectangle must not be empty: with h = 0 the unsigned h - 1 below would wrap around.
  const std::uint64_t w = rect.x1 - rect.x0;
  const std::uint64_t h = rect.y1 - rect.y0;
  // `out` is the rectangle's first pixel, not the canvas's. The last row counts only its width: x
  // 10 to 30 and y 5 to 15 with a stride of 100 need 9 * 100 + 20 = 920 pixels.
  const RasterView destination{out,
                               (h - 1) * out_stride + w,
                               static_cast<std::uint32_t>(w),
                               static_cast<std::uint32_t>(h),
                               static_cast<std::uint32_t>(out_stride),
                               static_cast<std::uint32_t>(rect.x0),
                               static_cast<std::uint32_t>(rect.y0),
                               0};
  return backend.render_adjustments(program.steps, layers, masks, program.tables, program.hsl,
                                    static_cast<std::uint32_t>(canvas_width), static_cast<std::uint32_t>(canvas_height),
                                    destination);
}

}  // namespace tavelu::engine
