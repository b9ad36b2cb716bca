/*
 * Makes a new layer from the active layer's selected pixels, working in buffers and changing the
 * layer stack in one last engine call. Refusals that need no pixels come first. The pixels are
 * then extracted into a buffer the size of the selection box and placed on a clear canvas-sized
 * one; a cut also works out what the box keeps in the source. A copy without a selection leaves
 * this path early and lets the engine duplicate the layer.
 */
#include "application/clipboard/layer_transfer.h"

#include <utility>
#include <vector>

#include "application/clipboard/session_clipboard_actions.h"
#include "application/layers/layer_results.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/edits/layer_creation.h"
#include "engine/selection/selection_bounds.h"
#include "engine/transform/painting_kernels.h"
#include "tavelu/painting.h"

namespace tavelu::application {

namespace {

ActionError transfer_error(std::string message) { return make_action_error("layer_transfer", std::move(message)); }

// Engine steps fail with plain text; this puts the layer_transfer code on it so the result can
// leave through TAVELU_TRY.
Status with_transfer_code(Result<void, std::string> done) {
  if (!done.ok()) return fail(transfer_error(std::move(done).error()));
  return {};
}

}  // namespace

Result<json::Value> handle_layer_transfer(PaintingSession& session, Operation operation) {
  if (operation != Operation::layer_via_copy && operation != Operation::layer_via_cut)
    return fail(new_action_error("internal", "operation routed to wrong plugin"));
  const bool cut = operation == Operation::layer_via_cut;
  engine::Document& document = session.document;
  const std::uint64_t active = document.layers.active;
  // Admission is tested before the selection, so a cut on a layer that refuses edits reports that
  // refusal even when nothing is selected.
  if (cut) {
    auto admitted = engine::check_layer_edit_admission(engine::EditKind::pixel_edit, document, active);
    if (!admitted.ok()) return fail(std::move(admitted).error());
  }
  if (!document.selection.current) {
    if (cut) return fail(new_action_error("layer_transfer", "Layer via Cut requires an active selection"));
    TAVELU_TRY(with_transfer_code(
        engine::create_layer_from_copy(document, active, std::nullopt, finish_contact_before_change(session))));
    return canvas_state_with(session);
  }
  auto box = engine::require_nonempty_selection(document);
  if (!box.ok()) return fail(transfer_error(std::move(box).error()));
  if (cut && document.layers.records[active].alpha_locked)
    return fail(new_action_error("layer_transfer", "Cannot cut an alpha-locked layer"));
  // Tested before the contact is finished and the buffers are allocated, so a refused transfer has
  // done neither.
  TAVELU_TRY(
      with_transfer_code(check_pixels_as_new_layer(document, "Link the layer stack before extracting selected pixels")));
  finish_active_contact_quietly(session);

  // The box's far edges are exclusive: x0 = 10 and x1 = 14 give a region 4 wide, columns 10 to 13.
  const engine::PixelRegion region{box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0};
  const auto x = static_cast<std::int32_t>(region.x);
  const auto y = static_cast<std::int32_t>(region.y);
  const PaintingKernelsHold painting = painting_kernels(session);
  std::vector<std::uint32_t> selected(region.w * region.h, 0u);
  TAVELU_TRY(with_transfer_code(engine::transfer_pixels_native(
      painting.kernels, TransferOptions{TAVELU_TRANSFER_EXTRACT, x, y},
      {document.layers.rasters[active].pixels.data(), document.width, document.height},
      document.selection.current->coverage.data(), {selected.data(), region.w, region.h})));
  std::vector<std::uint32_t> canvas(document.pixel_count(), 0u);
  // No coverage is passed here: the extraction has already applied it, and it is canvas-sized
  // while this source is just the box.
  TAVELU_TRY(with_transfer_code(engine::transfer_pixels_native(
      painting.kernels, TransferOptions{TAVELU_TRANSFER_PLACE, x, y}, {selected.data(), region.w, region.h}, nullptr,
      {canvas.data(), document.width, document.height})));
  std::optional<engine::SourceReplacement> replacement;
  if (cut) {
    // The layer's own pixels outside the selected coverage.
    std::vector<std::uint32_t> kept(region.w * region.h, 0u);
    // Must run while the source layer is still the active one, so before the new layer goes in.
    TAVELU_TRY(with_transfer_code(engine::mix_selection_region(document, region, kept, selection_mix(session))));
    replacement = engine::SourceReplacement{region.x, region.y, region.w, region.h, std::move(kept)};
  }
  finish_active_contact_quietly(session);
  // A null replacement tells a copy from a cut. Passing both parts in one call keeps the new layer
  // and the emptied source a single undo step.
  TAVELU_TRY(with_transfer_code(
      engine::transfer_pixels_to_new_layer(document, std::move(canvas), replacement ? &*replacement : nullptr)));
  return canvas_state_with(session);
}

}  // namespace tavelu::application
