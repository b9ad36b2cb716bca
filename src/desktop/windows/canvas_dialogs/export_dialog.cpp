/*
 * Runs the PNG export dialog and turns its fields into the options that the preview and export
 * actions receive. The open dialog is one optional record in the app: opening fills it, and each
 * frame moves it out, brings its two size fields into line, draws the window and then puts it back
 * or drops it. Sizes, the preview's freshness and the export request are all worked out from the
 * same JSON form of that record. Preview and export both name the revision the dialog opened on,
 * so a canvas that has changed since is refused. The preview texture has one fixed name shared by
 * successive dialogs, and must be released when its record goes.
 */
#include "desktop/windows/canvas_dialogs/export_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/action.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/canvas_dialogs/export_preview.h"
#include "application/creation/document_info_report.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"
#include "windowing/dialogs.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

// Indexed by the numeric value of ExportMethod, as are the labels below, and the sampling list
// casts its index back to the enum. The two arrays and the enum must keep one order, and the
// list's loop count of 3 must follow their length.
constexpr const char* method_names[] = {"area", "bilinear", "nearest"};
constexpr const char* method_labels[] = {tr_key("Area Average"), tr_key("Bilinear"), tr_key("Nearest Neighbor")};
constexpr CanvasUnit units[] = {CanvasUnit::pixels, CanvasUnit::millimeters, CanvasUnit::inches};

// JSON has no form for infinity or NaN, so such a value travels as null and is left to the options
// reader to judge.
json::Value number_or_null(double value) { return std::isfinite(value) ? json::Value(value) : json::Value(nullptr); }

// The pointer leads into `object` itself, so it holds only while that value lives and is not
// modified. A value that is not an object has no members, which spares callers a check of their
// own.
const json::Value* member(const json::Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

}  // namespace

// Besides being sent to the actions, this value is compared to tell whether the preview is
// current, so a new setting that affects the image has to be written here. With the lock on, only
// the driving side is written: a driving width of 400 gives "width": 400 and no "height". The side
// that merely follows therefore never makes a preview out of date.
json::Value export_options_json(const ExportDialogState& state) {
  json::Value options = json::Value::object();
  options["method"] = method_names[static_cast<int>(state.method)];
  if (state.scale_mode) {
    options["scale"] = number_or_null(state.scale);
  } else {
    options["unit"] = canvas_unit_json_name(state.unit);
    options["lock_aspect"] = state.lock_aspect;
    if (!state.lock_aspect || state.width_driven) options["width"] = number_or_null(state.width);
    if (!state.lock_aspect || !state.width_driven) options["height"] = number_or_null(state.height);
  }
  if (state.override_resolution) options["resolution_ppi"] = state.resolution_ppi;
  return options;
}

// Goes through the JSON form instead of the fields, so the size shown is read from the very
// options an export would send. Fails when those options do not read, and callers must check
// before using the size.
Result<engine::ExportOutputSize> export_output_size(const ExportDialogState& state) {
  return application::read_export_output_size(state.document_width, state.document_height, state.density,
                                              export_options_json(state));
}

// An overriding resolution applies to both axes. Otherwise the document's physical density is
// used, which may differ between x and y, and without one its plain resolution serves for both. At
// 300 ppi, 600 pixels come out as 2 inches.
std::pair<double, double> export_size_in_units(const ExportDialogState& state, std::uint64_t width,
                                               std::uint64_t height) {
  double ppi_x = state.density.resolution_ppi;
  double ppi_y = state.density.resolution_ppi;
  if (state.override_resolution) {
    ppi_x = ppi_y = state.resolution_ppi;
  } else if (const auto density = engine::physical_density(state.density)) {
    ppi_x = density->x;
    ppi_y = density->y;
  }
  return {pixels_in_unit(static_cast<double>(width), state.unit, ppi_x),
          pixels_in_unit(static_cast<double>(height), state.unit, ppi_y)};
}

