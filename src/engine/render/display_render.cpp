/*
 * Renders damaged rectangles of a document, or its whole canvas, into 32-bit pixels. Documents
 * without compositing features go to the direct composite; the others go through the backend,
 * which first needs mask storage prepared and one coverage source per mask. render_display_damage
 * takes the pending damage, merges and clips it, renders it and passes the same rectangles on for
 * upload. A failed backend render is remembered in the render error, which widens the next pending
 * render to the whole canvas.
 */
#include "engine/render/display_render.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/native_backend.h"
#include "engine/render/compositor_program.h"
#include "engine/render/direct_composite.h"
#include "engine/render/mask_render_storage.h"

namespace tavelu::engine {
namespace {

constexpr uint64_t kMaxCompositedMasks = TAVELU_COMPOSITE_MAX_MASKS;

// Rectangles come from damage marks inside the canvas; an empty one would
// give a view whose length wraps, so empty ones are dropped.
DisplayDamage clipped_to_canvas(const DisplayDamage& list, uint64_t width, uint64_t height) {
  DisplayDamage kept;
  for (const DamageRect& rect : list) {
    // On a canvas 100 wide, x 90..120 becomes 90..100, while 120..130 becomes 100..100, which is
    // empty and dropped.
    const DamageRect clipped{std::min(rect.x0, width), std::min(rect.y0, height), std::min(rect.x1, width),
                             std::min(rect.y1, height)};
    if (!clipped.empty()) kept.rects[kept.count++] = clipped;
  }
  return kept;
}

void render_directly(const Document& document, const DisplayDamage& list, uint32_t* composite) {
  // A damage rectangle takes microseconds, so the list of a usual stack is
  // kept off the heap.
  constexpr size_t kOnStack = 32;
  DirectLayer on_stack[kOnStack];
  std::vector<DirectLayer> on_heap;
  const std::vector<Raster>& rasters = document.layers.rasters;
  DirectLayer* layers = on_stack;
  if (rasters.size() > kOnStack) {
    on_heap.resize(rasters.size());
    layers = on_heap.data();
  }
  size_t count = 0;
  for (const Raster& raster : rasters) {
    // Keeps the raster order, which is the bottom-first order the blend relies on. The entries
    // point into the rasters' pixels, so they hold only while the document is left alone.
    if (raster.visible && raster.opacity != 0) layers[count++] = {raster.pixels.data(), raster.opacity};
  }
  for (const DamageRect& rect : list) composite_direct({layers, count}, document.width, rect, composite);
}

Result<void, std::string> render_through_compositor(Document& document, const DisplayDamage& list,
                                                    uint32_t* composite) {
  const NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr) return fail(std::string(kCompositorNotLoadedMessage));
  const CompositionState& installed = document.compositing.installed;
  std::vector<CompositeLayer> layers = compositor_layers(document, installed.layer_has_mask);
  std::vector<MaskSource> masks;
  if (!document.masks.state.items.empty()) {
    if (!backend->has_mask_coverage()) {
      return fail(std::string(kMasksNeedCoverageMessage));
    }
    TAVELU_TRY(prepare_mask_render_storage(document));
    // Masks and planes are matched by index below, so the counts must agree before any coverage is
    // read.
    if (layers.size() != document.layers.rasters.size() ||
        document.masks.planes.size() != document.masks.state.items.size() ||
        document.masks.planes.size() > kMaxCompositedMasks) {
      return fail(std::string("Raster mask render storage does not match composition"));
    }
    for (uint64_t i = 0; i < document.masks.planes.size(); ++i) {
      auto coverage = effective_mask_coverage(document, i);
      if (!coverage.ok()) return fail(std::move(coverage).error());
      // These sources can point into the mask planes or prepared coverage, so neither may be
      // reallocated before the last region is rendered.
      masks.push_back(coverage.value());
    }
  }
  const CompositorProgram program = compositor_program(installed, document_renders_steps(document));
  const uint64_t width = document.width;
  for (const DamageRect& rect : list) {
    // A failure here stops the loop, with the rectangles before it already written to the
    // composite.
    TAVELU_TRY(render_compositor_region(*backend, program, layers, masks, width, document.height, rect,
                                        composite + rect.y0 * width + rect.x0, width));
  }
  return {};
}

}  // namespace

void render_display_damage(Document& document) {
  if (!document.display.pending_bounds) return;
  // The damage is taken before rendering and is not put back on failure; the render error stands
  // in for it.
  document.display.pending_bounds.reset();
  DisplayDamage list = document.display.pending_render;
  document.display.pending_render.clear();
  if (document.display.render_error) {
    list = DisplayDamage::single({0, 0, document.width, document.height});
    mark_all_tiles_damaged(document.replay.damage, document.width, document.height);
  }
  coalesce_display_damage(list);
  // The list may end up empty here; the loops below then do nothing.
  list = clipped_to_canvas(list, document.width, document.height);
  if (!document_has_compositing_features(document)) {
    document.display.render_error.reset();
    render_directly(document, list, document.display.composite.data());
    for (const DamageRect& rect : list) add_display_damage_rect(document.display.upload, rect);
    return;
  }
  auto rendered = render_through_compositor(document, list, document.display.composite.data());
  if (!rendered.ok()) {
    document.display.render_error = std::move(rendered).error();
    // Nothing is offered for upload, since the composite may be only partly redone.
    return;
  }
  document.display.render_error.reset();
  for (const DamageRect& rect : list) {
    mark_tiles_damaged(document.replay.damage, rect);
    add_display_damage_rect(document.display.upload, rect);
  }
}

Result<void, std::string> render_canvas_into(Document& document, std::span<uint32_t> out) {
  if (out.size() != document.width * document.height) return fail(std::string("Canvas buffer size differs"));
  const DisplayDamage whole = DisplayDamage::single({0, 0, document.width, document.height});
  if (!document_has_compositing_features(document)) {
    render_directly(document, whole, out.data());
    return {};
  }
  return render_through_compositor(document, whole, out.data());
}

}  // namespace tavelu::engine
