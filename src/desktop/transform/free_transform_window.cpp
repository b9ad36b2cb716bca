#include "desktop/transform/free_transform_window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "common/action.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/transform/transform_handles.h"
#include "desktop/transform/transform_panel_logic.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "engine/forms/transform_parameters.h"
#include "engine/transform/classic_transform.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

constexpr const char* document_changed_text = tr_key("Document changed; reopen Free Transform.");
constexpr const char* stroke_active_text = tr_key("Finish the current stroke or pan before applying Free Transform.");
constexpr const char* pivot_limit_text = tr_key("Pivot change exceeds transform limits");
constexpr const char* mask_aware_text =
    "This operation requires mask-aware editing support; the document and raster masks are unchanged";
constexpr const char* owner_perspective_text = tr_key("Perspective corners are unavailable for masks and linked layers.");

struct TargetEntry {
  engine::MovementTarget value;
  const char* label;
};
constexpr TargetEntry target_entries[] = {
    {engine::MovementTarget::auto_target, tr_key("Auto: Mask, Selection or Layer")},
    {engine::MovementTarget::layer, tr_key("Active Layer")},
    {engine::MovementTarget::selection, tr_key("Selected Pixels")},
    {engine::MovementTarget::selection_mask, tr_key("Selection Outline")},
};

const char* target_label(engine::MovementTarget target, bool owner_mode) {
  if (target == engine::MovementTarget::auto_target && !owner_mode) return tr_key("Auto: Selection or Layer");
  for (const TargetEntry& entry : target_entries)
    if (entry.value == target) return entry.label;
  return target_entries[1].label;
}

engine::TransformParameters identity_keeping(const engine::TransformParameters& parameters) {
  engine::TransformParameters reset;
  reset.method = parameters.method;
  reset.target = parameters.target;
  return reset;
}

void mark_stale(FreeTransformState& state) { state.previewed_parameters.reset(); }

void apply_pivot(FreeTransformState& state, std::optional<engine::CanvasPoint> pivot) {
  auto moved = set_transform_pivot(state.parameters, state.source_bounds, pivot);
  if (!moved.ok()) {
    state.panel_message = pivot_limit_text;
    return;
  }
  state.parameters = std::move(moved).value();
  mark_stale(state);
  if (state.target_ready) state.panel_message.clear();
}

// Plain targets: the bounds of what will move, from the painting library.
void plan_plain_target(const application::PaintingSession& session, FreeTransformState& state) {
  if (application::document_has_raster_masks(session.document)) {
    state.panel_message = mask_aware_text;
    state.target_ready = false;
    return;
  }
  const application::PaintingKernelsHold painting = application::painting_kernels(session);
  const engine::MovementTarget target = state.parameters.target.value_or(engine::MovementTarget::layer);
  auto bounds = engine::classic_transform_source_bounds(painting.kernels, session.document,
                                                        engine::effective_classic_target(session.document, target));
  if (!bounds.ok()) {
    state.panel_message = bounds.error();
    state.target_ready = false;
    return;
  }
  state.source_bounds = *bounds;
  state.preview_notice.clear();
  state.panel_message.clear();
  state.target_ready = true;
}

void change_target(App& app, FreeTransformState& state) {
  const engine::MovementTarget target = state.parameters.target.value_or(engine::MovementTarget::layer);
  if (target == state.last_resolved_target) return;
  state.last_resolved_target = target;
  const application::PaintingSession& session = app.session();
  if (application::document_has_raster_masks(session.document)) {
    state.owner_mode = true;
  }
  if (state.owner_mode) app.actions.brush_resync_pending = true;
  if (!state.owner_mode) plan_plain_target(session, state);
  state.previewed_parameters.reset();
  state.shown_parameters.reset();
  state.changed_at = app.clock().now();
}

bool drag_double(const char* id, double* value, float speed, double low, double high, const char* format) {
  return ImGui::DragScalar(id, ImGuiDataType_Double, value, speed, &low, &high, format, ImGuiSliderFlags_AlwaysClamp);
}

