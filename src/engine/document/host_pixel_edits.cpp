/*
 * Checks a plugin's edit request, runs its kernel on a private copy of a region and hands the
 * result to the layer write functions, which record undo and damage. host_edit_pixels does the
 * refusals and then holds the busy flag around run_edit, which copies, calls the kernel, tests the
 * alpha lock, mixes in the selection and writes, in that order. The layer's own pixels stay
 * untouched until that last step, so a failure in the kernel, the lock test or the mix needs no
 * rollback. Refusals the user should read go into the context's pending error; others are just the
 * answer 1.
 */
#include "engine/document/host_pixel_edits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/contact/paint_admission.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/document/spare_planes.h"
#include "engine/render/display_render.h"

namespace tavelu::engine {
namespace {

// Plugin values in 64 bits: x + width cannot wrap past the check.
bool region_inside(const Document& document, const EditRegion& region) {
  // With x = 4294967295 and width = 2 a 32-bit sum would wrap to 1 and pass; in 64 bits it is
  // 4294967297 and fails. Empty regions are refused here too, so the copy and the kernel have at
  // least one pixel to work on.
  return region.width != 0 && region.height != 0 && uint64_t{region.x} + region.width <= document.width &&
         uint64_t{region.y} + region.height <= document.height;
}

bool whole_canvas(const Document& document, const EditRegion& region) {
  return region.x == 0 && region.y == 0 && region.width == document.width && region.height == document.height;
}

RasterView whole_plane(const Document& document, const std::vector<uint32_t>& pixels) {
  const auto width = static_cast<uint32_t>(document.width);
  // RasterView has one pointer type for pixels that are read and pixels that are written, hence
  // the const_cast. The view borrows the vector, which must hold width * height pixels and must
  // not be resized while a kernel uses it.
  return RasterView{const_cast<uint32_t*>(pixels.data()), pixels.size(), width, static_cast<uint32_t>(document.height),
                    width, 0, 0, 0};
}

// The edit proper, busy set; answers as host_edit_pixels.
uint32_t run_edit(HostEditContext& context, const EditRegion& region, const PixelEditRequest& request,
                  uint64_t reference) {
  Document& document = *context.document;
  // Comes before the active index, the composite or any pixel is read, so the copy below includes
  // whatever ending the contact does to the document.
  if (context.finish_active_contact_quietly) context.finish_active_contact_quietly();
  if (request.mode == PixelEditMode::composite) {
    // The kernel reads display.composite directly, so outstanding damage has to be rendered into
    // it first. A render error ends the edit before a stale composite can be lent.
    render_display_damage(document);
    if (document.display.render_error) return 1;
  }
  const uint64_t active = document.layers.active;
  const PixelRegion area{region.x, region.y, region.width, region.height};
  // Every pixel is written below, so a kept plane's old contents do not matter.
  std::vector<uint32_t> buffer = take_spare_plane(area.w * area.h);
  const uint32_t* plane = document.layers.rasters[active].pixels.data();
  for (uint64_t row = 0; row < area.h; ++row) {
    // Rows are canvas-wide in the plane but tightly packed in the buffer. On a 100 pixel wide
    // canvas a region at x = 10, y = 2 reads its first row from index 210 and its next from 310.
    std::memcpy(buffer.data() + row * area.w, plane + (area.y + row) * document.width + area.x,
                area.w * sizeof(uint32_t));
  }
  RasterView target{buffer.data(), buffer.size(), region.width, region.height, region.width, region.x, region.y, 0};
  int32_t answer = 0;
  if (request.mode == PixelEditMode::fill) {
    answer = request.fill(request.data, &target);
  } else {
    // Bound by reference, not copied: the kernel sees the document's own composite or reference
    // plane, which stays valid because the layer is replaced only after the kernel has returned.
    const std::vector<uint32_t>& source = request.mode == PixelEditMode::composite
                                              ? document.display.composite
                                              : document.layers.rasters[reference].pixels;
    const RasterView view = whole_plane(document, source);
    answer = request.paint(request.data, &view, &target);
  }
  // Nothing has been written yet, so dropping the buffer is the whole cleanup. A negative answer
  // reaches the caller as its unsigned value, -1 as 4294967295.
  if (answer != 0) return static_cast<uint32_t>(answer);
  // Judges the kernel's raw output, before the selection is mixed in. An alpha change the lock
  // forbids therefore refuses the whole edit, even where the selection does not cover it.
  if (document.layers.records[active].alpha_locked && alpha_differs_in_region(document, active, area, buffer)) {
    return 1;
  }
  // Rewrites the buffer in place. The error text is dropped here and the plugin gets only the
  // answer 1.
  if (!mix_selection_region(document, area, buffer, context.mix_masked).ok()) return 1;
  const bool grouped = document.history.open_group != nullptr;
  // A whole-layer edit hands its buffer over as the new plane instead of
  // copying it in.
  const bool changed = whole_canvas(document, region) ? replace_whole_layer(document, active, std::move(buffer))
                                                      : replace_layer_region(document, active, area, buffer);
  // An edit that leaves the pixels as they were still answers 0 but does not advance the revision,
  // and neither does an edit inside an open history group.
  if (changed && !grouped && context.revision != nullptr) {
    ++*context.revision;
  }
  return 0;
}

}  // namespace

uint32_t host_edit_pixels(HostEditContext* context, const EditRegion& region, const PixelEditRequest& request) {
  // The busy test refuses a kernel that calls back into the host for another edit while its own is
  // running. These refusals set no pending error.
  if (context == nullptr || context->document == nullptr || context->busy || context->pipeline_nesting != 0) return 1;
  if (request.mode == PixelEditMode::fill ? request.fill == nullptr : request.paint == nullptr) return 1;
  Document& document = *context->document;
  if (context->pixel_access == PixelAccess::none) {
    context->pending_error = new_action_error("pixel_access", "This contribution has no permission to edit layer pixels");
    return 1;
  }
  // The admission check below is told which kind of edit this is, since the action's access level
  // decides it.
  const EditKind kind = context->pixel_access == PixelAccess::pixel_transform ? EditKind::pixel_transform
                                                                               : EditKind::pixel_edit;
  auto admitted = check_layer_edit_admission(kind, document, document.layers.active);
  if (!admitted.ok()) {
    context->pending_error = std::move(admitted).error();
    return 1;
  }
  if (!region_inside(document, region) || !layer_effectively_visible(document, document.layers.active)) return 1;
  // Composite and reference kernels get a source view of the whole canvas, and their target must
  // span the whole canvas as well; only fill edits may address a part.
  if (request.mode != PixelEditMode::fill && !whole_canvas(document, region)) return 1;
  uint64_t reference = 0;
  if (request.mode == PixelEditMode::reference) {
    // Resolved before busy is set and before the contact is ended, so a bad reference leaves the
    // document alone. The active layer is refused, which keeps source and target on different
    // layers.
    auto resolved = resolve_reference_layer(document, request.reference_layer_id, true);
    if (!resolved.ok()) {
      context->pending_error = std::move(resolved).error();
      return 1;
    }
    reference = resolved.value();
  }
  // run_edit has many early returns; keeping the flag out here clears it after each of them.
  context->busy = true;
  const uint32_t answer = run_edit(*context, region, request, reference);
  context->busy = false;
  return answer;
}

Result<uint64_t, ActionError> resolve_reference_layer(const Document& document, uint64_t layer_id,
                                                      bool refuse_active) {
  const auto& records = document.layers.records;
  auto found = std::find_if(records.begin(), records.end(), [&](const LayerRecord& r) { return r.id == layer_id; });
  if (found == records.end()) {
    return fail(new_action_error("reference_missing", "The line art layer no longer exists. Choose another reference."));
  }
  // Records and rasters share one order, so this index addresses the raster as well.
  const auto index = static_cast<uint64_t>(found - records.begin());
  if (refuse_active && index == document.layers.active) {
    return fail(new_action_error("reference_is_target", "Choose a different layer to paint below the line art."));
  }
  return index;
}

Result<void, std::string> mix_selection_region(const Document& document, const PixelRegion& region,
                                               std::span<uint32_t> edited, SelectionMixFn mix_masked) {
  const SelectionWire* selection = document.selection.current.get();
  // Without a selection the edit stands as it is, so a missing mix function matters only when
  // something is selected.
  if (selection == nullptr) return {};
  // The sums are also compared with their own operands, because a wrapped 64-bit sum would look
  // small enough to fit. The base pointer below is computed from these values and must stay within
  // the plane.
  if (region.w == 0 || region.h == 0 || region.x + region.w > document.width || region.y + region.h > document.height ||
      region.x + region.w < region.x || region.y + region.h < region.y || edited.size() != region.w * region.h) {
    return fail(std::string("Invalid selection clipping region"));
  }
  if (mix_masked == nullptr) return fail(std::string("Painting library does not support selection blending"));
  const MaskView mask{selection->coverage.data(), selection->coverage.size(), static_cast<uint32_t>(selection->width),
                      static_cast<uint32_t>(selection->height), static_cast<uint32_t>(selection->width), 0};
  const uint32_t* plane = document.layers.rasters[document.layers.active].pixels.data();
  // The base view points into the layer's plane with canvas-wide rows, so its length ends with the
  // region's last pixel: a 10 by 3 region on a 100 wide canvas spans 2 * 100 + 10 = 210. The
  // output view has rows of the region's width instead.
  const RasterView base{const_cast<uint32_t*>(plane + region.y * document.width + region.x),
                        (region.h - 1) * document.width + region.w,
                        static_cast<uint32_t>(region.w),
                        static_cast<uint32_t>(region.h),
                        static_cast<uint32_t>(document.width),
                        static_cast<uint32_t>(region.x),
                        static_cast<uint32_t>(region.y),
                        0};
  RasterView out{edited.data(), edited.size(), static_cast<uint32_t>(region.w), static_cast<uint32_t>(region.h),
                 static_cast<uint32_t>(region.w), static_cast<uint32_t>(region.x), static_cast<uint32_t>(region.y), 0};
  // The mix writes straight into the caller's pixels, so after a failure they must be discarded,
  // as run_edit does.
  if (mix_masked(&mask, &base, &out) != 0) return fail(std::string("Selection blending failed"));
  return {};
}

}  // namespace tavelu::engine