// Does nothing in scale mode or with the lock off, where no side follows. For a 1000 by 500
// document with a driving width of 400 pixels, the height becomes 200. While the typed value does
// not read as a size, the following field keeps its last number.
void sync_export_dialog(ExportDialogState& state) {
  if (state.scale_mode || !state.lock_aspect) return;
  const auto size = export_output_size(state);
  if (!size.ok()) return;
  const auto [width, height] = export_size_in_units(state, size->width, size->height);
  if (state.width_driven)
    state.height = height;
  else
    state.width = width;
}

// Reads the options through the output size reader first, so a refusal comes before any state is
// built. "path" is removed because it is no part of the size, and anything but an object counts as
// no options.
Result<ExportDialogState> make_export_dialog(const application::PaintingSession& session, const json::Value& given) {
  json::Value options = given.is_object() ? given : json::Value::object();
  options.erase("path");
  auto size = application::read_export_output_size(session.document.width, session.document.height,
                                                    session.document.document_info, options);
  if (!size.ok()) return fail(std::move(size).error());
  ExportDialogState state;
  state.opened_on = current_stamp(session);
  state.document_width = session.document.width;
  state.document_height = session.document.height;
  state.density = session.document.document_info;
  const json::Value* unit = member(options, "unit");
  state.unit = unit && *unit == "mm" ? CanvasUnit::millimeters
               : unit && *unit == "in" ? CanvasUnit::inches
                                       : CanvasUnit::pixels;
  // The presence of "scale" alone selects scale mode; its number is then copied into the field.
  if (const json::Value* scale = member(options, "scale")) {
    state.scale_mode = true;
    if (scale->is_number()) state.scale = scale->get<double>();
  }
  if (const json::Value* lock = member(options, "lock_aspect"); lock && lock->is_boolean())
    state.lock_aspect = lock->get<bool>();
  const json::Value* width = member(options, "width");
  const json::Value* height = member(options, "height");
  // Height drives only when it was given without a width. Both, neither or width alone leave width
  // driving.
  state.width_driven = !(height && !width);
  const json::Value* method = member(options, "method");
  state.method = method && *method == "bilinear" ? ExportMethod::bilinear
                 : method && *method == "nearest" ? ExportMethod::nearest
                                                  : ExportMethod::area;
  state.resolution_ppi = session.document.document_info.resolution_ppi;
  if (const json::Value* ppi = member(options, "resolution_ppi")) {
    state.override_resolution = true;
    // Converting a double outside the target's range to an unsigned integer is undefined in C++,
    // so the value is clamped to 32 bits before the cast.
    if (ppi->is_number())
      state.resolution_ppi = static_cast<std::uint32_t>(std::clamp(ppi->get<double>(), 0.0, 4294967295.0));
  }
  // Needs the unit, density and override set above. The document's own size fills both fields
  // first, given numbers replace it, and the sync then corrects the following side: with the lock
  // on, a height of 250 pixels for a 1000 by 500 document starts as 1000 by 250 and ends as 500 by
  // 250.
  std::tie(state.width, state.height) = export_size_in_units(state, state.document_width, state.document_height);
  if (width && width->is_number()) state.width = width->get<double>();
  if (height && height->is_number()) state.height = height->get<double>();
  sync_export_dialog(state);
  return state;
}

// The pixel size is taken before the unit changes, since the fields still hold numbers in the old
// unit. It is then restated in the new one, so 600 pixels at 300 ppi turn into 2 inches and not
// 600. If the fields do not read, the document's size is used.
void switch_export_unit(ExportDialogState& state, CanvasUnit unit) {
  const auto size = export_output_size(state);
  const std::uint64_t width = size.ok() ? size->width : state.document_width;
  const std::uint64_t height = size.ok() ? size->height : state.document_height;
  state.unit = unit;
  std::tie(state.width, state.height) = export_size_in_units(state, width, height);
}

