/*
 * Runs the Free Transform controls frame by frame: the panel edits the parameters, a preview of
 * them is rendered into a texture, and Apply sends them as a canvas.transform action.
 * run_free_transform_window drives each frame and takes the state out of the App while it works. A
 * target that resolves to masks or linked layers fills state.resolution and is previewed through
 * the owner transform; without a resolution the classic transform is used. The state remembers the
 * document identity, revision and layer it was opened on, and a difference in any of them counts
 * as a changed document. Every way of closing releases the preview texture before the state goes.
 */
#include "desktop/transform/free_transform_window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "common/action.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/modal_states.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/transform/transform_handles.h"
#include "desktop/transform/transform_panel_logic.h"
#include "desktop/transform/transform_targets.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "engine/edits/edit_refusals.h"
#include "engine/forms/transform_parameters.h"
#include "engine/transform/classic_transform.h"
#include "engine/transform/owner_affine.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/label_painters.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

constexpr const char* document_changed_text = tr_key("Document changed; reopen Free Transform.");
constexpr const char* stroke_active_text = tr_key("Finish the current stroke or pan before applying Free Transform.");
constexpr const char* pivot_limit_text = tr_key("Pivot change exceeds transform limits");
constexpr const char* owner_perspective_text = tr_key("Perspective corners are unavailable for masks and linked layers.");
constexpr const char* source_changed_text = "Transform source has changed; reopen the controls";
constexpr const char* owner_perspective_preview_text = "Owner perspective preview is unavailable";

// The targets in the order the combo lists them, each with its translation key.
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

// Outside owner mode the automatic target is named without the mask, which it cannot mean there. A
// value that is not in the table gets the label of Active Layer, the second entry.
const char* target_label(engine::MovementTarget target, bool owner_mode) {
  if (target == engine::MovementTarget::auto_target && !owner_mode) return tr_key("Auto: Selection or Layer");
  for (const TargetEntry& entry : target_entries)
    if (entry.value == target) return entry.label;
  return target_entries[1].label;
}

// Default parameters that keep only the sampling method and the target. Translation, scale, skew,
// angle, flips, pivot and perspective corners all go back to their defaults.
engine::TransformParameters identity_keeping(const engine::TransformParameters& parameters) {
  engine::TransformParameters reset;
  reset.method = parameters.method;
  reset.target = parameters.target;
  return reset;
}

// Forgets which parameters were last handed to the renderer. The picture already on the texture
// stays, and shown_parameters still tells what it shows.
void mark_stale(FreeTransformState& state) { state.previewed_parameters.reset(); }

