/*
 * Lends a plugin a private copy of a region of the active layer and stores it back once the
 * plugin's function and the checks after it have passed. host_edit_pixels turns away nested and
 * incomplete calls, admit_edit refuses what can be judged without changing anything, and run_edit
 * ends the live contact, copies, calls the function, tests the alpha lock, mixes by the selection
 * and writes. A refusal reaches the plugin as 1, and some also leave a pending error in the
 * context. The selection mix is itself a call into the painting plugin's library.
 */
#include "application/session/native_pixel_edits.h"

#include <cstring>
#include <optional>
#include <vector>

#include "application/session/display_render.h"
#include "application/session/layer_edit_admission.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"

namespace tavelu::application {

namespace {

// The registry id under which mix_selection_region finds the library that blends by coverage.
constexpr std::string_view painting_plugin_id = "painting";

// The layer's own flag is tested first, then the derived visibility. An active index past the
// rasters counts as hidden, while a visibility list too short to reach the layer counts as
// visible.
bool active_layer_effectively_visible(const engine::Document& document) {
  const uint64_t active = document.layers.active;
  if (active >= document.layers.rasters.size() || document.layers.rasters[active].visible == 0) return false;
  const auto& visibility = document.compositing.installed.effective_visibility;
  return active >= visibility.size() || visibility[active] != 0;
}

// 64-bit sums: a plugin's x + width cannot wrap past the bounds test.
bool region_inside_canvas(const engine::Document& document, const EditRegion& region) {
  // Empty regions are refused too. In 32 bits, x = 4294967295 with width = 1 would sum to 0 and
  // pass; here the sum is 4294967296 and fails.
  return region.width != 0 && region.height != 0 &&
         uint64_t{region.x} + region.width <= document.width && uint64_t{region.y} + region.height <= document.height;
}

// The composite and reference modes hand the plugin a source view of the full canvas, so their
// target has to match it pixel for pixel.
bool region_is_whole_canvas(const engine::Document& document, const EditRegion& region) {
  return region.x == 0 && region.y == 0 && region.width == document.width && region.height == document.height;
}

// Records and rasters run in parallel: run_edit uses the index found here to reach the layer's
// pixels.
std::optional<uint64_t> layer_index_of(const engine::Document& document, uint64_t id) {
  const auto& records = document.layers.records;
  for (uint64_t index = 0; index < records.size(); ++index)
    if (records[index].id == id) return index;
  return std::nullopt;
}

// A view over the plane itself, not a copy: it is valid while the plane is neither resized nor
// freed. The view type holds a mutable pointer, hence the cast; run_edit passes these views as the
// source argument. x and y stay 0.
RasterView full_canvas_view(const engine::Document& document, const std::vector<uint32_t>& plane) {
  RasterView view{};
  view.data = const_cast<uint32_t*>(plane.data());
  view.len = plane.size();
  view.width = static_cast<uint32_t>(document.width);
  view.height = static_cast<uint32_t>(document.height);
  view.stride = static_cast<uint32_t>(document.width);
  return view;
}

// The region must lie inside the canvas and the active layer must exist, which admit_edit has
// checked. The copy is dense while the plane is canvas wide, so rows are copied one at a time: on
// a canvas 100 wide, region x = 10, y = 2, w = 4 takes its row 1 from offset 3 * 100 + 10 = 310
// and puts it at offset 4.
std::vector<uint32_t> copy_region(const engine::Document& document, const engine::PixelRegion& region) {
  std::vector<uint32_t> copy(region.w * region.h);
  const uint32_t* plane = document.layers.rasters[document.layers.active].pixels.data();
  for (uint64_t row = 0; row < region.h; ++row)
    std::memcpy(copy.data() + row * region.w, plane + (region.y + row) * document.width + region.x,
                region.w * sizeof(uint32_t));
  return copy;
}

// Steps before the plugin's function runs; 0 to go on.
int32_t admit_edit(NativeCallContext& context, const EditRegion& region, const PixelEditRequest& request) {
  PaintingSession& session = *context.session;
  engine::Document& document = session.document;
  if (session.pipeline_depth != 0) return 1;
  if (!context.pixel_access) {
    context.pending_error =
        new_action_error("pixel_access", "This contribution has no permission to edit layer pixels");
    return 1;
  }
  auto admitted = check_layer_edit_admission(document, LayerEdit::pixels, document.layers.active);
  if (!admitted.ok()) {
    context.pending_error = std::move(admitted).error();
    return 1;
  }
  // These geometry and visibility refusals record no pending error; the plugin just sees 1.
  if (!region_inside_canvas(document, region) || !active_layer_effectively_visible(document)) return 1;
  if (request.mode != PixelEditMode::fill && !region_is_whole_canvas(document, region)) return 1;
  if (request.mode == PixelEditMode::reference) {
    // The reference is looked up before the live contact is ended, so a bad id costs the user no
    // stroke.
    const std::optional<uint64_t> reference = layer_index_of(document, request.reference_layer_id);
    if (!reference) {
      context.pending_error = new_action_error("reference_missing",
                                               "The line art layer no longer exists. Choose another reference.");
      return 1;
    }
    if (*reference == document.layers.active) {
      context.pending_error =
          new_action_error("reference_is_target", "Choose a different layer to paint below the line art.");
      return 1;
    }
  }
  return 0;
}

int32_t run_edit(NativeCallContext& context, const EditRegion& edit_region, const PixelEditRequest& request) {
  PaintingSession& session = *context.session;
  engine::Document& document = session.document;
  // The contact is committed and its end journalled like any other end of a
  // contact, so the journal keeps the whole stroke.
  auto finished = finish_active_contact(session, contact_end_is_journalled(session));
  if (!finished.ok()) {
    context.pending_error = std::move(finished).error();
    return 1;
  }
  // Comes after the contact is finished, so the picture the plugin reads includes the end of that
  // stroke.
  if (request.mode == PixelEditMode::composite && !render_pending_display(document).ok()) return 1;

  const engine::PixelRegion region{edit_region.x, edit_region.y, edit_region.width, edit_region.height};
  // The function writes here and never into the layer, so each return before the final write
  // leaves the layer's pixels alone.
  std::vector<uint32_t> edited = copy_region(document, region);
  RasterView target{};
  target.data = edited.data();
  target.len = edited.size();
  target.width = edit_region.width;
  target.height = edit_region.height;
  target.stride = edit_region.width;
  // The position tells the function where its dense target sits on the canvas; without it a
  // gradient, say, could not be aligned across regions.
  target.x = edit_region.x;
  target.y = edit_region.y;
  int32_t answer = 0;
  switch (request.mode) {
    case PixelEditMode::fill: answer = request.fill(request.data, &target); break;
    case PixelEditMode::composite: {
      const RasterView source = full_canvas_view(document, document.display.composite);
      answer = request.paint(request.data, &source, &target);
      break;
    }
    case PixelEditMode::reference: {
      const uint64_t index = *layer_index_of(document, request.reference_layer_id);
      const RasterView source = full_canvas_view(document, document.layers.rasters[index].pixels);
      answer = request.paint(request.data, &source, &target);
      break;
    }
  }
  // The plugin's own code goes back unchanged and the copy is dropped.
  if (answer != 0) return answer;
  const uint64_t active = document.layers.active;
  // Tested on what the function wrote, before the mix: an alpha change outside the selection
  // refuses the edit although the mix would have discarded it.
  if (document.layers.records[active].alpha_locked && native_region_alpha_differs(document, region, edited)) return 1;
  // Mixes into the copy in place. This is the last step that can refuse, so the write below gets
  // finished pixels.
  if (!mix_selection_region(session, region, edited).ok()) return 1;
  (void)engine::replace_layer_region(document, active, region, edited);
  return 0;
}

}  // namespace

int32_t host_edit_pixels(NativeCallContext* context, const EditRegion* region,
                         const PixelEditRequest& request) noexcept {
  // While one edit runs, a function that calls back for another gets 1 here, before the context or
  // the document is touched.
  if (context == nullptr || context->busy || region == nullptr) return 1;
  const int32_t admitted = admit_edit(*context, *region, request);
  if (admitted != 0) return admitted;
  context->busy = true;
  const int32_t answer = run_edit(*context, *region, request);
  // run_edit reports refusals by returning, so the flag is cleared after them as well and the next
  // callback can be served.
  context->busy = false;
  return answer;
}

bool native_region_alpha_differs(const engine::Document& document, const engine::PixelRegion& region,
                                 std::span<const uint32_t> edited) {
  return engine::alpha_differs_in_region(document, document.layers.active, region, edited);
}

Status mix_selection_region(const PaintingSession& session, const engine::PixelRegion& region,
                            std::span<uint32_t> edited) {
  const engine::Document& document = session.document;
  const engine::SharedSelectionWire& selection = document.selection.current;
  // Without a selection the edit stands as written, and the painting library is not needed.
  if (!selection) return {};
  // Canvas sides are at most 4096, so these sums cannot wrap.
  if (region.w == 0 || region.h == 0 || region.x + region.w > document.width ||
      region.y + region.h > document.height || edited.size() != region.w * region.h)
    return fail(new_action_error("selection", "Invalid selection clipping region"));
  std::shared_ptr<NativePlugin> plugin =
      session.registry != nullptr ? session.registry->find_loaded_plugin(painting_plugin_id) : nullptr;
  // The shared pointer keeps the library alive until its function below has returned.
  std::shared_ptr<const plugins::PluginLibrary> library = plugin != nullptr ? plugin->bound_library() : nullptr;
  if (library == nullptr || !library->tables().selection || library->tables().selection->mix_masked == nullptr)
    return fail(new_action_error("selection", "Painting DLL does not support selection blending"));

  // The mask spans the whole selection, one coverage entry per pixel with rows packed; the
  // region's place in it follows from x and y of the other views.
  const MaskView mask{selection->coverage.data(), selection->coverage.size(), static_cast<uint32_t>(selection->width),
                      static_cast<uint32_t>(selection->height), static_cast<uint32_t>(selection->width), 0};
  const uint32_t* plane = document.layers.rasters[document.layers.active].pixels.data();
  RasterView base{};
  base.data = const_cast<uint32_t*>(plane + region.y * document.width + region.x);
  // The length stops at the region's last pixel: on a canvas 100 wide, a 4 x 3 region gives 2 *
  // 100 + 4 = 204. Counting three full rows, 300, would reach past the plane for a region at the
  // bottom right.
  base.len = (region.h - 1) * document.width + region.w;
  base.width = static_cast<uint32_t>(region.w);
  base.height = static_cast<uint32_t>(region.h);
  base.stride = static_cast<uint32_t>(document.width);
  base.x = static_cast<uint32_t>(region.x);
  base.y = static_cast<uint32_t>(region.y);
  // Same size and position as the base, but over the dense copy, so data, length and stride must
  // all be replaced.
  RasterView out = base;
  out.data = edited.data();
  out.len = edited.size();
  out.stride = static_cast<uint32_t>(region.w);
  if (library->tables().selection->mix_masked(&mask, &base, &out) != 0)
    return fail(new_action_error("selection", "Selection blending failed"));
  return {};
}

}  // namespace tavelu::application