// Choosing the current mode again returns at once, so typed values are not replaced by ones worked
// back from pixels. The size is read under the old mode, which is why the flag changes last.
void switch_export_size_mode(ExportDialogState& state, bool scale_mode) {
  if (scale_mode == state.scale_mode) return;
  const auto size = export_output_size(state);
  const std::uint64_t width = size.ok() ? size->width : state.document_width;
  const std::uint64_t height = size.ok() ? size->height : state.document_height;
  // The percentage comes from the width alone: 500 out of 1000 gives 50, and a separate height
  // ratio set with the lock off is not carried over. The lower bound of 1 prevents a division by
  // zero.
  if (scale_mode)
    state.scale = static_cast<double>(width) / static_cast<double>(std::max<std::uint64_t>(state.document_width, 1)) *
                  100;
  else
    std::tie(state.width, state.height) = export_size_in_units(state, width, height);
  state.scale_mode = scale_mode;
}

// A dialog that has never had a preview counts as out of date too. Changing a setting and then
// changing it back makes the old preview current again, since the options are compared by value.
bool preview_out_of_date(const ExportDialogState& state) {
  return !state.preview_options || *state.preview_options != export_options_json(state);
}

// The new record is built before the old one is closed, so refused options leave an open dialog as
// it was. Closing has to come before the assignment, because it releases the shared texture and
// empties the slot.
void open_export_dialog(App& app, const json::Value& options) {
  auto state = make_export_dialog(app.session(), options);
  if (!state.ok()) {
    app.status_text = action_error_text(state.error());
    return;
  }
  close_export_dialog(app);
  app.actions.dialogs.export_png = std::move(state).value();
}

// The flag is read before the reset because it lives in the record. While a frame holds the record
// outside its slot, this finds nothing to close.
void close_export_dialog(App& app) {
  if (app.actions.dialogs.export_png && app.actions.dialogs.export_png->has_preview)
    app.environment.windows.textures().release(export_preview_texture);
  app.actions.dialogs.export_png.reset();
}

namespace {

// Collects button presses while the body is drawn, so that the work they ask for can run after the
// window has ended.
struct ExportClicks {
  bool refresh = false;
};

// The identifier is built from the untranslated label, so it stays the same when the language
// changes, and "##" keeps it from being shown beside the field. Pixels move in steps of 1 without
// decimals, other units in steps of 0.1 with four. The lower limit keeps the size above zero, for
// typed values as well.
void drag_size(const char* label, double& value, CanvasUnit unit, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  ImGui::SetNextItemWidth(-FLT_MIN);
  const double low = 0.000001;
  const double high = 10000000;
  const bool pixels = unit == CanvasUnit::pixels;
  const std::string format = std::string(pixels ? "%.0f" : "%.4f") + canvas_unit_suffix(unit);
  ImGui::DragScalar((std::string("##") + label).c_str(), ImGuiDataType_Double, &value, pixels ? 1.0f : 0.1f, &low,
                    &high, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
  ImGui::EndDisabled();
}

// Draws nothing without a texture or when one of its sides is zero, as the fit divides by both. An
// outdated image stays visible under a notice.
void show_preview(App& app, const ExportDialogState& state, const configuration::Appearance& look) {
  const auto texture = app.environment.windows.textures().find(export_preview_texture);
  if (!state.has_preview || !texture || texture->width == 0 || texture->height == 0) return;
  if (preview_out_of_date(state)) weak_line(tr(preview_out_of_date_text));
  // The smaller ratio wins, so the image fits both the width left and a height of 7 controls. A
  // 1000 by 500 texture with 400 available and a control height of 24 takes min(0.4, 0.336) and is
  // drawn at 336 by 168.
  const float s = std::min(ImGui::GetContentRegionAvail().x / static_cast<float>(texture->width),
                           7 * look.control_height / static_cast<float>(texture->height));
  const ImVec2 size(static_cast<float>(texture->width) * s, static_cast<float>(texture->height) * s);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float cell = std::max(look.panel_padding, 8.0f);
  // Cells in the last row and column may reach past the image, so the pattern is clipped to its
  // rectangle. Drawing through the draw list leaves the cursor in place, so the image lands on top
  // and the pattern shows through its transparent parts.
  draw->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), true);
  for (int j = 0; static_cast<float>(j) * cell < size.y; ++j)
    for (int i = 0; static_cast<float>(i) * cell < size.x; ++i) {
      const ImU32 colour = (i + j) % 2 == 1 ? IM_COL32(245, 245, 245, 255) : IM_COL32(225, 225, 225, 255);
      const ImVec2 a(origin.x + static_cast<float>(i) * cell, origin.y + static_cast<float>(j) * cell);
      draw->AddRectFilled(a, ImVec2(a.x + cell, a.y + cell), colour);
    }
  draw->PopClipRect();
  ImGui::Image(ui::imgui_texture(texture->id), size);
  weak_line(tr("Preview is fitted to this window."));
}