// The rows of the panel wrap: the next item stays on the line when it fits.
void next_in_row(float width) {
  // The item is first put on the current line, because only then does the cursor give the place
  // where it would start. If start plus width passes the right edge, NewLine moves it down: with
  // the edge at 400, an item of 120 starting at 300 would end at 420 and wraps.
  ImGui::SameLine();
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  if (ImGui::GetCursorScreenPos().x + width > right) ImGui::NewLine();
}
// The true argument leaves out what follows "##" in a label, which ImGui does not draw either.
float button_width(const char* label) {
  return ImGui::CalcTextSize(label, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

// Moves the pivot through set_transform_pivot, which gets the whole parameter set and returns a
// new one. Without a point it serves the Center Pivot button. When the move is refused, the
// parameters stay as they were and only the message changes.
void apply_pivot(FreeTransformState& state, std::optional<engine::CanvasPoint> pivot) {
  auto moved = set_transform_pivot(state.parameters, state.source_bounds, pivot);
  if (!moved.ok()) {
    state.panel_message = pivot_limit_text;
    return;
  }
  state.parameters = std::move(moved).value();
  mark_stale(state);
  // While the target is not ready the message may be the reason for that, so it is kept.
  if (state.target_ready) state.panel_message.clear();
}

// A new target: resolved, planned, and owner mode taken when it meets masks
// or linked layers (or cannot be resolved).
void change_target(App& app, FreeTransformState& state) {
  const engine::MovementTarget target = state.parameters.target.value_or(engine::MovementTarget::layer);
  // This runs each frame, and only a target other than the last one tried goes further. The target
  // is recorded before it is resolved, so one that fails is not tried again every frame; its
  // message stays until another target is chosen.
  if (target == state.last_resolved_target) return;
  state.last_resolved_target = target;
  const application::PaintingSession& session = app.session();
  auto resolved = resolve_transform_target(session, target, std::nullopt, true);
  // Owner mode is only switched on here, never off: choosing a plain layer later leaves it on for
  // this window.
  if (application::document_has_raster_masks(session.document) || !resolved.ok() || resolved.value())
    state.owner_mode = true;
  if (state.owner_mode) app.actions.brush_resync_pending = true;
  if (!resolved.ok()) {
    state.panel_message = std::move(resolved).error();
    state.target_ready = false;
  } else if (auto plan = plan_transform_target(session, resolved.value(), state.parameters); !plan.ok()) {
    state.panel_message = std::move(plan).error();
    state.target_ready = false;
  } else {
    // Resolution and bounds are stored together once both steps have succeeded, since the bounds
    // come from the plan for that same resolution.
    state.resolution = resolved.value();
    state.source_bounds = plan->bounds;
    state.preview_notice = std::move(plan->preview_notice);
    state.panel_message.clear();
    state.target_ready = true;
  }
  // Both records belong to the former target. With shown_parameters empty,
  // free_transform_preview_current no longer accepts the old picture even if the numbers are the
  // same.
  state.previewed_parameters.reset();
  state.shown_parameters.reset();
  state.changed_at = app.clock().now();
}

void owner_lines(const App& app, const FreeTransformState& state) {
  if (!state.resolution) return;
  for (const OwnerLine& line : owner_information_lines(app.session().document, *state.resolution)) {
    if (line.weak)
      weak_line(line.text.c_str());
    else
      ImGui::TextWrapped("%s", line.text.c_str());
  }
}

// AlwaysClamp makes the limits hold for numbers typed into the field too, not only for dragging.
bool drag_double(const char* id, double* value, float speed, double low, double high, const char* format) {
  return ImGui::DragScalar(id, ImGuiDataType_Double, value, speed, &low, &high, format, ImGuiSliderFlags_AlwaysClamp);
}

// Draws one axis name with its field and leaves the cursor on the same line for the next axis, so
// a row of these must end with NewLine. `changed` is set but never cleared, which lets X and Y
// share one flag; the caller starts it at false.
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
    // Most fields write straight into the parameters, so their change flag is not needed. Only the
    // pivot needs one, as its field edits a copy.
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
    // The fields work on a copy in percent: a scale of 1.5 is shown as 150. The stored scales are
    // still the old ones when locked_scale_percent runs, so it gets the values from before and
    // after the edit and can relate the two axes.
    ScalePercent percent{p.scale_x * 100.0, p.scale_y * 100.0};
    bool scaled = false;
    axis_field("X", "##sx", &percent.x, 1.0f, 1, 10000, "%.6g%%", scaled);
    axis_field("Y", "##sy", &percent.y, 1.0f, 1, 10000, "%.6g%%", scaled);
    ImGui::NewLine();
    percent = locked_scale_percent(p.scale_x, p.scale_y, percent, state.lock_aspect);
    // Clamped again because the value may come from the aspect lock and not from a field with its
    // own limits. The stored scale stays between 0.01 and 100, so it cannot become zero.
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
    // The pivot shown is the one the matrix really uses, worked out from parameters and bounds.
    // When no matrix can be built, the fields show 0, 0.
    engine::CanvasPoint shown{};
    if (auto matrix = engine::transform_matrix_from_parameters(p, state.source_bounds); matrix.ok())
      shown = matrix->pivot;
    bool pivot_changed = false;
    axis_field("X", "##px", &shown.x, 0.5f, -8192, 8192, "%.6g", pivot_changed);
    axis_field("Y", "##py", &shown.y, 0.5f, -8192, 8192, "%.6g", pivot_changed);
    ImGui::NewLine();
    ImGui::EndTable();
    // Applied only on an edit; otherwise the computed pivot would be written back as a chosen one
    // every frame. apply_pivot assigns into state.parameters in place, so the reference `p`
    // remains good for the check boxes below.
    if (pivot_changed) apply_pivot(state, shown);
  }
  ImGui::PopStyleVar();
  const i18n::TranslatedText lock = tr("Lock Aspect Ratio");
  const i18n::TranslatedText flip_x = tr("Flip Horizontal");
  const i18n::TranslatedText flip_y = tr("Flip Vertical");
  const i18n::TranslatedText centre = tr("Center Pivot");
  ui::check_box(lock, &state.lock_aspect);
  next_in_row(ui::check_box_width(flip_x));
  ui::check_box(flip_x, &p.flip_x);
  next_in_row(ui::check_box_width(flip_y));
  ui::check_box(flip_y, &p.flip_y);
  next_in_row(button_width(centre));
  if (ImGui::Button(centre)) apply_pivot(state, std::nullopt);
}

