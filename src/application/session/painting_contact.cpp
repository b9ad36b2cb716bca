#include "application/session/painting_contact.h"

#include <utility>

#include "application/session/layer_edit_admission.h"
#include "application/session/not_built.h"
#include "application/session/painting_session.h"
#include "application/session/tool_kind.h"
#include "engine/history/history.h"
#include "engine/history/tile_exchange.h"

namespace tavelu::application {

namespace {

using engine::ToolKind;

bool paints_pixels(ToolKind tool) { return tool == ToolKind::brush || tool == ToolKind::eraser; }

bool inside_canvas(const engine::Document& document, const Pointer& sample) {
  return sample.x >= 0.0f && sample.y >= 0.0f && sample.x < static_cast<float>(document.width) &&
         sample.y < static_cast<float>(document.height);
}

bool active_layer_effectively_visible(const engine::Document& document) {
  const std::uint64_t active = document.layers.active;
  if (active >= document.layers.rasters.size() || document.layers.rasters[active].visible == 0) return false;
  const auto& visibility = document.compositing.installed.effective_visibility;
  return active >= visibility.size() || visibility[active] != 0;
}

Status outside_canvas() { return fail(new_action_error("outside_canvas", "Stroke starts outside the canvas")); }

// The registration of a tool: its own id, else its kind's name.
bool tool_registered(const PaintingSession& session, const Pointer& sample) {
  if (session.registry == nullptr) return false;
  const std::string_view kind_name = tool_kind_name(sample.tool_override.value_or(session.tool_kind));
  const std::string_view id = sample.tool_override ? kind_name : std::string_view(session.selected_tool);
  return session.registry->find_tool(id) != nullptr || session.registry->find_tool(kind_name) != nullptr;
}

// Puts back the pixels a failed contact changed and drops its entry.
void roll_back_pending_edit(engine::Document& document) {
  if (!document.history.pending) return;
  engine::DocumentState pending = std::move(*document.history.pending);
  document.history.pending.reset();
  engine::exchange_captured_tiles(document, pending);
}

void end_contact(PaintingSession& session, bool committed) {
  if (committed) {
    engine::commit_pending_history_entry(session.document);
  } else {
    roll_back_pending_edit(session.document);
  }
  session.contact.active = false;
  session.contact.drawing = false;
}

Status start_contact(PaintingSession& session, const Pointer& sample) {
  const ToolKind tool = sample.tool_override.value_or(session.tool_kind);
  if (!tool_registered(session, sample))
    return fail(new_action_error("tool_plugin_missing",
                                 "Painting plugin is not loaded; check the painting DLL and plugin settings"));
  engine::Document& document = session.document;
  const bool mask_target = document.masks.state.target.kind == engine::PaintTarget::Kind::kMask;
  if (mask_target) {
    if (!inside_canvas(document, sample)) return outside_canvas();
  } else {
    TAVELU_TRY(check_layer_edit_admission(document, LayerEdit::pixels, document.layers.active));
    const bool erasing = tool == ToolKind::eraser || sample.eraser;
    if (paints_pixels(tool) && erasing && document.layers.records[document.layers.active].alpha_locked)
      return fail(new_action_error("alpha_locked", "Unlock layer transparency before erasing"));
    if (!inside_canvas(document, sample)) return outside_canvas();
    if (!active_layer_effectively_visible(document))
      return fail(new_action_error("hidden_layer", "Current layer is hidden"));
  }
  if (session.contact_runner == nullptr)
    return fail(new_action_error("tool_plugin_missing", "Tool DLL is not loaded"));
  if (paints_pixels(tool) && !mask_target) engine::begin_pending_edit(document, document.layers.active);
  session.contact.active = true;
  session.contact.tool = tool;
  session.contact.drawing = paints_pixels(tool);
  auto ran = session.contact_runner->run(session, sample, tool);
  if (!ran.ok()) {
    end_contact(session, false);
    return ran;
  }
  return {};
}

}  // namespace

Status handle_pointer_event(PaintingSession& session, const Pointer& sample, bool, bool) {
  if (session.read_only_depth > 0) return fail(new_action_error("read_only", "Read-only queries cannot paint"));
  TAVELU_TRY(validate_pointer_sample(sample));
  if (sample.phase == PointerPhase::down) {
    if (session.contact.active)
      return fail(new_action_error("stroke_active", "Current tool has not received up/cancel"));
    TAVELU_TRY(start_contact(session, sample));
  } else if (session.contact.active) {
    auto ran = session.contact_runner->run(session, sample, session.contact.tool);
    if (!ran.ok()) {
      end_contact(session, false);
      return ran;
    }
    if (sample.phase == PointerPhase::up || sample.phase == PointerPhase::cancel) end_contact(session, true);
  }
  session.contact.last_sample = sample;
  ++session.revision;
  record_session_event(session, sample);
  return {};
}

Result<std::optional<Pointer>> finish_active_contact(PaintingSession& session, bool journal) {
  if (!session.contact.active) return std::optional<Pointer>();
  Pointer up = session.contact.last_sample.value_or(Pointer{});
  up.phase = PointerPhase::up;
  TAVELU_TRY(handle_pointer_event(session, up, journal, false));
  return std::optional<Pointer>(up);
}

void finish_active_contact_quietly(PaintingSession& session) { (void)finish_active_contact(session, false); }

Status mirror_canvas_view(const PaintingSession& session) {
  if (session.client_name != desktop_client)
    return fail(new_action_error("ui_unavailable",
                                 "Canvas view mirroring requires the desktop; document pixels stay unchanged"));
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before mirroring the view"));
  return {};
}

Status pick_canvas_color(PaintingSession&, float, float) { return fail(operation_not_built(Operation::pick)); }

}  // namespace tavelu::application
