/*
 * Lets the user give a document a new size and hands the resampling to the session as an action.
 * Opening copies the document's size and info into a record; each frame then turns the fields into
 * JSON arguments, has them planned, and draws sizes and memory rows from the plan's answer. With
 * the aspect lock on, one side drives and the other is filled back from the plan, so no ratio is
 * computed here. Apply tests the session again and plans once more before it runs the action,
 * because the frame's own checks were made before the widgets ran.
 */
#include "desktop/windows/canvas_dialogs/image_size_dialog.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

using i18n::tr;
using engine::ImageResampleMethod;

// The copied document info is more than a display value: the frame and the apply step compare it
// with the live document, so a change to it after opening makes the dialog stale. The size starts
// in pixels of the current document.
CanvasGeometryDialogState make_image_size_dialog(const application::PaintingSession& session) {
  CanvasGeometryDialogState record = make_canvas_geometry_dialog(session, false);
  ImageSizeDialogState state;
  state.info = session.document.document_info;
  state.width = static_cast<double>(session.document.width);
  state.height = static_cast<double>(session.document.height);
  record.image_size = std::move(state);
  return record;
}

void open_image_size_dialog(App& app) { app.actions.dialogs.canvas_geometry = make_image_size_dialog(app.session()); }

std::string document_resolution_row(engine::AxisDensity density) {
  char values[96];
  std::snprintf(values, sizeof values, ": %.2f × %.2f ppi", density.x, density.y);
  return std::string(tr("Document Resolution")) + values;
}

// Under the lock only the driving side is sent. With lock_aspect and width_drives set, a state of
// 1500 by 1000 sends width 1500 and no height. Without the lock both sides go out and width_drives
// has no effect. The frame also compares two of these values to detect an edit, so a new input of
// the plan belongs in here.
json::Value image_size_arguments(const ImageSizeDialogState& state) {
  json::Value args = json::Value::object();
  args["unit"] = canvas_unit_json_name(state.unit);
  args["lock_aspect"] = state.lock_aspect;
  args["method"] = engine::resample_method_name(state.method);
  if (!state.lock_aspect || state.width_drives) args["width"] = canvas_size_value(state.width, state.unit);
  if (!state.lock_aspect || !state.width_drives) args["height"] = canvas_size_value(state.height, state.unit);
  return args;
}

PlanOutcome plan_image_size(App& app, const ImageSizeDialogState& state) {
  return run_plan(app.session(), "canvas.image_size.plan", image_size_arguments(state));
}

// The plan must come from the state as just edited, with width_drives already set. If the user
// typed width 1500 and the plan answers height 1000, the height field becomes 1000 in pixels, or
// that count converted through the vertical density in a physical unit. A plan that lacks either
// side leaves both fields alone.
void sync_image_size_from_plan(ImageSizeDialogState& state, const json::Value& plan) {
  if (!state.lock_aspect) return;
  const auto width = unsigned_member(plan, "width");
  const auto height = unsigned_member(plan, "height");
  if (!width || !height) return;
  const auto density = engine::physical_density(state.info);
  if (state.unit != CanvasUnit::pixels && !density) return;
  // The density of 1 by 1 is reached only when the unit is pixels, since a physical unit without
  // density has returned already.
  const engine::AxisDensity d = density.value_or(engine::AxisDensity{1, 1});
  if (state.width_drives)
    state.height = pixels_in_unit(static_cast<double>(*height), state.unit, d.y);
  else
    state.width = pixels_in_unit(static_cast<double>(*width), state.unit, d.x);
}

// Converts from the planned whole pixels, not from the old field values, so the new numbers
// describe the size that would be applied. A planned 600 px at 300 ppi becomes 2 inches. Every
// failing path returns before the first write to width, height or unit, so the fields never end up
// half converted.
void switch_image_size_unit(ImageSizeDialogState& state, const PlanOutcome& plan, CanvasUnit unit) {
  const auto width = plan.ok() ? unsigned_member(plan.value(), "width") : std::nullopt;
  const auto height = plan.ok() ? unsigned_member(plan.value(), "height") : std::nullopt;
  if (!width || !height) {
    state.error = switch_units_text;
    return;
  }
  const auto density = engine::physical_density(state.info);
  if (unit != CanvasUnit::pixels && !density) {
    state.error = unknown_density_text;
    return;
  }
  const engine::AxisDensity d = density.value_or(engine::AxisDensity{1, 1});
  state.width = pixels_in_unit(static_cast<double>(*width), unit, d.x);
  state.height = pixels_in_unit(static_cast<double>(*height), unit, d.y);
  state.unit = unit;
}