// Needs state.parameters.quad to be set, which show_panel tests before the call. The labels follow
// the index order of the corners, clockwise from the top left.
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
      // Each of the four rows uses the ids "##x" and "##y"; the pushed index keeps them apart.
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

// Turns the present transform into four free corners without moving the picture. Source bounds
// from (0, 0) to (100, 50) moved right by 10 give the corners (10, 0), (110, 0), (110, 50) and
// (10, 50). From then on the quad carries the whole transform.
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
  // The other values are reset because they are already contained in the mapped corners; keeping
  // them would describe the same movement twice.
  engine::TransformParameters next = identity_keeping(state.parameters);
  next.quad = engine::Quad{};
  for (std::size_t i = 0; i < 4; ++i) (*next.quad)[i] = {(*mapped)[i].x, (*mapped)[i].y};
  // The new set is checked before it replaces the old one, so a refusal leaves the affine
  // parameters and their handles untouched.
  if (auto checked = engine::projective_matrix_from_parameters(next, state.source_bounds); !checked.ok()) {
    state.panel_message = checked.error();
    return;
  }
  state.parameters = std::move(next);
  // A drag in progress was started on the affine handles, which the corner handles now replace.
  state.handle_drag.reset();
  state.panel_message.clear();
}

// What the buttons and keys asked for while the panel was drawn. It is acted on only after the
// ImGui window has ended, since closing destroys the state the panel is drawing from.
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

