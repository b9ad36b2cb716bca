/*
 * Lets the user set up a new document and creates it through a session action. A preset fills the
 * state, the widgets edit it, and each frame the state becomes JSON arguments whose plan supplies
 * the pixel size, the memory row and the check whether a preset still matches. The background is
 * held twice, as a choice with a colour for the widgets and as the text that is sent, and both
 * must change together. The dialog state is taken out of the app while a frame runs and put back
 * only if the dialog stays open. Creating checks the document stamp and the contact again, then
 * plans once more.
 */
#include "desktop/windows/canvas_dialogs/new_canvas_dialog.h"

#include <imgui.h>

#include <cstdio>
#include <utility>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "i18n/tr.h"
#include "ui/widgets/colour_button.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

// Works on ASCII letters alone and so does not depend on the locale, unlike the C library's
// toupper.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The length test comes first and makes indexing b by a's positions valid.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

// Returns -1 for anything that is no hexadecimal digit, which callers must test before combining
// digits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Rgb8> read_hex_colour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint8_t bytes[3] = {};
  // Channel i has its digits at 1 + 2i and 2 + 2i. For "#1E90FF" that gives 1 * 16 + 14 = 30, then
  // 9 * 16 + 0 = 144, then 15 * 16 + 15 = 255.
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = hex_digit(text[1 + 2 * i]);
    const int low = hex_digit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Rgb8{bytes[0], bytes[1], bytes[2]};
}