void show_export_body(App& app, ExportDialogState& state, bool stale, ExportClicks& clicks) {
  const configuration::Appearance& look = app.applied_appearance;
  // Rounded to the nearest 1/32, so a spacing of 5.3 becomes 5.3125.
  const float gap = std::round(look.section_spacing * 32) / 32;
  weak_line(tr("Create a sized copy of the visible artwork. The document stays unchanged."));
  ImGui::Dummy(ImVec2(0, gap));
  // The radio buttons write to this copy. The state's own flag must still hold the old mode when
  // the switch function converts the size.
  int mode = state.scale_mode ? 1 : 0;
  if (ui::radio_button(tr("Dimensions"), &mode, 0)) switch_export_size_mode(state, false);
  ImGui::SameLine();
  if (ui::radio_button(tr("Scale Percentage"), &mode, 1)) switch_export_size_mode(state, true);
  ImGui::Dummy(ImVec2(0, gap));
  if (state.scale_mode) {
    if (begin_field_grid("##scale-field", look)) {
      field_row(tr("Scale"));
      const double low = 0.01;
      const double high = 409600;
      ImGui::DragScalar("##scale", ImGuiDataType_Double, &state.scale, 1.0f, &low, &high, "%.2f %%",
                        ImGuiSliderFlags_AlwaysClamp);
      end_field_grid();
    }
  } else {
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##unit", tr(canvas_unit_label(state.unit)))) {
      for (CanvasUnit unit : units)
        if (ImGui::Selectable(tr(canvas_unit_label(unit)), unit == state.unit) && unit != state.unit)
          switch_export_unit(state, unit);
      ImGui::EndCombo();
    }
    ui::check_box(tr("Lock Aspect Ratio"), &state.lock_aspect);
    if (begin_field_grid("##size", look)) {
      // With the lock on, the label becomes a selectable that picks the driving side, and the
      // other side's field is disabled. With the lock off, both can be edited. `driving` is read
      // before the click is handled, so a newly chosen side opens for editing in the next frame.
      const std::pair<const char*, bool> rows[] = {{tr_key("Width"), true}, {tr_key("Height"), false}};
      for (const auto& [label, width_row] : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        const bool driving = state.width_driven == width_row;
        if (state.lock_aspect) {
          if (ImGui::Selectable(tr(label), driving, 0, ImVec2(ImGui::CalcTextSize(tr(label)).x, 0)))
            state.width_driven = width_row;
        } else {
          ImGui::TextUnformatted(tr(label));
        }
        ImGui::TableNextColumn();
        drag_size(label, width_row ? state.width : state.height, state.unit, !state.lock_aspect || driving);
      }
      end_field_grid();
    }
  }
  ImGui::Dummy(ImVec2(0, gap));
  // Sampling and resolution keep their settings. The scale figure is not touched either, as it is
  // worked out anew when scale mode is next chosen.
  if (ImGui::Button(tr("Reset Size"))) {
    state.scale_mode = false;
    state.lock_aspect = true;
    state.unit = CanvasUnit::pixels;
    state.width_driven = true;
    state.width = static_cast<double>(state.document_width);
    state.height = static_cast<double>(state.document_height);
  }
  ImGui::Dummy(ImVec2(0, gap));
  if (begin_field_grid("##sampling", look)) {
    field_row(tr("Sampling"));
    if (ImGui::BeginCombo("##method", tr(method_labels[static_cast<int>(state.method)]))) {
      for (int i = 0; i < 3; ++i)
        if (ImGui::Selectable(tr(method_labels[i]), static_cast<int>(state.method) == i))
          state.method = static_cast<ExportMethod>(i);
      ImGui::EndCombo();
    }
    end_field_grid();
  }
  ImGui::Dummy(ImVec2(0, gap));
  ui::check_box(tr("Override Output Resolution"), &state.override_resolution);
  if (state.override_resolution) {
    if (begin_field_grid("##resolution-field", look)) {
      field_row(tr("Resolution"));
      const std::uint32_t low = 1;
      const std::uint32_t high = 2400;
      ImGui::DragScalar("##resolution", ImGuiDataType_U32, &state.resolution_ppi, 0.25f, &low, &high, "%u ppi",
                        ImGuiSliderFlags_AlwaysClamp);
      end_field_grid();
    }
  } else {
    weak_line(tr("Preserve the document's exact density and units."));
  }
  ImGui::Dummy(ImVec2(0, gap));
  // Read after the controls, so the lines below and the refresh button already reflect an edit
  // made in this frame.
  const auto size = export_output_size(state);
  if (!size.ok()) {
    error_line(tr(size.error().message));
  } else {
    const std::string output = std::string(tr("Output Size")) + ": " + std::to_string(size->width) + " × " +
                               std::to_string(size->height) + " px";
    strong_line(output.c_str());
    const json::Value info = application::build_document_info_json(size->info, size->width, size->height);
    if (auto row = physical_size_row(json::Value{{"document_info", info}}))
      ImGui::TextUnformatted(row->c_str());
    else
      weak_line(tr("Physical size is unknown. Set an output resolution to use millimeters or inches."));
    // Counts 4 bytes for each output pixel: 4000 by 3000 makes 48,000,000 bytes.
    const std::string buffer =
        std::string(tr("Output Pixel Buffer")) + ": " + mebibytes_text(size->width * size->height * 4);
    weak_line(buffer.c_str());
    weak_line(tr("PNG encoding and preview textures use additional memory."));
  }
  ImGui::Dummy(ImVec2(0, gap));
  ImGui::BeginDisabled(stale || !size.ok());
  if (ImGui::Button(tr("Refresh Preview"))) clicks.refresh = true;
  ImGui::EndDisabled();
  weak_line(tr("Preview refresh is explicit. Adjusting controls does not resample the artwork."));
  show_preview(app, state, look);
}

}  // namespace

