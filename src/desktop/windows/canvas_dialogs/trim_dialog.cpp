/*
 * Runs the trim dialog on top of the shared canvas geometry record. In each frame the fields edit
 * the trim state, a changed set of arguments asks for new bounds and a crop plan, and the answer
 * decides which message is shown and whether Apply is enabled. Apply sends the same arguments to
 * the action that trims. Both actions carry the revision the dialog was opened on, and a changed
 * canvas stops new queries and disables Apply.
 */
#include "desktop/windows/canvas_dialogs/trim_dialog.h"

#include <imgui.h>

#include <string>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/action.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

// Both tables are indexed by the numeric value of TrimMode, so their order must follow the enum.
// The names go into the action arguments, while the labels are translated when drawn.
constexpr const char* mode_names[] = {"transparent", "top_left", "bottom_right"};
constexpr const char* mode_labels[] = {tr_key("Transparent Pixels"), tr_key("Top Left Pixel Color"),
                                       tr_key("Bottom Right Pixel Color")};

}  // namespace

// The trim state attached here is what the other functions dereference without a check, so a
// record passed to them must have it.
CanvasGeometryDialogState make_trim_dialog(const application::PaintingSession& session) {
  CanvasGeometryDialogState record = make_canvas_geometry_dialog(session, true);
  record.trim = TrimDialogState{};
  return record;
}

void open_trim_dialog(App& app) { app.actions.dialogs.canvas_geometry = make_trim_dialog(app.session()); }

// Serves the bounds query and the apply action alike, so both work from the same choices; the
// query also uses the value to detect a change.
json::Value trim_arguments(const TrimDialogState& state) {
  return json::Value{{"mode", mode_names[static_cast<int>(state.mode)]},
                     {"tolerance", state.tolerance},
                     {"top", state.top},
                     {"right", state.right},
                     {"bottom", state.bottom},
                     {"left", state.left}};
}

bool update_trim_request(App& app, CanvasGeometryDialogState& record) {
  TrimDialogState& state = *record.trim;
  json::Value args = trim_arguments(state);
  if (state.last_arguments && *state.last_arguments == args) return false;
  // Stored before asking, so a failed query is not repeated each frame; it is asked again once a
  // choice changes.
  state.last_arguments = args;
  // Results of the former choices go first: whichever early return follows, Apply cannot be
  // enabled by an outdated box or plan.
  state.bounds.reset();
  state.plan.reset();
  state.error.clear();
  if (!state.top && !state.right && !state.bottom && !state.left) {
    state.error = no_trim_side_text;
    return false;
  }
  auto answer = application::execute_action(
      app.session(), Action{"canvas.trim_bounds", std::move(args), record.opened_on.revision}, false);
  if (!answer.ok()) {
    state.error = action_error_text(answer.error());
    // A refused query still counts as a request made, so the caller repaints.
    return true;
  }
  const auto result = answer->find("result");
  // Without a result object the bounds and plan stay empty, which keeps Apply disabled without an
  // error text.
  if (result == answer->end() || !result->is_object()) return true;
  state.bounds = *result;
  // The crop fields are filled before planning because the plan is made from the record. A missing
  // offset becomes 0 and a missing size the record's full size, so an answer without any of them
  // describes the uncropped canvas.
  record.crop_x = unsigned_member(*result, "x").value_or(0);
  record.crop_y = unsigned_member(*result, "y").value_or(0);
  record.crop_width = unsigned_member(*result, "width").value_or(record.width);
  record.crop_height = unsigned_member(*result, "height").value_or(record.height);
  PlanOutcome plan = plan_canvas_geometry(app, record);
  if (!plan.ok())
    state.error = plan.error();
  else
    state.plan = std::move(plan).value();
  return true;
}

// The order matters: bounds and plan are each tested before they are dereferenced.
bool trim_applicable(const TrimDialogState& state, bool changed, bool idle) {
  return !changed && idle && state.error.empty() && state.bounds && true_member(*state.bounds, "would_change") &&
         state.plan && !a8_sampler_missing(*state.plan);
}

bool apply_trim(App& app, CanvasGeometryDialogState& record) {
  TrimDialogState& state = *record.trim;
  auto answer = application::execute_action(
      app.session(), Action{"canvas.trim", trim_arguments(state), record.opened_on.revision}, false);
  if (!answer.ok()) {
    // The arguments have not changed, so no new query clears this error. It stays visible and
    // keeps Apply disabled until a choice is changed.
    state.error = action_error_text(answer.error());
    return false;
  }
  refresh_after_canvas_change(app);
  return true;
}

