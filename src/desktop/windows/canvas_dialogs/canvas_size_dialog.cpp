/*
 * Turns a record of the wanted size or rectangle into JSON arguments and has them planned before
 * anything is changed. While the window shows, each frame edits the record, plans it anew and lets
 * that plan decide which lines appear and whether Apply is enabled. Pressing Apply repeats the
 * checks on a fresh plan, then sends the arguments, without the plan's "operation", to the action.
 * A refusal is kept in the record's error text until an edit changes the arguments or another
 * refusal replaces it.
 */
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

using i18n::tr;

// The crop rectangle starts as the whole canvas at 0, 0, so both dialogs open on values that
// describe the present canvas. The stamp and size captured here are what geometry_changed compares
// against later.
CanvasGeometryDialogState make_canvas_geometry_dialog(const application::PaintingSession& session, bool crop) {
  CanvasGeometryDialogState record;
  record.opened_on = current_stamp(session);
  record.width = session.document.width;
  record.height = session.document.height;
  record.crop_width = record.width;
  record.crop_height = record.height;
  record.crop = crop;
  return record;
}

void open_canvas_size_dialog(App& app, bool crop) {
  app.actions.dialogs.canvas_geometry = make_canvas_geometry_dialog(app.session(), crop);
}

// Tests the sub-dialogs in the same order as the slot's dispatcher, Trim before Image Size. The
// toolkit hashes a name from its "###" on, so the translated title put in front does not change
// the window's identity.
const char* geometry_window_id(const CanvasGeometryDialogState& record) {
  if (record.trim) return "###trim-canvas";
  if (record.image_size) return "###image-size";
  return record.crop ? "###crop-canvas" : "###canvas-size";
}

json::Value canvas_geometry_arguments(const CanvasGeometryDialogState& record) {
  if (record.crop)
    return json::Value{{"x", record.crop_x},
                       {"y", record.crop_y},
                       {"width", record.crop_width},
                       {"height", record.crop_height}};
  // The index is held to 8, the last of nine names, because at() throws beyond the end.
  return json::Value{{"width", record.crop_width},
                     {"height", record.crop_height},
                     {"anchor", canvas_anchor_names.at(std::min<std::size_t>(record.anchor, 8))}};
}

json::Value canvas_geometry_plan_arguments(const CanvasGeometryDialogState& record) {
  json::Value args = canvas_geometry_arguments(record);
  args["operation"] = record.crop ? "crop" : "resize";
  return args;
}

PlanOutcome plan_canvas_geometry(App& app, const CanvasGeometryDialogState& record) {
  return run_plan(app.session(), "canvas.geometry.plan", canvas_geometry_plan_arguments(record));
}

// The negated test also catches NaN, which compares false with everything. The cap is the largest
// double below 2^64, since casting a larger one to 64 bits is undefined, and the inner max keeps
// clamp's bounds in order when high is below low. With 1..4096, 12.9 gives 12, and -3 gives 1.
std::uint64_t whole_pixels(double value, std::uint64_t low, std::uint64_t high) {
  if (!(value > 0)) value = 0;
  const double whole = std::floor(std::min(value, 18446744073709549568.0));
  return std::clamp(static_cast<std::uint64_t>(whole), low, std::max(low, high));
}

// Sizes are taken as at least 1 so that width - 1 cannot wrap around. On a canvas 100 wide, x 120
// with width 50 becomes x 99 with width 1; x 70 with width 50 becomes x 70 with width 30.
void limit_crop_rectangle(CanvasGeometryDialogState& record) {
  const std::uint64_t width = std::max<std::uint64_t>(record.width, 1);
  const std::uint64_t height = std::max<std::uint64_t>(record.height, 1);
  record.crop_x = std::min(record.crop_x, width - 1);
  record.crop_y = std::min(record.crop_y, height - 1);
  record.crop_width = std::clamp<std::uint64_t>(record.crop_width, 1, width - record.crop_x);
  record.crop_height = std::clamp<std::uint64_t>(record.crop_height, 1, height - record.crop_y);
}

namespace {

// Drags a double copy of the value and writes back only when the widget reports a change, so an
// untouched count is not rounded through a double. The clamp flag applies the limits to typed
// input as well. The untranslated label serves as the widget's hidden id, so it must differ
// between the fields of one grid.
void pixel_field(const char* label, std::uint64_t& value, std::uint64_t low, std::uint64_t high) {
  field_row(tr(label));
  double shown = static_cast<double>(value);
  const double lowest = static_cast<double>(low);
  const double highest = static_cast<double>(high);
  if (ImGui::DragScalar((std::string("##") + label).c_str(), ImGuiDataType_Double, &shown, 0.25f, &lowest, &highest,
                        "%.0f px", ImGuiSliderFlags_AlwaysClamp))
    value = whole_pixels(shown, low, high);
}

void show_anchor_grid(CanvasGeometryDialogState& record, const configuration::Appearance& look) {
  ImGui::TextUnformatted(tr("Anchor"));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(look.item_spacing, look.item_spacing));
  // Three cells and the two gaps between them fill the row: 316 wide with a spacing of 8 gives
  // cells of 100.
  const float cell = (ImGui::GetContentRegionAvail().x - 2 * look.item_spacing) / 3;
  for (std::size_t i = 0; i < canvas_anchor_labels.size(); ++i) {
    if (i % 3 != 0) ImGui::SameLine();
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Selectable(tr(canvas_anchor_labels[i]), record.anchor == i, 0, ImVec2(cell, 0)))
      record.anchor = static_cast<std::uint8_t>(i);
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
}

}  // namespace

