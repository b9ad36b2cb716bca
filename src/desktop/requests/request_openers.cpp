/*
 * Opens the dialogs that need more than a flag: colour adjustment drafts, Free Transform, New
 * Canvas, Liquify, export and the merge review. The request is checked or parsed against the
 * current session, the canvas is settled where the dialog needs it, and a record stamped with the
 * document identity and revision goes into the open dialogs. Refusals are reported on the status
 * line, except that Free Transform opens with its message inside the panel. Records holding
 * outside resources are released before they are replaced.
 */
#include "desktop/requests/request_openers.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "application/geometry/output_size.h"
#include "application/liquify/liquify_actions.h"
#include "application/session/painting_session.h"
#include "common/text_key.h"
#include "configuration/movement_preferences.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/transform/free_transform_window.h"
#include "desktop/transform/transform_targets.h"
#include "desktop/windows/canvas_dialogs/export_dialog.h"
#include "desktop/windows/canvas_dialogs/new_canvas_dialog.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/requests/request_fields.h"
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "desktop/windows/merge_review/merge_review.h"
#include "application/transform/transform_request.h"
#include "engine/forms/transform_parameters.h"
#include "engine/transform/classic_transform.h"
#include "engine/liquify/liquify_draft.h"
#include "i18n/text_format.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::desktop {

namespace {

DocumentStamp current_stamp(const App& app) {
  return DocumentStamp{app.session().document.identity, app.session().revision};
}

// An index past the end, as in an empty stack, gives 0.
std::uint64_t active_layer_id(const application::PaintingSession& session) {
  const engine::LayerStack& layers = session.document.layers;
  return layers.active < layers.records.size() ? layers.records[layers.active].id : 0;
}

// The session's own "movement.options" entry, if there is one, is resolved together with the
// session defaults.
configuration::MovementTarget movement_target_in_force(const application::PaintingSession& session) {
  json::Value state = json::Value::object();
  if (const auto entry = session.state_entries.find("movement.options"); entry != session.state_entries.end())
    state["movement.options"] = entry->second;
  return configuration::resolve_movement_options(state, session.movement_defaults).target;
}

// Auto moves the selection when there is one, else the active layer.
engine::MovementTarget concrete_target(const application::PaintingSession& session, engine::MovementTarget target) {
  if (target != engine::MovementTarget::auto_target) return target;
  return session.document.selection.current ? engine::MovementTarget::selection : engine::MovementTarget::layer;
}

// The native draft is closed before its record goes. A dialog without a draft, or no dialog, is
// fine too.
void close_liquify(App& app) {
  auto& liquify = app.actions.dialogs.liquify;
  if (liquify && liquify->draft) engine::close_native_liquify_draft(*liquify->draft);
  liquify.reset();
}

}  // namespace

bool liquify_has_unapplied_work(const LiquifyDialogState& state) {
  if (state.busy || state.preview_pending) return true;
  if (!state.draft) return false;
  if (!state.draft->pending.empty()) return true;
  const auto& history = state.draft->history;
  // A cursor at 0 with no replay, and no strokes pending, leaves nothing to settle.
  return history && (history->cursor > 0 || history->replay.has_value());
}

void open_color_adjustment_draft(App& app, const json::Value& request, std::string_view action) {
  const application::PaintingSession& session = app.session();
  // Identity, revision and layer id must all be present and current. With no active layer the
  // request has to carry layer id 0.
  const bool current = request.is_object() && request_matches_document(request, session.document.identity) &&
                       request_matches_revision(request, session.revision) &&
                       unsigned_member(request, "layer_id") == active_layer_id(session);
  if (!current) {
    app.status_text = std::string(draft_reopen_message(action));
    return;
  }
  const auto value = request.find("value");
  // The colour draft opens first; if it refuses, the draft record and the resync flag stay as they
  // were. A missing value is an empty object here but null in the record below.
  if (!open_color_draft_values(app, action, value != request.end() ? *value : json::Value::object())) return;
  DraftWindowState draft;
  draft.action = std::string(action);
  draft.values = value != request.end() ? *value : json::Value(nullptr);
  draft.access = registered_action_access(app, action);
  // An access of 2 performs a resync left pending and clears the flag; another access raises the
  // flag for later. So a draft with access 3 followed by one with access 2 syncs once, at the
  // second.
  if (draft.access == 2 && app.actions.brush_resync_pending) {
    sync_brush_mirror(app);
    app.actions.brush_resync_pending = false;
  } else if (draft.access != 2) {
    app.actions.brush_resync_pending = true;
  }
  drop_draft_window_state(app.actions.dialogs.draft);
  app.actions.dialogs.draft = std::move(draft);
}