void axis_field(const char* axis, const char* id, double* value, float speed, double low, double high,
                const char* format, bool& changed) {
  ImGui::TextUnformatted(axis);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 5.0f);
  if (drag_double(id, value, speed, low, high, format)) changed = true;
  ImGui::SameLine();
}

void parameter_grid(FreeTransformState& state, const configuration::Appearance& look) {
  engine::TransformParameters& p = state.parameters;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(look.item_spacing, look.item_spacing / 2));
  if (ImGui::BeginTable("##transform-grid", 2, ImGuiTableFlags_SizingFixedFit)) {
    bool unused = false;
    const auto row = [](const char* label) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(label);
      ImGui::TableNextColumn();
    };
    row(tr("Translate"));
    axis_field("X", "##tx", &p.translate_x, 1.0f, -8192, 8192, "%.6g", unused);
    axis_field("Y", "##ty", &p.translate_y, 1.0f, -8192, 8192, "%.6g", unused);
    ImGui::NewLine();
    row(tr("Scale"));
    ScalePercent percent{p.scale_x * 100.0, p.scale_y * 100.0};
    bool scaled = false;
    axis_field("X", "##sx", &percent.x, 1.0f, 1, 10000, "%.6g%%", scaled);
    axis_field("Y", "##sy", &percent.y, 1.0f, 1, 10000, "%.6g%%", scaled);
    ImGui::NewLine();
    percent = locked_scale_percent(p.scale_x, p.scale_y, percent, state.lock_aspect);
    p.scale_x = std::clamp(percent.x, 1.0, 10000.0) / 100.0;
    p.scale_y = std::clamp(percent.y, 1.0, 10000.0) / 100.0;
    row(tr("Skew"));
    axis_field("X", "##kx", &p.skew_x, 0.5f, -80, 80, "%.6g°", unused);
    axis_field("Y", "##ky", &p.skew_y, 0.5f, -80, 80, "%.6g°", unused);
    ImGui::NewLine();
    row(tr("Angle"));
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 5.0f);
    drag_double("##angle", &p.angle, 1.0f, -360, 360, "%.6g°");
    row(tr("Pivot"));
    engine::CanvasPoint shown{};
    if (auto matrix = engine::transform_matrix_from_parameters(p, state.source_bounds); matrix.ok())
      shown = matrix->pivot;
    bool pivot_changed = false;
    axis_field("X", "##px", &shown.x, 0.5f, -8192, 8192, "%.6g", pivot_changed);
    axis_field("Y", "##py", &shown.y, 0.5f, -8192, 8192, "%.6g", pivot_changed);
    ImGui::NewLine();
    ImGui::EndTable();
    if (pivot_changed) apply_pivot(state, shown);
  }
  ImGui::PopStyleVar();
  ImGui::Checkbox(tr("Lock Aspect Ratio"), &state.lock_aspect);
  ImGui::SameLine();
  ImGui::Checkbox(tr("Flip Horizontal"), &p.flip_x);
  ImGui::SameLine();
  ImGui::Checkbox(tr("Flip Vertical"), &p.flip_y);
  ImGui::SameLine();
  if (ImGui::Button(tr("Center Pivot"))) apply_pivot(state, std::nullopt);
}