void run_trim_dialog(App& app, CanvasGeometryDialogState& record, bool escape, bool& keep) {
  TrimDialogState& state = *record.trim;
  application::PaintingSession& session = app.session();
  const configuration::Appearance& look = app.applied_appearance;
  const bool changed = geometry_changed(session, record);
  const bool idle = !contact_busy(session);
  DialogFrame frame;
  if (begin_canvas_dialog(tr_key("Trim Canvas"), geometry_window_id(record), 16, DialogPlacement::right_side, look,
                          frame)) {
    weak_line(tr("Preview uses visible artwork. Layers and raster masks are cropped; undo restores them."));
    ImGui::Dummy(ImVec2(0, look.panel_padding));
    if (begin_field_grid("##trim-fields", look)) {
      field_row(tr("Based On"));
      if (ImGui::BeginCombo("##mode", tr(mode_labels[static_cast<int>(state.mode)]))) {
        for (int i = 0; i < 3; ++i)
          if (ImGui::Selectable(tr(mode_labels[i]), static_cast<int>(state.mode) == i))
            state.mode = static_cast<TrimMode>(i);
        ImGui::EndCombo();
      }
      field_row(tr("Tolerance"));
      const std::uint32_t low = 0;
      const std::uint32_t high = 255;
      // The clamp flag holds typed values to 0 to 255 as well as dragged ones. At a speed of 0.25,
      // four pixels of dragging change the value by one.
      ImGui::DragScalar("##tolerance", ImGuiDataType_U32, &state.tolerance, 0.25f, &low, &high, "%u",
                        ImGuiSliderFlags_AlwaysClamp);
      end_field_grid();
    }
    weak_line(state.mode == TrimMode::transparent ? tr("Remove pixels with alpha at or below this value.")
                                                  : tr("Match the corner color within this RGBA difference."));
    ImGui::Dummy(ImVec2(0, look.panel_padding));
    ImGui::TextUnformatted(tr("Trim Sides"));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(1.5f * look.item_spacing, look.item_spacing / 2));
    const bool sides_grid = ImGui::BeginTable("##sides", 2, ImGuiTableFlags_SizingFixedFit);
    // Popped whether or not the table opened, which keeps the style stack balanced.
    ImGui::PopStyleVar();
    if (sides_grid) {
      // Pointers and labels pair up by index. Two columns put Top and Right in the first row,
      // Bottom and Left in the second.
      bool* sides[] = {&state.top, &state.right, &state.bottom, &state.left};
      const char* labels[] = {tr_key("Top"), tr_key("Right"), tr_key("Bottom"), tr_key("Left")};
      for (int i = 0; i < 4; ++i) {
        ImGui::TableNextColumn();
        ui::check_box(tr(labels[i]), sides[i]);
      }
      ImGui::EndTable();
    }
    ImGui::Dummy(ImVec2(0, look.panel_padding));
    // Runs after the fields, so the messages and the Apply button below already reflect this
    // frame's choices.
    if (!changed && update_trim_request(app, record)) app.environment.main_window.repaints().request_repaint();
    // One message is shown, by priority. A contact in progress hides the notice of a changed
    // canvas until it ends, and a result appears only when nothing stands in its way.
    if (changed && idle)
      error_line(tr(canvas_changed_text));
    else if (!idle)
      error_line(tr(finish_contact_text));
    else if (!state.error.empty())
      error_line(tr(state.error));
    else if (state.bounds) {
      const std::string result = i18n::tr_format(
          "Result: {width} × {height} px",
          {i18n::arg("width", unsigned_member(*state.bounds, "width").value_or(0)),
           i18n::arg("height", unsigned_member(*state.bounds, "height").value_or(0))});
      ImGui::TextUnformatted(result.c_str());
      if (true_member(*state.bounds, "empty"))
        weak_line(tr("All pixels match. The canvas stays unchanged."));
      else if (!true_member(*state.bounds, "would_change"))
        weak_line(tr("No removable border."));
    }
    // Stands outside the chain above, so it can appear beneath a result; the same condition
    // disables Apply.
    if (state.plan && a8_sampler_missing(*state.plan)) error_line(tr(a8_sampler_text));
    weak_line(tr("The selection does not limit trimming."));
    end_canvas_dialog(tr_key("Apply"), trim_applicable(state, changed, idle), look, frame);
  } else {
    end_collapsed_canvas_dialog();
  }
  if (escape) frame.cancel = true;
  // A failed apply leaves the dialog open with its error. The caller is told to drop the dialog
  // after a successful apply, a close or a cancel.
  if (frame.primary && apply_trim(app, record)) frame.open = false;
  keep = frame.open && !frame.cancel;
}

}  // namespace tavelu::desktop