// True when the stamp differs, or when the size differs even under an equal stamp.
bool geometry_changed(const application::PaintingSession& session, const CanvasGeometryDialogState& record) {
  return current_stamp(session) != record.opened_on || session.document.width != record.width ||
         session.document.height != record.height;
}

// The checks run from cheap to costly, and the first that fails sets the error; no plan is
// requested while a contact is busy or the document has changed. The plan is made afresh here, not
// taken from the window. It stays in scope for the later branches, which may read its value
// because a failed plan has already been handled.
bool apply_canvas_geometry(App& app, CanvasGeometryDialogState& record) {
  const application::PaintingSession& session = app.session();
  if (contact_busy(session)) {
    record.error = finish_contact_text;
  } else if (geometry_changed(session, record)) {
    record.error = canvas_changed_text;
  } else if (PlanOutcome fresh = plan_canvas_geometry(app, record); !fresh.ok()) {
    record.error = fresh.error();
  } else if (a8_sampler_missing(fresh.value())) {
    record.error = a8_sampler_text;
  } else if (run_desktop_action(app, record.crop ? "canvas.crop" : "canvas.resize",
                                canvas_geometry_arguments(record), record.opened_on.revision)) {
    refresh_after_canvas_change(app);
    return true;
  } else {
    record.error = app.status_text.text();
  }
  return false;
}

void run_canvas_size_dialog(App& app, CanvasGeometryDialogState& record, bool escape, bool& keep) {
  application::PaintingSession& session = app.session();
  const configuration::Appearance& look = app.applied_appearance;
  const bool stale = geometry_changed(session, record);
  const bool busy = contact_busy(session);
  // Taken before the fields are shown, to tell further down whether this frame edited anything.
  const json::Value start_arguments = canvas_geometry_arguments(record);
  DialogFrame frame;
  const char* title = record.crop ? tr_key("Crop Canvas") : tr_key("Canvas Size");
  if (begin_canvas_dialog(title, geometry_window_id(record), 14, DialogPlacement::centred, look, frame)) {
    weak_line(record.crop ? tr("Crop layers, raster masks and selections to a pixel rectangle.")
                          : tr("Reframe layers, raster masks and selections without scaling."));
    if (!record.crop) weak_line(tr("New layer space is transparent; new mask space reveals pixels."));
    ImGui::Dummy(ImVec2(0, look.panel_padding));
    if (begin_field_grid("##geometry-fields", look)) {
      if (record.crop) {
        pixel_field(tr_key("X"), record.crop_x, 0, record.width - 1);
        pixel_field(tr_key("Y"), record.crop_y, 0, record.height - 1);
        // Runs between position and size because the limits below subtract x and y from the
        // canvas, which must not wrap. On a canvas 800 wide, dragging x to 700 cuts a width of 800
        // to 100 in the same frame.
        limit_crop_rectangle(record);
        pixel_field(tr_key("Width"), record.crop_width, 1, record.width - record.crop_x);
        pixel_field(tr_key("Height"), record.crop_height, 1, record.height - record.crop_y);
      } else {
        pixel_field(tr_key("Width"), record.crop_width, 1, 4096);
        pixel_field(tr_key("Height"), record.crop_height, 1, 4096);
      }
      end_field_grid();
    }
    if (!record.crop) {
      ImGui::Dummy(ImVec2(0, look.panel_padding));
      show_anchor_grid(record, look);
    }
    ImGui::Dummy(ImVec2(0, look.panel_padding));
    weak_line(tr("Pixels outside the new canvas are removed. Undo restores them."));
    // An error from an earlier Apply belongs to the old arguments, so it goes as soon as they
    // differ.
    if (canvas_geometry_arguments(record) != start_arguments) record.error.clear();
    const PlanOutcome plan = plan_canvas_geometry(app, record);
    const bool applicable = geometry_apply_enabled(stale, busy, plan);
    if (!plan.ok()) {
      error_line(tr(plan.error()));
    } else {
      if (plan_has_raster_masks(plan.value())) {
        if (auto row = memory_row(plan.value(), "estimated_raster_mask_bytes", tr_key("Raster Mask Buffers")))
          ImGui::TextUnformatted(row->c_str());
        if (auto row = memory_row(plan.value(), "estimated_effective_mask_bytes",
                                  tr_key("Effective Mask Cache (estimate)")))
          ImGui::TextUnformatted(row->c_str());
      }
      if (a8_sampler_missing(plan.value())) error_line(tr(a8_sampler_text));
    }
    // One of these lines shows at most: a busy contact hides staleness, and both hide the last
    // Apply's error. The plan's own error has its separate line above.
    if (busy)
      error_line(tr(finish_contact_text));
    else if (stale)
      error_line(tr(canvas_changed_text));
    else if (!record.error.empty())
      error_line(tr(record.error));
    end_canvas_dialog(tr_key("Apply"), applicable, look, frame);
  } else {
    end_collapsed_canvas_dialog();
  }
  if (escape) frame.cancel = true;
  // Apply runs after the window has been ended. A refused one leaves the dialog open with its
  // error, while Escape or Cancel closes it whatever Apply answered.
  if (frame.primary && apply_canvas_geometry(app, record)) frame.open = false;
  keep = frame.open && !frame.cancel;
}

}  // namespace tavelu::desktop