// Works in four steps: resolve what moves, settle the canvas, plan the bounds, then replace the
// dialog record. A failure in resolving or planning does not stop the dialog from opening; it
// opens with the message and target_ready false.
void begin_free_transform(App& app, engine::TransformParameters parameters,
                          std::optional<std::vector<std::uint64_t>> layer_ids, std::optional<std::uint64_t> mask_id,
                          bool auto_resolve) {
  application::PaintingSession& session = app.session();
  OpenDialogs& dialogs = app.actions.dialogs;
  const bool masked = application::document_has_raster_masks(session.document);
  // The owners, or none for a plain target, or why neither.
  Result<TransformResolution, std::string> resolved = TransformResolution();
  engine::MovementTarget working = engine::MovementTarget::auto_target;
  if (mask_id) {
    // When layer ids come along with the mask id, they define the scope and the mask id is not
    // passed on. Without them the scope is looked up from the mask.
    auto scope = layer_ids ? engine::resolve_owner_transform_scope(
                                 session.document, std::span<const std::uint64_t>(*layer_ids), false, 0)
                           : engine::resolve_owner_transform_scope(session.document, std::nullopt, true, *mask_id);
    if (scope.ok())
      resolved = TransformResolution(std::move(scope).value());
    else
      resolved = fail(std::move(scope).error());
  } else {
    // A target given in the parameters wins over the movement options.
    working = parameters.target.value_or(movement_target_in_force(session));
    std::optional<std::span<const std::uint64_t>> ids;
    if (layer_ids) ids = std::span<const std::uint64_t>(*layer_ids);
    resolved = resolve_transform_target(session, working, ids, auto_resolve);
  }
  // Plain means that no owners were found and the document has no raster masks. A failed
  // resolution is not plain either, so it takes the owner branch, where its error becomes the
  // panel message.
  const bool plain = !mask_id && resolved.ok() && !resolved.value() && !masked;
  std::string message;
  TransformResolution resolution;
  engine::MovementTarget final_target = concrete_target(session, working);
  if (plain) {
    // Skipped when a plain transform is already open, as the canvas was settled when that one
    // began.
    if (!dialogs.free_transform || dialogs.free_transform->owner_mode) {
      if (app.actions.brush_resync_pending) {
        sync_brush_mirror(app);
        app.actions.brush_resync_pending = false;
      }
      end_canvas_contact(app);
      push_copies(app);
    }
  } else {
    app.actions.brush_resync_pending = true;
    // The gestures are cleared just when the session's contact is idle; a contact still under way
    // keeps its state.
    if (session.contact.idle()) {
      clear_canvas_gestures(app.canvas.input, session);
      app.actions.canvas_stroke = false;
    }
    if (!resolved.ok()) {
      message = std::move(resolved).error();
    } else if (resolved.value()) {
      resolution = resolved.value();
      // Owners that include layers report the layer target; a scope with a layer count of 0
      // reports auto.
      final_target = resolution->layer_count > 0 ? engine::MovementTarget::layer : engine::MovementTarget::auto_target;
    }
  }
  // Written back before planning, so that the plan and the stored parameters use the same target.
  parameters.target = final_target;
  FreeTransformState state;
  // The whole canvas stands in until a plan succeeds: an 800 by 600 document gives 0, 0, 800, 600.
  state.source_bounds = engine::SourceBounds{0, 0, session.document.width, session.document.height};
  if (message.empty()) {
    auto plan = plan_transform_target(session, resolution, parameters);
    if (plan.ok()) {
      state.source_bounds = plan->bounds;
      state.preview_notice = std::move(plan->preview_notice);
      state.target_ready = true;
    } else {
      message = std::move(plan).error();
    }
  }
  state.parameters = parameters;
  state.parameter_snapshot = parameters;
  state.resolution = std::move(resolution);
  state.panel_message = std::move(message);
  state.changed_at = app.clock().now();
  state.opened_on = current_stamp(app);
  state.layer_id = active_layer_id(session);
  state.owner_mode = !plain;
  state.last_resolved_target = final_target;
  // The old dialog's state is released before the assignment overwrites it.
  if (dialogs.free_transform) drop_transform_dialog_state(app, *dialogs.free_transform);
  dialogs.free_transform = std::move(state);
}

