/*
 * Carries out the layer stack's operations by sending each one to a function that checks it, edits
 * the document and answers in JSON. Rename, duplicate, move and delete share one path that
 * resolves the target, calls an engine edit and adds the ids that changed to the canvas state.
 * Find and rename focus edit nothing; they queue a request for the desktop to pick up. Adding,
 * merging, selecting and property changes are handed to functions defined elsewhere. Open contacts
 * are treated differently by operation: some are refused until the contact ends, others finish it
 * first.
 */
#include "application/layers/layers_handler.h"

#include <utility>
#include <vector>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_operations.h"
#include "application/layers/layer_results.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/document/pixel_writes.h"
#include "engine/edits/layer_creation.h"
#include "engine/edits/layer_list_edits.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Arguments that are not an object, a missing key and a value of another type all give an empty
// string, so refusing a bad name is left to the edit that receives it.
std::string string_member(const json::Value& args, std::string_view key) {
  const auto found = args.is_object() ? args.find(key) : args.end();
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The Layers panel's search or name editing, left for the desktop frame.
Result<json::Value> queue_layers_panel_request(PaintingSession& session, Op operation) {
  const bool find = operation == Op::layer_find;
  if (session.client_name != desktop_client)
    return fail(new_action_error(
        "ui_unavailable", find ? "Find Layers requires the desktop. Use layer.query or group.query for headless searches."
                               : "Name editing controls require the desktop. Use layer.rename, group.set or "
                                 "adjustment.set."));
  // An open history group blocks the request just as an open contact does.
  if (!session_is_idle(session) || session.document.history.open_group)
    return fail(stroke_active_error("Lift the pen before focusing the Layers panel."));
  // The document identity and revision travel with the command, so it names the document state it
  // was queued against. A failed push returns its error from here.
  TAVELU_TRY(session.presentation.push(json::Value{{"id", find ? "layer.find" : "layer.rename.focus"},
                                                   {"document_identity", session.document.identity},
                                                   {"revision", session.revision}}));
  return json::Value{{"queued", true}};
}

// Rename, duplicate, move and delete: one document service each.
Result<json::Value> edit_layer_list(PaintingSession& session, Op operation, const json::Value& args) {
  auto target = resolve_target_layer_index(args, session.document);
  if (!target.ok()) return fail(std::move(target).error());
  const std::uint64_t index = *target;
  const std::uint64_t layer_id = session.document.layers.records[index].id;
  // The layer id and its mask ids are read before the edit, because after a delete the record is
  // gone and the index may name another layer.
  const std::vector<std::uint64_t> mask_ids = collect_layer_mask_ids(session.document, layer_id);
  // Rename and move end a contact once the edit's checks have passed.
  if ((operation == Op::duplicate_layer || operation == Op::delete_layer) && !session_is_idle(session))
    return fail(stroke_active_error("Finish the current contact before changing layer structure"));
  engine::Document& document = session.document;
  Result<void, std::string> edited;
  switch (operation) {
    case Op::rename_layer:
      edited = engine::rename_document_layer(document, index, string_member(args, "name"),
                                             finish_contact_before_change(session));
      break;
    case Op::duplicate_layer:
      edited = engine::create_layer_from_copy(document, index, std::nullopt);
      break;
    case Op::move_layer:
      // A missing or unreadable destination becomes index 0.
      edited = engine::reorder_document_layer(document, index, read_u32_member(args, "to").value_or(0),
                                              finish_contact_before_change(session));
      break;
    default:
      // Delete is the only operation routed here that has no case of its own, so it falls to the
      // default. A new operation sent to this function needs its own case or it would delete the
      // layer.
      edited = engine::delete_document_layer(document, index);
      break;
  }
  if (!edited.ok()) return fail(layer_edit_error(std::move(edited).error()));
  json::Value changed = json::Value::object();
  if (operation == Op::delete_layer) {
    changed["deleted_layer_id"] = layer_id;
    changed["deleted_mask_ids"] = layer_ids_value(mask_ids);
  } else if (operation == Op::duplicate_layer) {
    // The copy's id is read through the active index, which relies on the duplicate being the
    // active layer once the edit has succeeded.
    const std::uint64_t copy_id = document.layers.records[document.layers.active].id;
    changed["source_layer_id"] = layer_id;
    changed["layer_id"] = copy_id;
    changed["mask_ids"] = layer_ids_value(collect_layer_mask_ids(document, copy_id));
  }
  return canvas_state_with(session, std::move(changed));
}

// Both refusals come before the contact is finished, so a clear that is turned down for admission
// or locked transparency does not end the stroke.
Result<json::Value> clear_layer(PaintingSession& session) {
  engine::Document& document = session.document;
  const std::uint64_t active = document.layers.active;
  auto admitted = engine::check_layer_edit_admission(engine::EditKind::pixel_edit, document, active);
  if (!admitted.ok()) return fail(std::move(admitted).error());
  if (document.layers.records[active].alpha_locked)
    return fail(new_action_error("alpha_locked", "Unlock layer transparency before clearing it"));
  finish_active_contact_quietly(session);
  if (document.selection.current) {
    const engine::PixelRegion canvas{0, 0, document.width, document.height};
    // One zero value per pixel, so a 4 by 3 canvas gives 12. The selection mix works on this
    // buffer before it replaces the active layer's whole canvas region.
    std::vector<std::uint32_t> kept(document.pixel_count(), 0u);
    auto mixed = engine::mix_selection_region(document, canvas, kept, selection_mix(session));
    if (!mixed.ok()) return fail(selection_clip_error(std::move(mixed).error()));
    (void)engine::replace_layer_region(document, document.layers.active, canvas, kept);
  } else {
    engine::clear_active_layer(document);
  }
  return canvas_state_with(session);
}

}  // namespace

Result<json::Value> handle_layers_action(PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Op::add_layer:
      return add_layer(session, args);
    case Op::layer_find:
    case Op::layer_rename_focus:
      return queue_layers_panel_request(session, operation);
    case Op::rename_layer:
    case Op::duplicate_layer:
    case Op::move_layer:
    case Op::delete_layer:
      return edit_layer_list(session, operation, args);
    case Op::merge_down:
    case Op::merge_visible:
    case Op::flatten_image:
    case Op::stamp_visible:
      return merge_layer_stack_action(session, operation, args);
    case Op::select_layer:
      return select_layer(session, args);
    case Op::layer_properties:
      return set_layer_properties_action(session, args);
    case Op::layer_selection:
      return set_layer_selection(session, args);
    case Op::clear_layer:
      return clear_layer(session);
    // Reached only when the route table and this switch disagree about an operation.
    default:
      return fail(new_action_error("internal", "operation routed to wrong plugin"));
  }
}

}  // namespace tavelu::application