namespace {

constexpr CanvasUnit units[] = {CanvasUnit::pixels, CanvasUnit::millimeters, CanvasUnit::inches};

// Bilinear leaves the switch and shares the final return, which also gives a value outside the
// enumerators a label instead of running off the end.
const char* method_label(ImageResampleMethod method) {
  switch (method) {
    case ImageResampleMethod::nearest: return tr_key("Nearest Neighbor");
    case ImageResampleMethod::area: return tr_key("Area (Downscale)");
    case ImageResampleMethod::bilinear: break;
  }
  return tr_key("Bilinear");
}

// True when edited.
bool size_field(const char* label, double& value, CanvasUnit unit) {
  // The ImGui id is built from the untranslated label behind "##", so it stays the same whatever
  // language the row is shown in.
  field_row(tr(label));
  const bool pixels = unit == CanvasUnit::pixels;
  // The physical lower bound is tiny but above zero, so clamping keeps a size positive while still
  // allowing very small entries.
  const double low = pixels ? 1.0 : 0.000000000001;
  const double high = pixels ? 4096.0 : 1000000000.0;
  // The unit suffix becomes part of a printf format, so a suffix with a percent sign would have to
  // be escaped.
  const std::string format = std::string(pixels ? "%.0f" : "%.12g") + canvas_unit_suffix(unit);
  return ImGui::DragScalar((std::string("##") + label).c_str(), ImGuiDataType_Double, &value, pixels ? 1.0f : 0.1f,
                           &low, &high, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
}

}  // namespace

// The record must hold an image_size, as the optional is dereferenced unchecked. The tests run as
// one chain in which the first failure sets the error text and skips the action. An open contact
// comes first, then a changed document, so planning happens only on the document the dialog was
// opened on.
bool apply_image_size(App& app, CanvasGeometryDialogState& record) {
  ImageSizeDialogState& state = *record.image_size;
  const application::PaintingSession& session = app.session();
  if (contact_busy(session)) {
    state.error = finish_contact_text;
  } else if (geometry_changed(session, record) || session.document.document_info != state.info) {
    state.error = canvas_changed_text;
  } else if (PlanOutcome fresh = plan_image_size(app, state); !fresh.ok()) {
    state.error = fresh.error();
  } else if (a8_sampler_missing(fresh.value())) {
    // The fresh plan is declared in the condition above and stays in scope here, so this test
    // reads the same answer that just passed.
    state.error = a8_sampler_text;
  } else if (run_desktop_action(app, "canvas.image_size", image_size_arguments(state), record.opened_on.revision)) {
    // Reached only after the action succeeded; the revision passed to it is the one recorded at
    // opening, not the session's current one.
    refresh_after_canvas_change(app);
    return true;
  } else {
    // The action reports only success or failure here, so the reason is taken from the status
    // text.
    state.error = app.status_text.text();
  }
  return false;
}

// Draws one frame and answers through keep whether the dialog stays open. The checks and the first
// plan are made before any widget; the plan is renewed after the widgets, and apply runs last,
// once the window has been ended.
void run_image_size_dialog(App& app, CanvasGeometryDialogState& record, bool escape, bool& keep) {
  ImageSizeDialogState& state = *record.image_size;
  application::PaintingSession& session = app.session();
  const configuration::Appearance& look = app.applied_appearance;
  const bool busy = contact_busy(session);
  const bool stale = geometry_changed(session, record) || session.document.document_info != state.info || busy;
  PlanOutcome plan = plan_image_size(app, state);
  // Kept from before the widgets, so that an edit made in this frame can be told by comparison
  // further down.
  const json::Value start_arguments = image_size_arguments(state);
  const std::optional<engine::AxisDensity> density = engine::physical_density(state.info);
  DialogFrame frame;
  if (begin_canvas_dialog(tr_key("Image Size"), geometry_window_id(record), 18, DialogPlacement::centred, look, frame)) {
    weak_line(tr("Scale every layer, raster mask and selection. Apply commits one edit."));
    const std::string source = std::string(tr("Source Size")) + ": " + std::to_string(record.width) + " × " +
                               std::to_string(record.height) + " px";
    ImGui::TextUnformatted(source.c_str());
    ImGui::Dummy(ImVec2(0, look.section_spacing));
    const bool grid = begin_field_grid("##image-size-fields", look);
    if (grid) field_row(tr("Units"));
    if (grid && ImGui::BeginCombo("##units", tr(canvas_unit_label(state.unit)))) {
      for (CanvasUnit unit : units) {
        ImGui::BeginDisabled(unit != CanvasUnit::pixels && !density);
        // The plan from the top of the frame still fits here, because the size fields are drawn
        // after this combo and cannot have changed the state yet.
        if (ImGui::Selectable(tr(canvas_unit_label(unit)), unit == state.unit) && unit != state.unit)
          switch_image_size_unit(state, plan, unit);
        ImGui::EndDisabled();
      }
      ImGui::EndCombo();
    }
    if (grid) ImGui::Dummy(ImVec2(0, look.item_spacing));
    if (grid && size_field(tr_key("Width"), state.width, state.unit)) {
      // This must be set before planning, as the arguments pick the side to send by it.
      state.width_drives = true;
      if (PlanOutcome edited = plan_image_size(app, state); edited.ok()) sync_image_size_from_plan(state, *edited);
    }
    if (grid && size_field(tr_key("Height"), state.height, state.unit)) {
      state.width_drives = false;
      if (PlanOutcome edited = plan_image_size(app, state); edited.ok()) sync_image_size_from_plan(state, *edited);
    }
    if (grid) end_field_grid();
    if (ui::check_box(tr("Lock Aspect Ratio"), &state.lock_aspect) && state.lock_aspect) {
      // Switching the lock on makes the width lead, so the height is the side that gets replaced.
      // Switching it off changes neither number.
      state.width_drives = true;
      if (PlanOutcome edited = plan_image_size(app, state); edited.ok()) sync_image_size_from_plan(state, *edited);
    }
    ImGui::Dummy(ImVec2(0, look.section_spacing));
    if (begin_field_grid("##resampling", look)) {
      field_row(tr("Resampling"));
      if (ImGui::BeginCombo("##method", tr(method_label(state.method)))) {
        for (ImageResampleMethod method :
             {ImageResampleMethod::bilinear, ImageResampleMethod::nearest, ImageResampleMethod::area})
          if (ImGui::Selectable(tr(method_label(method)), method == state.method)) state.method = method;
        ImGui::EndCombo();
      }
      end_field_grid();
    }
    weak_line(tr("Nearest keeps pixel edges. Bilinear smooths. Area preserves detail when shrinking."));
    ImGui::Dummy(ImVec2(0, look.section_spacing));
    // Plans again because unit, size, lock or method may have changed above. The rows below and
    // the Apply button would otherwise describe the state before the edit.
    plan = plan_image_size(app, state);
    if (!plan.ok()) {
      error_line(tr(plan.error()));
    } else {
      const json::Value& result = plan.value();
      // An old error goes away once the arguments differ and the new plan works. A refused unit
      // switch leaves the arguments equal, so its message stays.
      if (image_size_arguments(state) != start_arguments) state.error.clear();
      if (auto row = pixel_size_row(result)) strong_line(row->c_str());
      if (auto row = physical_size_row(result)) ImGui::TextUnformatted(row->c_str());
      const bool masks = plan_has_raster_masks(result);
      const std::pair<const char*, const char*> rows[] = {
          {"estimated_layer_bytes", tr_key("Layer Buffers")},
          {"estimated_mask_bytes", tr_key("Selection Buffers")},
          {"estimated_raster_mask_bytes", tr_key("Raster Mask Buffers")},
          {"estimated_effective_mask_bytes", tr_key("Effective Mask Cache (estimate)")},
          {"estimated_composite_bytes", tr_key("Composite Buffer")},
          {"estimated_staged_bytes", tr_key("Staged Edit Buffers")}};
      for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Indices 2 and 3 are the two raster mask rows of the table above; reordering the table
        // means changing this test.
        if ((i == 2 || i == 3) && !masks) continue;
        if (auto row = memory_row(result, rows[i].first, rows[i].second)) ImGui::TextUnformatted(row->c_str());
      }
      if (masks) weak_line(tr("Mask feather stays fixed in canvas pixels."));
      if (a8_sampler_missing(result)) error_line(tr(a8_sampler_text));
      if (true_member(result, "identity"))
        weak_line(tr("Dimensions are unchanged; Apply leaves the document unchanged."));
    }
    weak_line(tr("Output sizes only. History, source pixels and plugin scratch buffers use additional memory."));
    ImGui::Dummy(ImVec2(0, look.section_spacing));
    if (density) {
      ImGui::TextUnformatted(document_resolution_row(*density).c_str());
      weak_line(tr("Resolution is inherited. Use Document Resolution to change print density."));
      // From 2 ppi upwards neighbouring doubles lie further apart than epsilon, so any difference
      // between the axes shows this line.
      if (std::abs(density->x - density->y) > std::numeric_limits<double>::epsilon())
        weak_line(tr("Aspect ratio follows pixel dimensions, including images with different horizontal and "
                     "vertical densities."));
    } else {
      weak_line(tr(unknown_density_text));
    }
    if (state.unit != CanvasUnit::pixels) weak_line(tr("Physical dimensions round to whole pixels."));
    // Stale includes busy, so busy is tested first to show its own message; a stored error appears
    // only when neither holds.
    if (busy)
      error_line(tr(finish_contact_text));
    else if (stale)
      error_line(tr(canvas_changed_text));
    else if (!state.error.empty())
      error_line(tr(state.error));
    const bool applicable = geometry_apply_enabled(stale, busy, plan);
    end_canvas_dialog(tr_key("Apply"), applicable, look, frame);
  } else {
    end_collapsed_canvas_dialog();
  }
  if (escape) frame.cancel = true;
  // A failed apply leaves the frame open, and the error it stored is drawn in the next frame.
  if (frame.primary && apply_image_size(app, record)) frame.open = false;
  keep = frame.open && !frame.cancel;
}

}  // namespace tavelu::desktop