void corner_grid(FreeTransformState& state, const configuration::Appearance& look) {
  engine::Quad& quad = *state.parameters.quad;
  const char* labels[] = {tr_key("Top Left"), tr_key("Top Right"), tr_key("Bottom Right"), tr_key("Bottom Left")};
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(look.item_spacing, look.item_spacing / 2));
  if (ImGui::BeginTable("##corner-grid", 2, ImGuiTableFlags_SizingFixedFit)) {
    bool unused = false;
    for (std::size_t i = 0; i < 4; ++i) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(tr(labels[i]));
      ImGui::TableNextColumn();
      ImGui::PushID(static_cast<int>(i));
      axis_field("X", "##x", &quad[i][0], 0.5f, -8192, 8192, "%.6g", unused);
      axis_field("Y", "##y", &quad[i][1], 0.5f, -8192, 8192, "%.6g", unused);
      ImGui::NewLine();
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

void edit_perspective_corners(FreeTransformState& state) {
  auto matrix = engine::projective_matrix_from_parameters(state.parameters, state.source_bounds);
  if (!matrix.ok()) {
    state.panel_message = matrix.error();
    return;
  }
  auto mapped = engine::projective_bounds(matrix->matrix, state.source_bounds);
  if (!mapped.ok()) {
    state.panel_message = mapped.error();
    return;
  }
  engine::TransformParameters next = identity_keeping(state.parameters);
  next.quad = engine::Quad{};
  for (std::size_t i = 0; i < 4; ++i) (*next.quad)[i] = {(*mapped)[i].x, (*mapped)[i].y};
  if (auto checked = engine::projective_matrix_from_parameters(next, state.source_bounds); !checked.ok()) {
    state.panel_message = checked.error();
    return;
  }
  state.parameters = std::move(next);
  state.handle_drag.reset();
  state.panel_message.clear();
}

struct PanelRequests {
  bool apply = false;
  bool cancel = false;
};

void hint_lines(const FreeTransformState& state) {
  if (state.parameters.quad) {
    ImGui::TextWrapped("%s", static_cast<const char*>(
        tr("Drag corners independently, edges to move a side, or inside to move the quadrilateral.")));
    weak_line(tr("Shift constrains perspective handle movement to one axis."));
  } else {
    ImGui::TextWrapped("%s", static_cast<const char*>(
        tr("Drag inside to move, corners to scale, or the round handle to rotate.")));
    weak_line(tr("Shift constrains movement or snaps rotation to 15 degrees."));
    weak_line(tr("Drag the crosshair to move the pivot without moving the artwork."));
    weak_line(tr("Drag edge diamonds to skew. Shift snaps skew to 5 degrees."));
  }
}

void show_panel(App& app, FreeTransformState& state, bool document_changed, bool stroke_or_pan,
                PanelRequests& requests) {
  const configuration::Appearance& look = app.applied_appearance;
  hint_lines(state);
  ImGui::Dummy(ImVec2(0, look.item_spacing));
  // Target.
  ImGui::BeginDisabled(document_changed || stroke_or_pan);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Target"));
  ImGui::SameLine();
  const engine::MovementTarget current = state.parameters.target.value_or(engine::MovementTarget::layer);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14.0f);
  if (ImGui::BeginCombo("##target", tr(target_label(current, state.owner_mode)))) {
    for (const TargetEntry& entry : target_entries) {
      if (entry.value == engine::MovementTarget::auto_target && !state.owner_mode) continue;
      if (ImGui::Selectable(tr(entry.label), entry.value == current)) state.parameters.target = entry.value;
    }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  change_target(app, state);
  // Perspective row.
  if (state.parameters.quad) {
    ImGui::TextUnformatted(tr("Perspective Corners"));
  } else {
    ImGui::BeginDisabled(state.owner_mode);
    if (ImGui::Button(tr("Edit Perspective Corners"))) edit_perspective_corners(state);
    ImGui::EndDisabled();
    if (state.owner_mode && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(tr(owner_perspective_text)));
  }
  ImGui::SameLine();
  if (ImGui::Button(tr("Reset Transform"))) {
    state.parameters = identity_keeping(state.parameters);
    state.handle_drag.reset();
    mark_stale(state);
    if (state.target_ready) state.panel_message.clear();
  }
  if (state.owner_mode) weak_line(tr(owner_perspective_text));
  if (state.parameters.quad)
    corner_grid(state, look);
  else
    parameter_grid(state, look);
  // Sampling.
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Sampling"));
  ImGui::SameLine();
  const bool bilinear = state.parameters.method == engine::ResampleMethod::kBilinear;
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 10.0f);
  if (ImGui::BeginCombo("##sampling", bilinear ? tr("Bilinear") : tr("Nearest Neighbor"))) {
    if (ImGui::Selectable(tr("Nearest Neighbor"), !bilinear)) state.parameters.method = engine::ResampleMethod::kNearest;
    if (ImGui::Selectable(tr("Bilinear"), bilinear)) state.parameters.method = engine::ResampleMethod::kBilinear;
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::Checkbox(tr("Preview"), &state.preview_enabled);
  weak_line(tr("Pixels beyond the canvas are clipped. Undo restores them."));
  // Messages.
  if (document_changed) error_line(tr(document_changed_text));
  if (stroke_or_pan) error_line(tr(stroke_active_text));
  if (auto checked = engine::projective_matrix_from_parameters(state.parameters, state.source_bounds); !checked.ok())
    error_line(tr(checked.error()));
  if (!state.panel_message.empty()) error_line(tr(state.panel_message));
  if (!state.preview_notice.empty()) {
    const std::string notice(shown_preview_notice(state.preview_notice));
    weak_line(tr(notice));
  }
  // Buttons and keys.
  const bool allowed =
      transform_apply_allowed(ApplyFacts{document_changed, stroke_or_pan, state.target_ready, !state.panel_message.empty()},
                              state.parameters, state.source_bounds);
  end_canvas_dialog_body(look);
  if (ImGui::Button(tr("Cancel"))) requests.cancel = true;
  ImGui::SameLine();
  ImGui::BeginDisabled(!allowed);
  if (ImGui::Button(tr("Apply"))) requests.apply = true;
  ImGui::EndDisabled();
  if (app.frame.input != nullptr) {
    if (app.frame.input->key_pressed(ui::Key::Escape)) requests.cancel = true;
    if (allowed && !ImGui::GetIO().WantTextInput && app.frame.input->key_pressed(ui::Key::Enter)) requests.apply = true;
  }
}

void release_preview(App& app, FreeTransformState& state) {
  if (state.preview_texture) app.environment.windows.textures().release(transform_preview_texture);
  state.preview_texture = false;
  state.shown_parameters.reset();
  state.preview_selection.reset();
}

void show_preview(App& app, FreeTransformState& state) {
  const application::PaintingSession& session = app.session();
  state.previewed_parameters = state.parameters;
  auto image = render_free_transform_preview(session, state, &state.preview_selection);
  if (!image.ok()) {
    state.shown_parameters.reset();
    if (state.owner_mode)
      state.preview_notice = image.error();
    else
      state.panel_message = image.error();
    return;
  }
  PreviewDisplayImage display;
  display.width = session.document.width;
  display.height = session.document.height;
  display.pixels.resize(display.width * display.height);
  for (std::uint64_t y = 0; y < display.height; ++y)
    for (std::uint64_t x = 0; x < display.width; ++x)
      display.pixels[y * display.width + x] =
          compose_preview_display_pixel(image->pixels[y * display.width + x], x, y);
  auto texture = create_preview_texture(app.environment.windows.textures(), transform_preview_texture, display);
  if (!texture.ok()) {
    state.shown_parameters.reset();
    state.panel_message = texture.error();
    return;
  }
  state.preview_texture = true;
  state.shown_parameters = state.parameters;
  state.panel_message.clear();
  state.preview_notice.clear();
}

// Whether the transform was applied.
bool apply_transform(App& app, FreeTransformState& state) {
  std::optional<json::Value> args = free_transform_arguments(state);
  if (!args) {
    state.panel_message = tr_key("Transform parameters cannot be written; reset the transform.");
    return false;
  }
  auto answer = application::execute_action(app.session(), Action{"canvas.transform", std::move(*args),
                                                                   state.opened_on.revision},
                                            true);
  if (!answer.ok()) {
    state.panel_message = action_error_text(answer.error());
    return false;
  }
  refresh_ui_after_action(app);
  return true;
}

}  // namespace