// A failure at any step sets only the error text. The earlier image and the options it was made
// from stay paired, so its out-of-date notice remains right.
void refresh_export_preview(App& app, ExportDialogState& state, bool stale) {
  if (stale) {
    state.error = canvas_changed_text;
    return;
  }
  // Kept after the call to be stored as the options this image shows. The action is given its own
  // copy.
  json::Value options = export_options_json(state);
  auto answer = application::execute_action(
      app.session(), Action{"canvas.export.preview", options, state.opened_on.revision}, false);
  if (!answer.ok()) {
    state.error = action_error_text(answer.error());
    return;
  }
  const json::Value* result = member(*answer, "result");
  auto image = decode_export_preview(result ? *result : json::Value(nullptr));
  if (!image.ok()) {
    state.error = image.error();
    return;
  }
  auto uploaded =
      app.environment.windows.textures().upload(export_preview_texture, image->width, image->height, image->rgba);
  if (!uploaded.ok()) {
    state.error = uploaded.error();
    return;
  }
  // Set only once the upload has succeeded, since this flag decides whether closing the dialog
  // releases the texture.
  state.has_preview = true;
  state.preview_options = std::move(options);
  state.error.clear();
}

// The file asked for beside the frame with the window's options and the
// revision it opened on; its answer exports at that revision unless the
// canvas moved on meanwhile, also when Escape closed the window in the
// frame that asked. Success closes a window still open on that document;
// what went wrong shows in it, or on the status line once it has gone.
void export_to_chosen_file(App& app, json::Value options, DocumentStamp opened_on) {
  if (!app.window_bridge.window) return;
  ask_for_file(app, windowing::export_png_dialog(),
               [options = std::move(options), opened_on](App& chose, const windowing::FileDialogReply& reply) {
                 // The slot is looked up when the reply arrives, because the dialog may have been
                 // closed or replaced since the request. The stamp tells whether the record found
                 // there belongs to the same opening state of the document.
                 std::optional<ExportDialogState>& open = chose.actions.dialogs.export_png;
                 const bool still_open = open && open->opened_on == opened_on;
                 const auto tell = [&](std::string text) {
                   if (still_open)
                     open->error = std::move(text);
                   else
                     chose.status_text = std::move(text);
                 };
                 if (!reply.unavailable.empty()) return tell(reply.unavailable);
                 // No path and no reason means no file was chosen: the dialog stays as it is,
                 // without a message.
                 if (!reply.path) return;
                 const application::PaintingSession& session = chose.session();
                 // Checked again here, as the canvas can change while the file dialog is up.
                 if (current_stamp(session) != opened_on || session.contact.active()) return tell(canvas_changed_text);
                 json::Value args = options;
                 args["path"] = reply.path->string();
                 if (!run_desktop_action(chose, "canvas.export", std::move(args), opened_on.revision)) {
                   // The failure text is taken from the status line, so with the window gone it is
                   // already where it should be.
                   if (still_open) open->error = chose.status_text.text();
                   return;
                 }
                 chose.status_text = tr_key("PNG Exported");
                 if (still_open) close_export_dialog(chose);
               });
}

