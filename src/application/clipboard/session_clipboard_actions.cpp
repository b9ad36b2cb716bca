/*
 * Copies selected pixels into a shared payload, cuts them out of the active layer, and pastes a
 * payload as a new layer. The routines outside the unnamed namespace return plain messages, and
 * handle_session_clipboard adds the clipboard code and keeps the payload in the session's slot. A
 * cut runs in a fixed order: admission, copy, reading what remains, writing it back, then filling
 * the slot. A paste settles its position and checks that a layer can be added before it allocates
 * a canvas.
 */
#include "application/clipboard/session_clipboard_actions.h"

#include <limits>
#include <utility>

#include "application/session/native_invocation.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/document_limits.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/document/pixel_writes.h"
#include "engine/document/spare_planes.h"
#include "engine/edits/layer_creation.h"
#include "engine/edits/new_layer.h"
#include "engine/render/display_render.h"
#include "engine/selection/selection_bounds.h"
#include "engine/transform/painting_kernels.h"
#include "tavelu/painting.h"

namespace tavelu::application {

namespace {

using Op = Operation;

ActionError clipboard_error(std::string message) { return make_action_error("clipboard", std::move(message)); }

// Moves the value through unchanged and gives a plain message the clipboard code.
template <typename T>
Result<T> with_clipboard_code(Result<T, std::string> done) {
  if (!done.ok()) return fail(clipboard_error(std::move(done).error()));
  return std::move(done).value();
}

// A missing key, an explicit null and arguments that are not an object all look the same to the
// caller. The reference points either into args or to the static null, so args must outlive it.
const json::Value& member_or_null(const json::Value& args, std::string_view key) {
  static const json::Value null_value;
  if (!args.is_object()) return null_value;
  const auto found = args.find(key);
  return found != args.end() ? *found : null_value;
}

// A JSON integer within the signed 64-bit range; fractions and larger
// integers count as not given.
std::optional<std::int64_t> signed_integer(const json::Value& value) {
  // Values held as unsigned are tested first because they can exceed the signed maximum:
  // 9223372036854775808 counts as not given instead of turning into a negative position.
  if (value.is_number_unsigned()) {
    const auto unsigned_value = value.get<std::uint64_t>();
    if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(unsigned_value);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// Rounded towards minus infinity.
std::int64_t floor_half(std::int64_t value) { return (value - (value < 0 ? 1 : 0)) / 2; }

struct PastePosition {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// All in 64 bits, so no request can wrap a far position back onto the canvas.
Result<PastePosition, std::string> paste_position(const engine::Document& document,
                                                  const engine::SessionClipboardPayload& payload, bool in_place,
                                                  const json::Value& args) {
  const json::Value& x = member_or_null(args, "x");
  const json::Value& y = member_or_null(args, "y");
  // The test is for null, not for integers, so x = 1.5 with y = 2 passes it and then falls through
  // to the default position.
  if (x.is_null() != y.is_null()) return fail(std::string("Specify both x and y, or neither"));
  const std::optional<std::int64_t> given_x = signed_integer(x);
  const std::optional<std::int64_t> given_y = signed_integer(y);
  if (given_x && given_y) return PastePosition{*given_x, *given_y};
  // Reached only without a usable pair of coordinates, so an explicit position wins over the
  // recorded origin.
  if (in_place) return PastePosition{payload.origin_x, payload.origin_y};
  auto box = engine::require_nonempty_selection(document);
  if (!box.ok()) return fail(std::move(box).error());
  const auto width = static_cast<std::int64_t>(payload.width);
  const auto height = static_cast<std::int64_t>(payload.height);
  // Centres the payload on the box, and a payload larger than the box hangs over on both sides.
  // With x0 = 10, x1 = 15 and a payload 8 wide, the difference is -3, floor_half gives -2 and x is
  // 8. Plain division would give -1 and shift the result by one pixel, so odd differences would
  // round differently on either side of zero.
  return PastePosition{static_cast<std::int64_t>(box->x0) + floor_half(static_cast<std::int64_t>(box->x1 - box->x0) - width),
                       static_cast<std::int64_t>(box->y0) + floor_half(static_cast<std::int64_t>(box->y1 - box->y0) - height)};
}

}  // namespace

// Changes nothing in the document, so it can run ahead of costly work as well as right before an
// insertion.
Result<void, std::string> check_pixels_as_new_layer(const engine::Document& document,
                                                    std::string_view unlinked_graph_message) {
  TAVELU_TRY(engine::check_layer_capacity(document.width, document.height, document.layers.rasters.size()));
  const engine::Graph& graph = document.compositing.graph;
  // A disabled graph passes whatever its link state; an enabled one must be linked.
  if (graph.enabled && !graph.linked) return fail(std::string(unlinked_graph_message));
  // The default placement above the active layer; the plan itself is dropped.
  auto plan = engine::plan_new_layer(document, engine::NewLayerPlacement{});
  if (!plan.ok()) return fail(std::move(plan).error());
  return {};
}

Result<void, std::string> check_paste_as_new_layer(const engine::Document& document) {
  return check_pixels_as_new_layer(document, "Link the layer stack before inserting pasted pixels");
}

// Reads the source through a pointer, so neither the layer nor the composite is duplicated; the
// new buffer is just the size of the selection box. Callers decide where the payload is kept,
// which lets them finish other steps before replacing the session's slot.
Result<engine::SharedSessionClipboard, std::string> copy_selection_to_session_clipboard(PaintingSession& session,
                                                                                       bool merged) {
  engine::Document& document = session.document;
  auto box = engine::require_nonempty_selection(document);
  if (!box.ok()) return fail(std::move(box).error());
  // Comes before the source is read, so the copy is not taken with a contact still active.
  finish_active_contact_quietly(session);
  const std::vector<std::uint32_t>* source = &document.layers.rasters[document.layers.active].pixels;
  if (merged) {
    // The composite may be behind the layers, so pending damage is rendered first. A render error
    // ends the copy instead of passing on that image.
    engine::render_display_damage(document);
    if (document.display.render_error) return fail(std::string(*document.display.render_error));
    source = &document.display.composite;
  }
  const std::uint64_t width = box->x1 - box->x0;
  const std::uint64_t height = box->y1 - box->y0;
  std::vector<std::uint32_t> pixels(width * height, 0u);
  // The coverage is canvas-sized like the source, so both are read at the same position. Null
  // means there is no selection to clip by.
  const std::uint8_t* selection = document.selection.current ? document.selection.current->coverage.data() : nullptr;
  const PaintingKernelsHold painting = painting_kernels(session);
  TAVELU_TRY(engine::transfer_pixels_native(
      painting.kernels,
      TransferOptions{TAVELU_TRANSFER_EXTRACT, static_cast<std::int32_t>(box->x0), static_cast<std::int32_t>(box->y0)},
      {source->data(), document.width, document.height}, selection, {pixels.data(), width, height}));
  // The box corner and the canvas size travel with the pixels. A box from (10, 20) to (14, 23) on
  // a 100 by 80 canvas gives 12 pixels, size 4 by 3, origin (10, 20) and source size 100 by 80.
  return engine::build_session_clipboard_payload(
      std::move(pixels), {width, height, static_cast<std::int64_t>(box->x0), static_cast<std::int64_t>(box->y0),
                          document.width, document.height});
}

// Expects a payload just copied from this document, with the same selection and active layer. Its
// origin is then a box corner, so it is not negative and the casts below keep its value.
Result<std::vector<std::uint32_t>, std::string> read_selected_region_pixels(const PaintingSession& session,
                                                                            const engine::SessionClipboardPayload& payload) {
  std::vector<std::uint32_t> remaining(payload.width * payload.height, 0u);
  const engine::PixelRegion region{static_cast<std::uint64_t>(payload.origin_x),
                                   static_cast<std::uint64_t>(payload.origin_y), payload.width, payload.height};
  TAVELU_TRY(engine::mix_selection_region(session.document, region, remaining, selection_mix(session)));
  return remaining;
}

// Both cuts call this after check_cut_admission and after the copy, since it overwrites the pixels
// the copy has to read. The remaining pixels must match the payload's rectangle in size.
void write_cut_region(PaintingSession& session, const engine::SessionClipboardPayload& payload,
                      const std::vector<std::uint32_t>& remaining) {
  engine::Document& document = session.document;
  const engine::PixelRegion region{static_cast<std::uint64_t>(payload.origin_x),
                                   static_cast<std::uint64_t>(payload.origin_y), payload.width, payload.height};
  (void)engine::replace_layer_region(document, document.layers.active, region, remaining);
}

// Runs before the copy in both cuts, so a refused one leaves the layer and the clipboards as they
// were. The code is a parameter because each cut reports under its own.
Status check_cut_admission(const PaintingSession& session, std::string_view code) {
  const engine::Document& document = session.document;
  auto admitted = engine::check_layer_edit_admission(engine::EditKind::pixel_edit, document, document.layers.active);
  if (!admitted.ok()) return fail(std::move(admitted).error());
  if (document.layers.records[document.layers.active].alpha_locked)
    return fail(new_action_error(code, "Cannot cut an alpha-locked layer"));
  return {};
}

Result<json::Value, std::string> paste_clipboard_pixels(PaintingSession& session,
                                                        const engine::SessionClipboardPayload& payload,
                                                        bool in_place, const json::Value& args) {
  engine::Document& document = session.document;
  auto position = paste_position(document, payload, in_place, args);
  if (!position.ok()) return fail(std::move(position).error());
  const auto [x, y] = *position;
  // One shared pixel column and row are enough. On a canvas 100 wide, a payload 8 wide may start
  // from -7 to 99; -8 and 100 are refused. This must stay ahead of the 32-bit casts below.
  const bool overlaps = x < static_cast<std::int64_t>(document.width) && y < static_cast<std::int64_t>(document.height) &&
                        x > -static_cast<std::int64_t>(payload.width) && y > -static_cast<std::int64_t>(payload.height);
  if (!overlaps) return fail(std::string("Pasted pixels are entirely outside the canvas"));
  TAVELU_TRY(check_paste_as_new_layer(document));
  // Overlapping, the position lies within a side's length of the canvas, so it fits 32 bits.
  std::vector<std::uint32_t> canvas = engine::take_cleared_plane(document.pixel_count());
  const PaintingKernelsHold painting = painting_kernels(session);
  const TransferOptions placement{TAVELU_TRANSFER_PLACE, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  // The selection does not clip a paste, it can only centre it, so no coverage is passed. Parts
  // beyond the canvas edge are dropped.
  TAVELU_TRY(engine::transfer_pixels_native(painting.kernels, placement,
                                            {payload.pixels.data(), payload.width, payload.height}, nullptr,
                                            {canvas.data(), document.width, document.height}));
  finish_active_contact_quietly(session);
  TAVELU_TRY(engine::transfer_pixels_to_new_layer(document, std::move(canvas), nullptr));
  // The active index is read after the insertion, so layer_id names the layer that is active once
  // the paste is done. The position returned is the one requested, which may be negative.
  return json::Value{{"clipboard", engine::write_clipboard_content_json(payload)},
                     {"x", x},
                     {"y", y},
                     {"layer_id", document.layers.records[document.layers.active].id}};
}

Result<json::Value> handle_session_clipboard(PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Op::clipboard_state:
      return engine::write_session_clipboard_status_json(session.clipboard);
    case Op::clipboard_copy:
    case Op::clipboard_copy_merged: {
      auto payload = with_clipboard_code(copy_selection_to_session_clipboard(session, operation == Op::clipboard_copy_merged));
      if (!payload.ok()) return fail(std::move(payload).error());
      // The slot changes only after success, so a failed copy keeps the earlier payload.
      session.clipboard = std::move(payload).value();
      return engine::write_session_clipboard_status_json(session.clipboard);
    }
    case Op::clipboard_cut: {
      TAVELU_TRY(check_cut_admission(session, "clipboard"));
      auto payload = with_clipboard_code(copy_selection_to_session_clipboard(session, false));
      if (!payload.ok()) return fail(std::move(payload).error());
      // Both reads come before the write: once the region is replaced, neither the copied pixels
      // nor the remainder could be taken from the layer.
      auto remaining = with_clipboard_code(read_selected_region_pixels(session, **payload));
      if (!remaining.ok()) return fail(std::move(remaining).error());
      write_cut_region(session, **payload, *remaining);
      session.clipboard = std::move(payload).value();
      return engine::write_session_clipboard_status_json(session.clipboard);
    }
    case Op::clipboard_paste:
    case Op::clipboard_paste_in_place: {
      // Holds its own share of the payload, so the pixels stay alive for the whole paste whatever
      // happens to the slot.
      const engine::SharedSessionClipboard payload = session.clipboard;
      if (!payload) return fail(new_action_error("clipboard", "Session clipboard is empty"));
      return with_clipboard_code(
          paste_clipboard_pixels(session, *payload, operation == Op::clipboard_paste_in_place, args));
    }
    // Reached when a route sends an operation that this handler has no case for.
    default:
      return fail(new_action_error("internal", "operation routed to wrong plugin"));
  }
}

}  // namespace tavelu::application