std::uint64_t transform_active_layer_id(const application::PaintingSession& session) {
  const engine::LayerStack& layers = session.document.layers;
  return layers.active < layers.records.size() ? layers.records[layers.active].id : 0;
}

bool free_transform_document_changed(const FreeTransformState& state, const application::PaintingSession& session) {
  return state.opened_on.identity != session.document.identity || state.opened_on.revision != session.revision ||
         state.layer_id != transform_active_layer_id(session);
}

bool free_transform_session_allows(const FreeTransformState& state, const application::PaintingSession& session) {
  if (state.owner_mode) return session.contact.idle();
  return !session.contact.drawing();
}

bool free_transform_preview_current(const FreeTransformState& state, const application::PaintingSession& session) {
  return !free_transform_document_changed(state, session) && free_transform_session_allows(state, session) &&
         state.target_ready && state.preview_enabled && state.preview_texture && state.shown_parameters &&
         *state.shown_parameters == state.parameters && state.panel_message.empty() && state.preview_notice.empty();
}

Result<engine::OwnerPreviewImage, std::string> render_free_transform_preview(
    const application::PaintingSession& session, const FreeTransformState& state,
    engine::SharedSelectionWire* selection) {
  if (state.owner_mode || state.resolution) return fail(std::string("Owner perspective preview is unavailable"));
  const engine::Document& document = session.document;
  if (application::document_has_raster_masks(document)) return fail(std::string(mask_aware_text));
  const application::PaintingKernelsHold painting = application::painting_kernels(session);
  auto plan = engine::plan_classic_transform(painting.kernels, document, state.parameters,
                                             application::default_movement_target(session));
  if (!plan.ok()) return fail(std::move(plan).error());
  auto sample = engine::sample_classic_transform(painting.kernels, document, plan->params, plan->row);
  if (!sample.ok()) return fail(std::move(sample).error());
  if (selection != nullptr) *selection = sample->current;
  std::vector<engine::PreviewRasterOverride> rasters;
  if (sample->pixels)
    rasters.push_back(engine::PreviewRasterOverride{transform_active_layer_id(session), *sample->pixels});
  return engine::render_owner_preview(document, rasters, {}, true, nullptr, nullptr, nullptr);
}

