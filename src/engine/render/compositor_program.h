#pragma once
// What the compositor runs for a document's composite: its compiled steps
// (none for a plain stack, which the compositor blends in order), the
// adjustment tables, and one region rendered into a caller's buffer. The
// display composite and the owner preview render through this one road, so
// a preview without replacements is the display composite.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/damage/damage_rect.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

struct Document;
struct NativeBackend;
struct CompositionState;
struct AdjustmentPlans;

struct CompositorProgram {
  std::vector<CompositeStep> steps;
  std::span<const std::uint8_t> tables;
  std::span<const HslAdjustment> hsl;
  std::shared_ptr<const AdjustmentPlans> plans;  // keeps the tables alive
};

// The document has raster masks, a group tree, or an enabled graph that is
// not linked or holds a processing node: its compiled steps are rendered.
bool document_renders_steps(const Document& document);

// The steps and tables of `state` when `with_steps`, else none and the
// state's tables.
CompositorProgram compositor_program(const CompositionState& state, bool with_steps);

// Every raster as the compositor takes it; layers that own an enabled mask
// (per `layer_has_mask`) at full opacity when the document has masks.
std::vector<CompositeLayer> compositor_layers(const Document& document, std::span<const std::uint8_t> layer_has_mask);

// Renders `rect` of the canvas into `out` (row after row, `out_stride`
// pixels apart).
Result<void, std::string> render_compositor_region(const NativeBackend& backend, const CompositorProgram& program,
                                                   std::span<const CompositeLayer> layers,
                                                   std::span<const MaskSource> masks, std::uint64_t canvas_width,
                                                   std::uint64_t canvas_height, const DamageRect& rect,
                                                   std::uint32_t* out, std::uint64_t out_stride);

}  // namespace tavelu::engine