// A dialog already open is replaced by a fresh one, so sizes typed into it are lost.
void refresh_new_canvas_dialog(App& app) {
  end_canvas_contact(app);
  push_copies(app);
  const configuration::NewCanvasPreferences& canvas = app.settings.new_canvas;
  app.actions.dialogs.new_canvas = make_new_canvas_dialog(canvas.presets, canvas.default_preset, current_stamp(app));
}

std::string append_line_feed(std::string text) {
  text.push_back('\n');
  return text;
}

void open_liquify_request(App& app, const json::Value& request) {
  OpenDialogs& dialogs = app.actions.dialogs;
  if (dialogs.liquify && liquify_has_unapplied_work(*dialogs.liquify)) {
    app.status_text = tr_key("Apply or cancel the current Liquify draft first.");
    return;
  }
  // The parameters sit under "request" here, not under "value" as in the other openers.
  const auto given = request.find("request");
  auto parsed = application::parse_liquify_request(given != request.end() ? *given : json::Value(nullptr));
  if (!parsed.ok()) {
    app.status_text = parsed.error().message;
    return;
  }
  application::PaintingSession& session = app.session();
  auto opened = application::open_session_liquify_draft(session, std::move(parsed).value());
  if (!opened.ok()) {
    app.status_text = opened.error();
    return;
  }
  auto reserved = engine::reserve_liquify_history(std::move(opened).value());
  if (!reserved.ok()) {
    app.status_text = reserved.error();
    return;
  }
  // The steps that can refuse are behind us, so a refusal above leaves the open dialogs untouched.
  // The old Liquify dialog can go because the first check found no unapplied work in it.
  close_free_transform(app);
  close_color_draft_window(app);
  close_liquify(app);
  const engine::Parameters& brush = session.parameters;
  LiquifyDialogState state;
  state.opened_on = current_stamp(app);
  state.draft = std::move(reserved).value();
  // A brush radius of 2.5 starts at 4 and one of 3000 at 2048.
  state.radius = std::clamp(app.brush_mirror.radius, 4.0f, 2048.0f);
  // Reads the draft's spacing, so the draft must already be in the record. The cap equals the
  // largest radius.
  state.minimum_size = std::min<std::uint32_t>(state.draft->source.spacing, 2048);
  state.strength = 0.6f;
  state.symmetry.flags = static_cast<std::uint8_t>(brush.symmetry);
  // The brush keeps the axis as a fraction of the canvas: 0.5 on a width of 1000 puts it at 500.
  state.symmetry.axis_x = brush.symmetry_x * static_cast<float>(session.document.width);
  state.symmetry.axis_y = brush.symmetry_y * static_cast<float>(session.document.height);
  // Set one second back, so the time since the last preview starts at a second and not at zero.
  state.last_preview = app.clock().now() - std::chrono::seconds(1);
  dialogs.liquify = std::move(state);
}

void open_export_request(App& app, const json::Value& request) {
  // The member is tested first because indexing a const value needs the key to exist.
  open_export_dialog(app, request.contains("value") ? request["value"] : json::Value::object());
}

void open_transform_parameters_request(App& app, const json::Value& request) {
  const application::PaintingSession& session = app.session();
  // Identity and revision are compared when given, so a request without them is accepted for the
  // current document.
  if (!request_allows_document(request, session.document.identity, session.revision)) {
    app.status_text = tr_key("Document changed; reopen Free Transform.");
    return;
  }
  const auto given = request.find("value");
  const json::Value value = given != request.end() ? *given : json::Value(nullptr);
  // The parameters with the owners beside them (layer_ids or mask_id).
  auto read = application::parse_transform_target(value);
  if (!read.ok()) {
    app.status_text = read.error().message;
    return;
  }
  engine::TransformRequest target = std::move(read).value();
  FreeTransformState* open = app.actions.dialogs.free_transform ? &*app.actions.dialogs.free_transform : nullptr;
  // New owners, no open dialog or one in owner mode need a full start, this time with auto_resolve
  // off. An open plain transform just takes the new parameters below and keeps its bounds, stamp
  // and preview.
  if (target.layer_ids || target.mask_id || open == nullptr || open->owner_mode) {
    begin_free_transform(app, std::move(target.parameters), std::move(target.layer_ids), target.mask_id, false);
    return;
  }
  engine::TransformParameters updated = std::move(target.parameters);
  // Auto is settled to selection or layer here, as begin_free_transform does, so the stored target
  // is concrete.
  updated.target = concrete_target(session, updated.target.value_or(movement_target_in_force(session)));
  open->parameters = std::move(updated);
}

void open_merge_selected_request(App& app, const json::Value& request) { open_merge_review(app, request); }

}  // namespace tavelu::desktop