std::optional<json::Value> free_transform_arguments(const FreeTransformState& state) {
  auto value = engine::write_value(state.parameters);
  if (!value.ok() || !value->is_object()) return std::nullopt;
  json::Value args = std::move(value).value();
  // Keys the request does not take when empty.
  for (const char* key : {"skew_x", "skew_y"})
    if (args.contains(key) && args[key].is_number() && args[key].get<double>() == 0.0) args.erase(key);
  if (!state.parameters.quad) args.erase("quad");
  return args;
}

void run_free_transform_window(App& app) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  std::optional<FreeTransformState> slot = std::move(app.actions.dialogs.free_transform);
  app.actions.dialogs.free_transform.reset();
  if (!slot) return;
  FreeTransformState& state = *slot;
  application::PaintingSession& session = app.session();
  const bool document_changed = free_transform_document_changed(state, session);
  const bool stroke_or_pan = !session.contact.idle();
  PanelRequests requests;
  DialogFrame frame;
  const configuration::Appearance& look = app.applied_appearance;
  if (begin_canvas_dialog(tr_key("Free Transform"), "###free-transform", 18, DialogPlacement::right_side, look,
                          frame)) {
    show_panel(app, state, document_changed, stroke_or_pan, requests);
    ImGui::End();
  } else {
    end_collapsed_canvas_dialog();
  }
  const ui::Instant now = app.clock().now();
  track_transform_change(state, now);
  const PreviewDue due =
      transform_preview_due(state, PreviewFacts{document_changed, stroke_or_pan, state.handle_drag.has_value()}, now);
  if (due.wait) app.environment.main_window.repaints().request_repaint_after(*due.wait);
  if (due.render) {
    show_preview(app, state);
    app.environment.main_window.repaints().request_repaint();
  }
  bool keep = frame.open && !requests.cancel;
  if (keep && requests.apply && apply_transform(app, state)) keep = false;
  if (!keep) {
    release_preview(app, state);
    return;
  }
  if (!app.actions.dialogs.free_transform) app.actions.dialogs.free_transform = std::move(slot);
}

}  // namespace tavelu::desktop