// Draws the panel from top to bottom and edits the state on the way. The order matters: a target
// chosen in the combo is resolved before the owner lines, the grids and the Apply check read what
// depends on it. Apply and Cancel are only noted in `requests`.
void show_panel(App& app, FreeTransformState& state, bool document_changed, bool stroke_or_pan,
                PanelRequests& requests) {
  const configuration::Appearance& look = app.applied_appearance;
  hint_lines(state);
  ImGui::Dummy(ImVec2(0, look.item_spacing));
  // Target.
  ImGui::BeginDisabled(document_changed || stroke_or_pan);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Target"));
  const engine::MovementTarget current = state.parameters.target.value_or(engine::MovementTarget::layer);
  // As wide as its longest choice, where the window has room for it; in a
  // narrower one the choice shown ends in an ellipsis.
  const ImGuiStyle& style = ImGui::GetStyle();
  // What a combo needs besides its text: the padding on both sides and the arrow button, which is
  // as wide as the frame is high.
  const float frame = 2 * style.FramePadding.x + ImGui::GetFrameHeight();
  float target_width = ImGui::CalcTextSize(tr(target_label(current, state.owner_mode))).x + frame;
  for (const TargetEntry& entry : target_entries)
    if (entry.value != engine::MovementTarget::auto_target || state.owner_mode)
      target_width = std::max(target_width, ImGui::CalcTextSize(tr(entry.label)).x + frame);
  // Limited twice: first to the full width of a line, so that next_in_row can decide about
  // wrapping with a width that is possible at all, then to what is left on the line it ended up
  // on.
  target_width =
      std::min(target_width, ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x);
  next_in_row(target_width);
  target_width = std::min(target_width, ImGui::GetContentRegionAvail().x);
  const std::string shown = ui::elided_label(tr(target_label(current, state.owner_mode)).str(), ImGui::GetFont(),
                                             ImGui::GetFontSize(), target_width - frame);
  ImGui::SetNextItemWidth(target_width);
  if (ImGui::BeginCombo("##target", shown.c_str())) {
    for (const TargetEntry& entry : target_entries) {
      if (entry.value == engine::MovementTarget::auto_target && !state.owner_mode) continue;
      if (ImGui::Selectable(tr(entry.label), entry.value == current)) state.parameters.target = entry.value;
    }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  // Called every frame and not only on a selection, so the target the window was opened with
  // passes through the same check.
  change_target(app, state);
  owner_lines(app, state);
  // Perspective row.
  if (state.parameters.quad) {
    ImGui::TextUnformatted(tr("Perspective Corners"));
  } else {
    ImGui::BeginDisabled(state.owner_mode);
    if (ImGui::Button(tr("Edit Perspective Corners"))) edit_perspective_corners(state);
    ImGui::EndDisabled();
    // ImGui reports no hover for disabled items by default, and the tooltip is there to explain
    // the disabled button.
    if (state.owner_mode && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(tr(owner_perspective_text)));
  }
  const i18n::TranslatedText reset = tr("Reset Transform");
  next_in_row(button_width(reset));
  if (ImGui::Button(reset)) {
    // This also drops the quad, so after a reset in perspective mode the affine grid is drawn
    // further down in this same frame.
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
  const float sampling_width = ImGui::GetFontSize() * 10.0f;
  next_in_row(sampling_width);
  const bool bilinear = state.parameters.method == engine::ResampleMethod::kBilinear;
  ImGui::SetNextItemWidth(sampling_width);
  if (ImGui::BeginCombo("##sampling", bilinear ? tr("Bilinear") : tr("Nearest Neighbor"))) {
    if (ImGui::Selectable(tr("Nearest Neighbor"), !bilinear)) state.parameters.method = engine::ResampleMethod::kNearest;
    if (ImGui::Selectable(tr("Bilinear"), bilinear)) state.parameters.method = engine::ResampleMethod::kBilinear;
    ImGui::EndCombo();
  }
  const i18n::TranslatedText preview = tr("Preview");
  next_in_row(ui::check_box_width(preview));
  ui::check_box(preview, &state.preview_enabled);
  weak_line(tr("Pixels beyond the canvas are clipped. Undo restores them."));
  // Messages.
  if (document_changed) error_line(tr(document_changed_text));
  if (stroke_or_pan) error_line(tr(stroke_active_text));
  // Checked anew each frame, so this line disappears as soon as the numbers are valid again.
  // panel_message, in contrast, stays until something clears it.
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
  if (end_canvas_dialog_body(look)) app.environment.main_window.repaints().request_repaint();
  if (ImGui::Button(tr("Cancel"))) requests.cancel = true;
  ImGui::SameLine();
  ImGui::BeginDisabled(!allowed);
  if (ImGui::Button(tr("Apply"))) requests.apply = true;
  ImGui::EndDisabled();
  if (app.frame.input != nullptr) {
    if (app.frame.input->key_pressed(ui::Key::Escape)) requests.cancel = true;
    // Enter is left alone while a field takes text, where it finishes the number being typed. The
    // key also passes the same `allowed` test as the button.
    if (allowed && !ImGui::GetIO().WantTextInput && app.frame.input->key_pressed(ui::Key::Enter)) requests.apply = true;
  }
}

// Gives back the texture and everything that describes its content. The flag guards the release,
// so a second call does nothing more; the next preview then starts with a full image.
void release_preview(App& app, FreeTransformState& state) {
  if (state.preview_texture) app.environment.windows.textures().release(transform_preview_texture);
  state.preview_texture = false;
  state.display.reset();
  state.shown_region.reset();
  state.shown_parameters.reset();
  state.preview_selection.reset();
}

// With a resolved owner the reason becomes a notice, drawn as a weak line; otherwise it becomes
// the panel message, which is drawn as an error and also reported to the Apply check. Either one
// keeps free_transform_preview_current false.
void preview_failed(FreeTransformState& state, std::string message) {
  state.shown_parameters.reset();
  if (state.resolution)
    state.preview_notice = std::move(message);
  else
    state.panel_message = std::move(message);
}

// The texture keeps what an earlier preview drew outside the regions a new
// one renders: its own region and the one the earlier preview changed.
void show_preview(App& app, FreeTransformState& state) {
  const application::PaintingSession& session = app.session();
  const std::uint64_t width = session.document.width;
  const std::uint64_t height = session.document.height;
  // Recorded before rendering, so it names the last attempt whether or not it succeeds.
  // shown_parameters is the record of success.
  state.previewed_parameters = state.parameters;
  const std::optional<engine::DamageRect> region = transform_preview_region(state, width, height);
  // A partial update needs an image to build on: the texture exists, the image has the document's
  // size, and both the old and the new region are known. A use count of one means nobody else
  // holds the image, so changing it in place disturbs no other reader.
  const bool partial = state.preview_texture && state.display && state.display.use_count() == 1 &&
                       state.display->width == width && state.display->height == height && region &&
                       state.shown_region;
  engine::DisplayDamage regions;
  if (partial) {
    engine::add_display_damage_rect(regions, *region);
    // The earlier region is rendered again to put the document back where the picture no longer
    // is. If the last preview covered x 8 to 62 and the new one covers 108 to 162, leaving out the
    // first would show the picture twice.
    engine::add_display_damage_rect(regions, *state.shown_region);
  } else {
    state.display.reset();
  }
  auto image = render_free_transform_preview(session, state, partial ? &regions : nullptr, &state.preview_selection);
  if (!image.ok()) return preview_failed(state, std::move(image).error());
  ui::TextureRegistry& textures = app.environment.windows.textures();
  std::size_t offset = 0;
  // The pixels of all rectangles lie one after another in a single array. With rectangles of 10 by
  // 4 and 5 by 2, the second starts at offset 40 and ends at 50. The size test keeps a rectangle
  // from reading past the array.
  for (const engine::DamageRect& rect : image->damage) {
    const std::size_t count = rect.area();
    if (offset + count > image->pixels.size()) break;
    auto update = update_preview_display_image(state.display,
                                               std::span<const std::uint32_t>(image->pixels).subspan(offset, count),
                                               width, height, PreviewRect{rect.x0, rect.y0, rect.x1, rect.y1});
    offset += count;
    if (!update.ok()) {
      state.display.reset();
      return preview_failed(state, std::move(update).error());
    }
    Result<void, std::string> uploaded;
    // A texture has to be created before regions can be uploaded to it, so the first picture takes
    // this way whatever kind of update it is.
    if (update->kind == PreviewUpdateKind::full || !state.preview_texture) {
      auto created = create_preview_texture(textures, transform_preview_texture, *state.display);
      if (!created.ok()) uploaded = fail(std::move(created).error());
    } else if (update->kind == PreviewUpdateKind::partial) {
      uploaded = upload_preview_texture_region(textures, transform_preview_texture, *update);
    }
    if (!uploaded.ok()) {
      // After a failed upload the image and the texture may differ. Dropping both marks makes the
      // next preview render and upload everything.
      state.display.reset();
      state.preview_texture = false;
      return preview_failed(state, std::move(uploaded).error());
    }
    state.preview_texture = true;
  }
  // Without a region the whole canvas was rendered, so the whole canvas is what the next partial
  // preview must restore.
  state.shown_region = region.value_or(engine::DamageRect{0, 0, width, height});
  // Set only after every rectangle has been handled without an error, as it vouches for the
  // picture on the texture.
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
  // The action carries the revision the controls were opened on, not the session's present one.
  // push_keeping_current moves that revision along when the interface's own edits raise it.
  auto answer = application::execute_action(app.session(), Action{"canvas.transform", std::move(*args),
                                                                   state.opened_on.revision},
                                            true);
  if (!answer.ok()) {
    // On a refusal the window stays open with its parameters, so they can be corrected and applied
    // again.
    state.panel_message = action_error_text(answer.error());
    return false;
  }
  refresh_ui_after_action(app);
  return true;
}

// The interface's own view edits reach the session before the window
// looks at the document, and a snapshot that was current follows them:
// they change no pixels. While the handles are live only the view goes,
// and only while the window is current and nothing is drawn; the brush
// waits for the window to close.
void push_keeping_current(App& app, FreeTransformState& state) {
  application::PaintingSession& session = app.session();
  if (state.target_ready) {
    // Tested before the push, because afterwards a revision raised by the push could not be told
    // from an edit made elsewhere. A window that is already out of date must stay so.
    if (free_transform_document_changed(state, session) || !session.contact.idle()) return;
    push_view_changes(app);
    // If the push takes the session from revision 7 to 8, the remembered revision becomes 8 as
    // well; otherwise the window would report its own zoom or scroll as a changed document.
    if (state.opened_on.identity == session.document.identity) state.opened_on.revision = session.revision;
    return;
  }
  // The revision before the pushes tells whether the window was current. If it was opened on 7 and
  // the session already stood at 9, nothing is carried forward and the document still counts as
  // changed.
  const std::uint64_t before = session.revision;
  push_brush_changes(app);
  if (canvas_free(app)) push_view_changes(app);
  if (state.opened_on.identity == session.document.identity && state.opened_on.revision == before)
    state.opened_on.revision = session.revision;
}

}  // namespace

// Gives 0 when the active index lies outside the layer list, as with an empty list.
std::uint64_t transform_active_layer_id(const application::PaintingSession& session) {
  const engine::LayerStack& layers = session.document.layers;
  return layers.active < layers.records.size() ? layers.records[layers.active].id : 0;
}

// Switching the active layer counts as a change too, even at the same revision, because bounds and
// preview belong to the layer the controls were opened on.
bool free_transform_document_changed(const FreeTransformState& state, const application::PaintingSession& session) {
  return state.opened_on.identity != session.document.identity || state.opened_on.revision != session.revision ||
         state.layer_id != transform_active_layer_id(session);
}

// Owner mode asks for no contact at all, as render_transform_owner_preview does. The classic
// transform is only held back by a contact that draws.
bool free_transform_session_allows(const FreeTransformState& state, const application::PaintingSession& session) {
  if (state.owner_mode) return session.contact.idle();
  return !session.contact.drawing();
}

// Whether the texture shows exactly what the controls now say. The picture drawn for the previous
// numbers fails the comparison with shown_parameters until it has been rendered anew, and a
// pending message or notice rules it out as well.
bool free_transform_preview_current(const FreeTransformState& state, const application::PaintingSession& session) {
  return !free_transform_document_changed(state, session) && free_transform_session_allows(state, session) &&
         state.target_ready && state.preview_enabled && state.preview_texture && state.shown_parameters &&
         *state.shown_parameters == state.parameters && state.panel_message.empty() && state.preview_notice.empty();
}

// The part of the canvas a preview can change: the rectangle around the source and its mapped
// corners. The source belongs to it because the moved pixels leave their old place. A source from
// 10 to 50 in x, moved by 100, lands on 110 to 150; together that is 10 to 150, and with the
// margin 8 to 152. On a canvas 100 wide it ends at 100. No value means that the matrix failed or
// that nothing lies on the canvas.
std::optional<engine::DamageRect> transform_preview_region(const FreeTransformState& state, std::uint64_t width,
                                                           std::uint64_t height) {
  const engine::SourceBounds& bounds = state.source_bounds;
  auto matrix = engine::projective_matrix_from_parameters(state.parameters, bounds);
  if (!matrix.ok()) return std::nullopt;
  auto corners = engine::projective_bounds(matrix->matrix, bounds);
  if (!corners.ok()) return std::nullopt;
  double x0 = static_cast<double>(bounds.x0), y0 = static_cast<double>(bounds.y0);
  double x1 = static_cast<double>(bounds.x1), y1 = static_cast<double>(bounds.y1);
  for (const engine::CanvasPoint& corner : *corners) {
    x0 = std::min(x0, corner.x);
    y0 = std::min(y0, corner.y);
    x1 = std::max(x1, corner.x);
    y1 = std::max(y1, corner.y);
  }
  // Bilinear taps reach a pixel past the mapped edges.
  constexpr double margin = 2;
  const auto clamp_to = [](double value, std::uint64_t limit) {
    // Clamped while still a double, since converting a negative or too large value to an unsigned
    // integer is undefined.
    return static_cast<std::uint64_t>(std::clamp(value, 0.0, static_cast<double>(limit)));
  };
  // Rounded outwards on all sides, so a pixel that is only partly covered still belongs to the
  // region.
  const engine::DamageRect region{clamp_to(std::floor(x0 - margin), width), clamp_to(std::floor(y0 - margin), height),
                                  clamp_to(std::ceil(x1 + margin), width), clamp_to(std::ceil(y1 + margin), height)};
  if (region.empty()) return std::nullopt;
  return region;
}

namespace {

// The preview without owners: the classic transform is planned and sampled, and the result is laid
// over the active layer while the document itself stays unchanged. `regions` limits what is
// rendered, and a null pointer means the whole canvas. Documents with raster masks are refused
// here.
Result<engine::OwnerPreviewImage, std::string> render_plain_preview(const application::PaintingSession& session,
                                                                    const FreeTransformState& state,
                                                                    const engine::DisplayDamage* regions,
                                                                    engine::SharedSelectionWire* selection) {
  const engine::Document& document = session.document;
  if (application::document_has_raster_masks(document)) return fail(std::string(engine::kMasksUnsupportedMessage));
  const application::PaintingKernelsHold painting = application::painting_kernels(session);
  auto plan = engine::plan_classic_transform(painting.kernels, document, state.parameters,
                                             application::default_movement_target(session));
  if (!plan.ok()) return fail(std::move(plan).error());
  auto sample = engine::sample_classic_transform(painting.kernels, document, plan->params, plan->row);
  if (!sample.ok()) return fail(std::move(sample).error());
  // The selection that goes with the sampled picture is handed out separately, so the caller can
  // keep it beside the texture.
  if (selection != nullptr) *selection = sample->current;
  std::vector<engine::PreviewRasterOverride> rasters;
  // A sample without pixels adds no override, and the layers are then drawn as they are.
  if (sample->pixels)
    rasters.push_back(engine::PreviewRasterOverride{transform_active_layer_id(session), *sample->pixels});
  return engine::render_owner_preview(document, rasters, {}, true, nullptr, regions, nullptr);
}

// The owners sampled as Apply would sample them, over the document.
Result<engine::OwnerPreviewImage, std::string> render_transform_owner_preview(
    const application::PaintingSession& session, const FreeTransformState& state, const engine::DisplayDamage* regions) {
  const engine::Document& document = session.document;
  // The caller must have checked that state.resolution is set. The refusals come before the
  // kernels are taken: a contact in progress, a document other than the one the controls were
  // opened on, and perspective corners, which the affine plan for owners does not cover.
  if (!session.contact.idle()) return fail("stroke_active: " + std::string(engine::kFinishContactBeforeOwnerTransform));
  if (document.identity != state.opened_on.identity || session.revision != state.opened_on.revision)
    return fail(std::string(source_changed_text));
  if (state.parameters.quad) return fail(std::string(owner_perspective_preview_text));
  const application::PaintingKernelsHold painting = application::painting_kernels(session);
  auto plan = engine::plan_owner_affine_transform(painting.kernels, document, *state.resolution, state.parameters);
  if (!plan.ok()) return fail(std::move(plan).error());
  // With an identity matrix there is nothing to resample, so the document is rendered without
  // overrides.
  if (engine::is_identity_affine(plan->matrix))
    return engine::render_owner_preview(document, {}, {}, true, nullptr, regions, nullptr);
  auto samples = engine::sample_owner_affine_transform(painting.kernels, document, *plan, false);
  if (!samples.ok()) return fail(std::move(samples).error());
  std::vector<engine::PreviewRasterOverride> rasters;
  std::vector<engine::PreviewMaskOverride> masks;
  // A mask comes either as a full plane of bytes or as one value for every pixel. The plane is
  // passed as a span into `samples` and not copied, so `samples` must outlive the render call
  // below.
  const auto mask_override = [](const engine::MaskOutput& output) {
    if (const auto* plane = std::get_if<engine::MaskPlane::Explicit>(&output.content))
      return engine::PreviewMaskOverride{output.mask_id, std::span<const std::uint8_t>(*plane), 0};
    return engine::PreviewMaskOverride{output.mask_id, std::nullopt,
                                       std::get<engine::MaskPlane::Uniform>(output.content).value};
  };
  for (const engine::OwnerSampleResult& raster : samples->rasters) {
    rasters.push_back(engine::PreviewRasterOverride{raster.raster_id, raster.pixels});
    if (raster.mask) masks.push_back(mask_override(*raster.mask));
  }
  // Besides the masks that came with their rasters, the result can hold one mask of its own.
  if (samples->mask) masks.push_back(mask_override(*samples->mask));
  return engine::render_owner_preview(document, rasters, masks, true, nullptr, regions, nullptr);
}

}  // namespace

// Chooses the way to render: a resolution goes to the owner transform, owner mode without one is
// refused, and the rest takes the classic way.
Result<engine::OwnerPreviewImage, std::string> render_free_transform_preview(
    const application::PaintingSession& session, const FreeTransformState& state,
    const engine::DisplayDamage* regions, engine::SharedSelectionWire* selection) {
  // Cleared first, so an owner preview or a failure does not leave the selection of an earlier
  // picture behind.
  if (selection != nullptr) selection->reset();
  if (state.resolution) return render_transform_owner_preview(session, state, regions);
  if (state.owner_mode) return fail(std::string(engine::kMasksUnsupportedMessage));
  return render_plain_preview(session, state, regions, selection);
}

std::optional<json::Value> free_transform_arguments(const FreeTransformState& state) {
  return transform_action_arguments(state.parameters, state.resolution);
}

// Works out where the window goes without drawing it. The numbers 14, 6 and 9 must match those
// run_free_transform_window gives to begin_canvas_dialog, or the answer and the real window drift
// apart.
TransformWindowPlacement free_transform_window_placement(const configuration::Appearance& look, float area_x,
                                                         float area_y, float area_width, float area_height,
                                                         float stroke) {
  const DialogSize size = canvas_dialog_size(14, look, area_width, area_height, stroke, 6);
  // The outer width adds border and margin on both sides: a width of 300 with a stroke of 1 and a
  // margin of 12 makes 326.
  const float outer = size.width + 2 * (stroke + size.margin);
  const DialogOrigin origin = right_side_dialog_origin(look, area_x, area_y, area_width, area_height, outer, 9);
  return TransformWindowPlacement{size.width, size.content_height, origin.x, origin.y};
}

void drop_transform_dialog_state(App& app, FreeTransformState& state) {
  release_preview(app, state);
  state.panel_message.clear();
  state.preview_notice.clear();
}

// Closes the window from outside its own frame. During run_free_transform_window the slot in the
// App is empty, so a call from within that frame finds nothing to close.
void close_free_transform(App& app) {
  std::optional<FreeTransformState>& slot = app.actions.dialogs.free_transform;
  if (!slot) return;
  drop_transform_dialog_state(app, *slot);
  slot.reset();
}

void run_free_transform_window(App& app) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  // The state leaves the App for the length of the frame, so that controls opened by something
  // called here get the slot and do not overwrite the state in use. The reset is needed because an
  // optional that was moved from still counts as filled.
  std::optional<FreeTransformState> slot = std::move(app.actions.dialogs.free_transform);
  app.actions.dialogs.free_transform.reset();
  if (!slot) return;
  FreeTransformState& state = *slot;
  // Comes before the comparison below, so view edits the interface itself had waiting are not
  // mistaken for a change of the document.
  push_keeping_current(app, state);
  application::PaintingSession& session = app.session();
  const bool document_changed = free_transform_document_changed(state, session);
  const bool stroke_or_pan = !session.contact.idle();
  PanelRequests requests;
  DialogFrame frame;
  const configuration::Appearance& look = app.applied_appearance;
  if (begin_canvas_dialog(tr_key("Free Transform"), "###free-transform", 14, DialogPlacement::right_side, look,
                          frame, 6, 9)) {
    show_panel(app, state, document_changed, stroke_or_pan, requests);
    ImGui::End();
  } else {
    end_collapsed_canvas_dialog();
  }
  const ui::Instant now = app.clock().now();
  // Runs after the panel, so this frame's edits are already in the parameters when it is decided
  // whether a preview is due.
  track_transform_change(state, now);
  const PreviewDue due =
      transform_preview_due(state, PreviewFacts{document_changed, stroke_or_pan, state.handle_drag.has_value()}, now);
  // The preview waits for a moment in time and not for input, so a later frame is requested;
  // without it the picture could stay old until the next mouse movement.
  if (due.wait) app.environment.main_window.repaints().request_repaint_after(*due.wait);
  if (due.render) {
    show_preview(app, state);
    app.environment.main_window.repaints().request_repaint();
  }
  // Closing and Cancel win over Apply when they arrive in the same frame. An Apply that fails
  // leaves `keep` true, and its message is shown in the next frame.
  bool keep = frame.open && !requests.cancel;
  if (keep && requests.apply && apply_transform(app, state)) keep = false;
  if (!keep) {
    drop_transform_dialog_state(app, state);
    // The brush was not pushed while the handles were live, so its copy is brought up to date on
    // closing.
    refresh_stale_brush_mirror(app);
    return;
  }
  // A state opened meanwhile is the newer one; its texture has the same name.
  if (!app.actions.dialogs.free_transform) app.actions.dialogs.free_transform = std::move(slot);
}

}  // namespace tavelu::desktop