std::string hex_colour_text(Rgb8 colour) {
  // Eight bytes hold "#", six digits and the terminating null exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

// Overwrites size, resolution and background, and puts the unit back to pixels because the
// preset's size is copied unconverted as pixel counts. A stored error is not touched here.
void apply_canvas_preset(NewCanvasDialogState& state, const configuration::CanvasPreset& preset) {
  state.preset_id = preset.id;
  state.preset_name = preset.name;
  state.background = preset.background;
  state.preset_width = preset.width;
  state.preset_height = preset.height;
  state.resolution = preset.resolution_ppi;
  state.unit = CanvasUnit::pixels;
  state.width = static_cast<double>(preset.width);
  state.height = static_cast<double>(preset.height);
  // White is recognised in either letter case, while "transparent" must match exactly; any other
  // text counts as custom. The background text itself keeps the preset's spelling, which the later
  // match against the preset depends on.
  if (equal_ignoring_ascii_case(preset.background, "#FFFFFF"))
    state.background_choice = BackgroundChoice::white;
  else if (preset.background == "transparent")
    state.background_choice = BackgroundChoice::transparent;
  else
    state.background_choice = BackgroundChoice::custom;
  // Also runs for white, so a later change to custom starts from white. Text that is no hex
  // colour, such as "transparent", leaves the custom colour as it was.
  if (const auto colour = read_hex_colour(preset.background)) state.custom_colour = *colour;
}

NewCanvasDialogState make_new_canvas_dialog(std::span<const configuration::CanvasPreset> presets,
                                            std::string_view default_preset, DocumentStamp stamp) {
  NewCanvasDialogState state;
  state.opened_on = stamp;
  // Starting at the first preset covers an unknown default id. With no presets the pointer stays
  // null and the state keeps its initial values apart from the stamp.
  const configuration::CanvasPreset* chosen = presets.empty() ? nullptr : &presets.front();
  for (const configuration::CanvasPreset& preset : presets)
    if (preset.id == default_preset) {
      chosen = &preset;
      break;
    }
  if (chosen != nullptr) apply_canvas_preset(state, *chosen);
  return state;
}

// Compares the planned pixels instead of the fields, so a size typed in inches can still match its
// preset. Name, id, resolution and background must be equal too; the background is compared letter
// for letter.
bool preset_matches_dialog(const NewCanvasDialogState& state, const configuration::CanvasPreset& preset,
                           const json::Value& plan) {
  if (preset.id != state.preset_id || preset.name != state.preset_name ||
      preset.resolution_ppi != state.resolution || preset.background != state.background)
    return false;
  // A member missing from the plan is an empty optional, which never equals a number, so such a
  // plan matches no preset.
  return unsigned_member(plan, "width") == preset.width && unsigned_member(plan, "height") == preset.height;
}

std::string canvas_preset_display_name(const configuration::CanvasPreset& preset) {
  static constexpr std::pair<std::string_view, const char*> built_in[] = {
      {"a4", tr_key("A4")}, {"b5", tr_key("B5")}, {"square", tr_key("Square")},
      {"illustration", tr_key("Illustration")}};
  // Both id and name must agree. A preset with id "a4" that was renamed shows the user's own name,
  // untranslated.
  for (const auto& [id, name] : built_in)
    if (preset.id == id && preset.name == name) return std::string(tr(name));
  return preset.name;
}

// Both sides are always sent, as nothing links them here. The unit is added only for physical
// sizes. The frame compares two of these values to notice edits.
json::Value new_canvas_arguments(const NewCanvasDialogState& state) {
  json::Value args = json::Value::object();
  args["width"] = canvas_size_value(state.width, state.unit);
  args["height"] = canvas_size_value(state.height, state.unit);
  args["resolution_ppi"] = state.resolution;
  args["background"] = state.background;
  if (state.unit != CanvasUnit::pixels) args["unit"] = canvas_unit_json_name(state.unit);
  return args;
}

// Uses the planned pixels and the dialog's own resolution for both axes, so no document density is
// needed. A planned 2400 px at 300 ppi becomes 8 inches. Without a usable plan only the error text
// changes, and the unit and sizes stay together.
void switch_new_canvas_unit(NewCanvasDialogState& state, const PlanOutcome& plan, CanvasUnit unit) {
  const auto width = plan.ok() ? unsigned_member(plan.value(), "width") : std::nullopt;
  const auto height = plan.ok() ? unsigned_member(plan.value(), "height") : std::nullopt;
  if (!width || !height) {
    state.error = switch_units_text;
    return;
  }
  state.unit = unit;
  state.width = pixels_in_unit(static_cast<double>(*width), unit, state.resolution);
  state.height = pixels_in_unit(static_cast<double>(*height), unit, state.resolution);
}

// Keeps the sent text in step with the choice. Custom rebuilds its text from the stored colour, so
// going to white and back restores the colour picked before.
void choose_background(NewCanvasDialogState& state, BackgroundChoice choice) {
  state.background_choice = choice;
  switch (choice) {
    case BackgroundChoice::transparent: state.background = "transparent"; break;
    case BackgroundChoice::white: state.background = "#FFFFFF"; break;
    case BackgroundChoice::custom: state.background = hex_colour_text(state.custom_colour); break;
  }
}

namespace {

// Indexed by the numeric value of BackgroundChoice, and the combo casts the index back, so the
// order here must follow the enumerators.
constexpr const char* background_labels[] = {tr_key("Transparent"), tr_key("White"), tr_key("Custom Color")};
constexpr CanvasUnit units[] = {CanvasUnit::pixels, CanvasUnit::millimeters, CanvasUnit::inches};

PlanOutcome plan_new_canvas(App& app, const NewCanvasDialogState& state) {
  return run_plan(app.session(), "canvas.new.plan", new_canvas_arguments(state));
}

// The edit result of the drag is dropped, since neither side follows the other and the body plans
// again after all widgets anyway.
void size_field(const char* label, double& value, CanvasUnit unit) {
  field_row(tr(label));
  const bool pixels = unit == CanvasUnit::pixels;
  const double low = pixels ? 1.0 : 0.000001;
  const double high = pixels ? 4096.0 : 1000000000.0;
  const std::string format = std::string(pixels ? "%.0f" : "%.4f") + canvas_unit_suffix(unit);
  ImGui::DragScalar((std::string("##") + label).c_str(), ImGuiDataType_Double, &value, pixels ? 1.0f : 0.1f, &low,
                    &high, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
}

// The plan is read and also replaced: it enters as the plan of the state at the start of the frame
// and leaves as that of the edited state, which the caller uses to enable its button.
void show_new_canvas_body(App& app, NewCanvasDialogState& state, PlanOutcome& plan, bool stale,
                          const json::Value& start_arguments) {
  const configuration::Appearance& look = app.applied_appearance;
  const std::vector<configuration::CanvasPreset>& presets = app.settings.new_canvas.presets;
  weak_line(tr("Start with a preset, then make it yours."));
  ImGui::Dummy(ImVec2(0, look.section_spacing));
  ImGui::TextUnformatted(tr("Canvas Preset"));
  // This label stands when no preset matches or the plan failed, so editing a preset's size turns
  // the shown name into the custom one.
  std::string shown = std::string(tr("Custom Canvas"));
  for (const configuration::CanvasPreset& preset : presets)
    if (plan.ok() && preset_matches_dialog(state, preset, plan.value())) {
      shown = canvas_preset_display_name(preset);
      break;
    }
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, 4 * look.control_height));
  if (ImGui::BeginCombo("##preset", shown.c_str())) {
    for (std::size_t i = 0; i < presets.size(); ++i) {
      // The index serves as id because two presets may share a display name, and equal labels
      // would give colliding ImGui ids.
      ImGui::PushID(static_cast<int>(i));
      const bool selected = plan.ok() && preset_matches_dialog(state, presets[i], plan.value());
      if (ImGui::Selectable(canvas_preset_display_name(presets[i]).c_str(), selected)) {
        apply_canvas_preset(state, presets[i]);
        // The later entries of this loop and the unit combo below read the plan, so it has to
        // follow the new state at once.
        plan = plan_new_canvas(app, state);
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  ImGui::Dummy(ImVec2(0, look.section_spacing));
  if (begin_field_grid("##new-canvas-fields", look)) {
    field_row(tr("Units"));
    if (ImGui::BeginCombo("##units", tr(canvas_unit_label(state.unit)))) {
      for (CanvasUnit unit : units)
        if (ImGui::Selectable(tr(canvas_unit_label(unit)), unit == state.unit) && unit != state.unit)
          switch_new_canvas_unit(state, plan, unit);
      ImGui::EndCombo();
    }
    ImGui::Dummy(ImVec2(0, look.section_spacing / 2));
    size_field(tr_key("Width"), state.width, state.unit);
    size_field(tr_key("Height"), state.height, state.unit);
    field_row(tr("Resolution"));
    // The lower limit of 1 keeps the resolution from reaching zero through this field.
    const std::uint32_t low = 1;
    const std::uint32_t high = 2400;
    ImGui::DragScalar("##resolution", ImGuiDataType_U32, &state.resolution, 0.25f, &low, &high, "%u ppi",
                      ImGuiSliderFlags_AlwaysClamp);
    end_field_grid();
  }
  ImGui::Dummy(ImVec2(0, look.item_spacing));
  // Both numbers share one unit and one resolution, so a plain exchange is enough; the plan below
  // picks it up.
  if (ImGui::Button(tr("Swap Width and Height"))) std::swap(state.width, state.height);
  ImGui::Dummy(ImVec2(0, look.section_spacing));
  ImGui::TextUnformatted(tr("Initial Background"));
  ImGui::SetNextItemWidth(-1);
  if (ImGui::BeginCombo("##background", tr(background_labels[static_cast<int>(state.background_choice)]))) {
    for (int i = 0; i < 3; ++i) {
      const auto choice = static_cast<BackgroundChoice>(i);
      if (ImGui::Selectable(tr(background_labels[i]), choice == state.background_choice) &&
          choice != state.background_choice)
        choose_background(state, choice);
    }
    ImGui::EndCombo();
  }
  if (state.background_choice == BackgroundChoice::custom) {
    float colour[3] = {state.custom_colour.r / 255.0f, state.custom_colour.g / 255.0f,
                       state.custom_colour.b / 255.0f};
    if (ui::colour_button("##custom", colour)) {
      // Adding 0.5 before the cut rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The
      // clamp keeps the result within 0 to 255, as converting a float outside the byte's range is
      // undefined.
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      state.custom_colour = Rgb8{byte(colour[0]), byte(colour[1]), byte(colour[2])};
      // The arguments and the preset match read this text, not the colour, so it must be rewritten
      // with each pick.
      state.background = hex_colour_text(state.custom_colour);
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(state.background.c_str());
  }
  ImGui::Dummy(ImVec2(0, look.section_spacing));
  // Covers every edit made above; the rows below and the caller's button rely on it.
  plan = plan_new_canvas(app, state);
  if (!plan.ok()) {
    error_line(tr(plan.error()));
  } else {
    // Compared with the arguments from before the widgets: an edit that plans well removes the old
    // message, while an untouched dialog keeps it.
    if (new_canvas_arguments(state) != start_arguments) state.error.clear();
    if (auto row = pixel_size_row(plan.value())) strong_line(row->c_str());
    if (auto row = physical_size_row(plan.value())) ImGui::TextUnformatted(row->c_str());
    if (auto row = memory_row(plan.value(), "estimated_initial_pixel_bytes", tr_key("Initial Pixel Buffers")))
      ImGui::TextUnformatted(row->c_str());
  }
  weak_line(tr("Layer and composite only; history and previews use additional memory."));
  const bool physical = state.unit != CanvasUnit::pixels;
  weak_line(physical ? tr("In physical units, resolution determines the pixel count.")
                     : tr("Resolution changes physical size, not pixel count."));
  if (physical) weak_line(tr("Physical dimensions round to whole pixels."));
  weak_line(tr("Background fills the first layer and remains editable."));
  ImGui::Dummy(ImVec2(0, look.item_spacing));
  weak_line(tr("Up to 4096 × 4096 pixels. Presets are configurable in Settings."));
  // Stale stands for two causes. The contact is asked about again to choose the text and wins when
  // both hold.
  if (stale)
    error_line(tr(contact_busy(app.session()) ? new_canvas_contact_text : canvas_changed_text));
  else if (!state.error.empty())
    error_line(tr(state.error));
}

}  // namespace

// Each test that fails stores its reason and ends the chain before the action. The stamp comes
// first, so a changed document is reported even during a contact, the reverse of the order used
// while drawing.
bool apply_new_canvas(App& app, NewCanvasDialogState& state) {
  const application::PaintingSession& session = app.session();
  if (current_stamp(session) != state.opened_on) {
    state.error = canvas_changed_text;
  } else if (contact_busy(session)) {
    state.error = new_canvas_contact_text;
  } else if (PlanOutcome fresh = plan_new_canvas(app, state); !fresh.ok()) {
    state.error = fresh.error();
  } else if (run_desktop_action(app, "canvas.new", new_canvas_arguments(state), state.opened_on.revision)) {
    // Runs only after success, when the session already holds the new document.
    refresh_after_canvas_change(app);
    return true;
  } else {
    state.error = app.status_text.text();
  }
  return false;
}

void run_new_canvas_dialog(App& app, bool escape) {
  // The state is moved out for the frame, so code run from here finds the slot empty and may open
  // another dialog in it without overwriting the state in use.
  std::optional<NewCanvasDialogState> slot = std::move(app.actions.dialogs.new_canvas);
  // Moving from an optional leaves it engaged, so it has to be reset to read as closed.
  app.actions.dialogs.new_canvas.reset();
  if (!slot) return;
  NewCanvasDialogState& state = *slot;
  application::PaintingSession& session = app.session();
  PlanOutcome plan = plan_new_canvas(app, state);
  const json::Value start_arguments = new_canvas_arguments(state);
  const bool changed = current_stamp(session) != state.opened_on;
  const bool stale = changed || contact_busy(session);
  DialogFrame frame;
  const configuration::Appearance& look = app.applied_appearance;
  if (begin_canvas_dialog(tr_key("New Canvas"), "###new-canvas", 18, DialogPlacement::centred, look, frame)) {
    show_new_canvas_body(app, state, plan, stale, start_arguments);
    // The plan is the one the body renewed, so the button reflects this frame's edits.
    end_canvas_dialog(tr_key("Create Canvas"), !stale && plan.ok(), look, frame);
  } else {
    end_collapsed_canvas_dialog();
  }
  if (escape) frame.cancel = true;
  if (frame.primary && apply_new_canvas(app, state)) frame.open = false;
  // Put back only if the slot is still empty; a dialog opened during this frame takes precedence,
  // and the old state is dropped.
  if (frame.open && !frame.cancel && !app.actions.dialogs.new_canvas) app.actions.dialogs.new_canvas = std::move(slot);
}

}  // namespace tavelu::desktop