// The record leaves its slot for the length of the frame. If the slot has been filled by the time
// drawing is done, the newer record wins and this one is not put back.
void run_export_dialog(App& app, bool escape) {
  if (!app.actions.dialogs.export_png) return;
  ExportDialogState state = std::move(*app.actions.dialogs.export_png);
  app.actions.dialogs.export_png.reset();
  sync_export_dialog(state);
  const application::PaintingSession& session = app.session();
  // Taken once, so the body, the error line, the refresh and the export button agree within the
  // frame.
  const bool stale = current_stamp(session) != state.opened_on || session.contact.active();
  const configuration::Appearance& look = app.applied_appearance;
  DialogFrame frame;
  ExportClicks clicks;
  if (begin_canvas_dialog(tr_key("Export PNG"), "###export-png", 20, DialogPlacement::free, look, frame)) {
    show_export_body(app, state, stale, clicks);
    // The messages stay in sight below the scrolled body.
    end_canvas_dialog_body(look);
    // An error from an action takes precedence over the changed-canvas line. Its area has a fixed
    // height of two controls, so a long message scrolls and does not push the buttons away.
    if (!state.error.empty()) {
      ImGui::BeginChild("##export-error", ImVec2(0, 2 * look.control_height));
      error_line(tr(state.error));
      ImGui::EndChild();
    } else if (stale) {
      error_line(tr(canvas_changed_text));
    }
    const bool valid = export_output_size(state).ok();
    end_canvas_dialog_buttons(tr_key("Export PNG…"), !stale && valid, look, frame);
  } else {
    end_collapsed_canvas_dialog();
  }
  // Runs before the decision to keep or drop the record, so that a texture uploaded in a closing
  // frame is released as well.
  if (clicks.refresh) refresh_export_preview(app, state, stale);
  // An export asked for in the frame that closes the window (Escape) still
  // runs: it takes the options and the revision with it.
  const bool export_requested = frame.primary && !stale;
  // The options and the stamp are copied out now because the record may be moved away just below.
  json::Value options = export_requested ? export_options_json(state) : json::Value();
  const DocumentStamp opened_on = state.opened_on;
  if (frame.open && !frame.cancel && !escape && !app.actions.dialogs.export_png) {
    app.actions.dialogs.export_png = std::move(state);
  } else if (state.has_preview && !app.actions.dialogs.export_png) {
    app.environment.windows.textures().release(export_preview_texture);
  }
  // Comes last, when a dialog that stays open is back in its slot, where the reply looks for it.
  if (export_requested) export_to_chosen_file(app, std::move(options), opened_on);
}

}  // namespace tavelu::desktop
