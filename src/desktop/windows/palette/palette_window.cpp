/*
 * Draws the command palette and carries out what its body asks for. During a frame the state is
 * moved out of the app and worked on locally; putting it back at the end keeps the palette open,
 * and returning without doing so closes it. The body only records requests in PaletteOutputs and a
 * few flags, which are acted on after the window has ended, in a fixed order: closing, cancel,
 * save, clear or restore, edit, Escape, then running a row. An open binding editor takes the keys
 * that otherwise move through the list.
 */
#include "desktop/windows/palette/palette_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <limits>
#include <cfloat>
#include <cmath>
#include <string>
#include <variant>

#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/commands/command_search.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "desktop/frame/modal_states.h"
#include "desktop/windows/palette/palette_model.h"
#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"
#include "ui/fonts/icon_font.h"
#include "ui/widgets/key_caps.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr std::uint32_t shortcuts_icon = 0xE312;

ImU32 colour_of(const ui::Rgba8& c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// Sizes and packed colours read once per frame, so the drawing helpers need no access to the app.
struct PaletteLook {
  configuration::Appearance sizes;
  ImU32 highlight = 0;
  ImU32 text = 0;
  ImU32 weak = 0;
  ImU32 accent = 0;
};

PaletteLook palette_look(const App& app) {
  PaletteLook look;
  look.sizes = app.applied_appearance;
  const ui::ThemePalette& palette = app.frame.theme.palette;
  look.highlight = colour_of(palette.raised);
  look.text = colour_of(palette.text);
  look.weak = colour_of(palette.text_weak);
  look.accent = colour_of(palette.accent);
  return look;
}

std::string row_title(const configuration::Keymap& keymap, std::size_t row) { return shown_row_title(keymap, row); }

// Draws the icon and the query field. It runs before the rows, so an edited query is ranked again
// in time for the same frame's list.
void show_search_row(CommandPaletteState& state, const configuration::Keymap& keymap, const PaletteLook& look) {
  const std::uint32_t icon = state.listing_mode ? shortcuts_icon : ui::search_icon;
  const float field_height = look.sizes.control_height + 8;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 icon_extent = ui::icon_size(icon, 20);
  ui::draw_icon(*ImGui::GetWindowDrawList(), ImVec2(at.x, at.y + (field_height - icon_extent.y) / 2), icon, 20,
                look.accent);
  // Drawing into the draw list does not move the layout cursor, so the icon's space is reserved
  // here.
  ImGui::Dummy(ImVec2(icon_extent.x, field_height));
  ImGui::SameLine();
  // With the editor open the request is left standing, for the editor's own field to take further
  // down.
  if (state.focus_requested && !state.editor) {
    ImGui::SetKeyboardFocusHere();
    state.focus_requested = false;
  }
  const ImGuiStyle& style = ImGui::GetStyle();
  // The padding stretches the field to the wanted height: a control height of 28 gives 36, and
  // with a 16 point font the padding is 10 above and 10 below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(style.FramePadding.x, std::max(0.0f, (field_height - ImGui::GetFontSize()) / 2)));
  ImGui::SetNextItemWidth(-1);
  if (ui::input_text_with_hint("##palette-query", tr("Search by name, keywords or shortcut…"), state.query_text))
    build_command_list(state, keymap);
  ImGui::PopStyleVar();
}

void show_hint_row(CommandPaletteState& state, const configuration::Keymap& keymap) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled("%s", tr("↑↓ Select").c_str());
  ImGui::SameLine();
  ui::show_shortcut_keys("Enter", keymap_shortcut_reader());
  ImGui::SameLine();
  ImGui::TextDisabled("%s", tr("Confirm").c_str());
  const char* label = state.listing_mode ? tr("Back to Commands") : tr("Keyboard Shortcuts");
  // The button's width is worked out before it is drawn so that its right edge can meet the
  // content edge: 150 wide in content ending at 740 starts at 590.
  const float width = ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2;
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
  // Switching here rebuilds the list before show_rows walks it. The window title follows in the
  // next frame, as it was chosen before the body ran.
  if (ImGui::Button(label)) switch_palette_mode(state, keymap);
}

// Draws the ranked rows in a scrolling child and turns a click into a request, an edit in listing
// mode and a run otherwise. Clicks count even while the editor is open, when the list keys do not.
void show_rows(CommandPaletteState& state, const configuration::Keymap& keymap, const PaletteLook& look,
               PaletteOutputs& outputs) {
  const float row_height = look.sizes.control_height + 12;
  const float screen = ImGui::GetMainViewport()->Size.y;
  // At most eight rows, less on a low screen, but at least 120 unless eight rows are smaller
  // still. With 40 point rows, a screen 900 high gives 320, one 500 high gives 170 and one 400
  // high gives 120.
  const float height = std::min(std::max(screen - 330, 120.0f), 8 * row_height);
  if (state.ranked_rows.empty()) {
    ImGui::Dummy(ImVec2(0, 12));
    ImGui::TextDisabled("%s", tr("No Matching Commands").c_str());
    return;
  }
  if (!ImGui::BeginChild("##palette-rows", ImVec2(0, height))) {
    // ImGui wants EndChild even when BeginChild returns false.
    ImGui::EndChild();
    return;
  }
  const float rounding = std::clamp(std::round(look.sizes.corner_radius), 0.0f, 255.0f);
  ImFont* font = ImGui::GetFont();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < state.ranked_rows.size(); ++i) {
    const std::size_t row = state.ranked_rows[i];
    // The id is the command's row and not its place in the list, so the stored caps width stays
    // with the command when the ranking changes.
    ImGui::PushID(static_cast<int>(row));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The button goes first and covers the whole row, and the rest is painted over it. ImGui does
    // not accept a zero width here, hence the floor of 1.
    const bool clicked = ImGui::InvisibleButton("##row", ImVec2(std::max(width, 1.0f), row_height));
    const bool selected = i == state.selected_index;
    const ImVec2 bottom(top.x + width, top.y + row_height);
    if (selected || ImGui::IsItemHovered()) draw.AddRectFilled(top, bottom, look.highlight, rounding);
    if (selected) draw.AddRectFilled(ImVec2(top.x, top.y + 6), ImVec2(top.x + 2, bottom.y - 6), look.accent, 1);
    // Both lines of text are placed from the row's middle: for a row 40 high starting at 200, the
    // title centres on 212 and the category on 231.
    const float centre_y = top.y + row_height / 2;
    const RowFacts facts = row_facts(keymap, row);
    const std::uint32_t icon = ui::material_icon_codepoint(facts.id);
    const ImVec2 icon_extent = ui::icon_size(icon, look.sizes.icon_size);
    ui::draw_icon(draw, ImVec2(top.x + 20 - icon_extent.x / 2, centre_y - icon_extent.y / 2), icon,
                  look.sizes.icon_size, look.weak);
    const std::string title = row_title(keymap, row);
    const float title_size = look.sizes.font_size;
    draw.AddText(font, title_size, ImVec2(top.x + 44, centre_y - 8 - title_size / 2), look.text, title.c_str());
    const float group_size = look.sizes.small_font_size;
    const std::string category(facts.category);
    draw.AddText(font, group_size, ImVec2(top.x + 44, centre_y + 11 - group_size / 2), look.weak, tr(category));
    // The bindings end at the row's right edge: the caps' width is the one
    // they took last frame (258 points before they were ever drawn), and
    // they never run over the title.
    const std::string bindings = configuration::format_command_shortcuts(keymap.bindings, row);
    const float frame = ImGui::GetFrameHeight();
    if (bindings.empty()) {
      const char* unbound = tr("Unbound");
      const float text_width = ImGui::CalcTextSize(unbound).x;
      draw.AddText(ImVec2(bottom.x - 8 - text_width, centre_y - ImGui::GetFontSize() / 2), look.weak, unbound);
    } else {
      ImGuiStorage& widths = *ImGui::GetStateStorage();
      const ImGuiID width_id = ImGui::GetID("caps-width");
      const float caps_width = widths.GetFloat(width_id, 250.0f);
      const float title_end =
          top.x + 44 + font->CalcTextSizeA(title_size, FLT_MAX, 0.0f, title.c_str()).x + 8;
      // Caps 120 wide in a row ending at 740 start at 612. If title_end is 640, the clip below
      // hides their first 28 points and leaves the title readable.
      const float left = bottom.x - 8 - caps_width;
      ImGui::SetCursorScreenPos(ImVec2(left, centre_y - frame / 2));
      ImGui::PushClipRect(ImVec2(std::max(left, title_end), top.y), bottom, true);
      ImGui::BeginGroup();
      ui::show_shortcut_keys(bindings, keymap_shortcut_reader());
      ImGui::EndGroup();
      // EndGroup makes all the caps one item, so this is their full width. After a binding
      // changes, the right alignment is exact again one frame later.
      widths.SetFloat(width_id, ImGui::GetItemRectSize().x);
      ImGui::PopClipRect();
    }
    // The caps moved the cursor, so it is put back at the row's bottom edge. The empty Dummy
    // submits an item there, which lets ImGui count the position in the child's content.
    ImGui::SetCursorScreenPos(ImVec2(top.x, bottom.y));
    ImGui::Dummy(ImVec2(0, 0));
    if (clicked) {
      // The highlight for this frame is already painted, so it moves to the clicked row in the
      // next one.
      state.selected_index = i;
      if (state.listing_mode)
        outputs.edit = BindingEditRequest{row, BindingEditMode::edit};
      else
        outputs.chosen = row;
    }
    // Scrolls only in a frame where an arrow was pressed; doing it in every frame would undo the
    // user's own scrolling. It has to run while this row is the last thing laid out.
    if (selected && outputs.moved) ImGui::SetScrollHereY();
    ImGui::PopID();
  }
  ImGui::EndChild();
}

// The row is none for an empty list, and open_editor then ignores the request. Clear and restore
// are plain flags, as the caller looks up the selected row itself.
void show_binding_buttons(const CommandPaletteState& state, PaletteOutputs& outputs) {
  const std::optional<std::size_t> row = selected_palette_row(state);
  if (ImGui::Button(tr("Edit Shortcut"))) outputs.edit = BindingEditRequest{row, BindingEditMode::edit};
  ImGui::SameLine();
  ui::show_shortcut_keys("F2", keymap_shortcut_reader());
  ImGui::SameLine();
  if (ImGui::Button(tr("Record Shortcut"))) outputs.edit = BindingEditRequest{row, BindingEditMode::record};
  ImGui::SameLine();
  ui::show_shortcut_keys("F3", keymap_shortcut_reader());
  ImGui::SameLine();
  if (ImGui::Button(tr("Clear Binding"))) outputs.clear = true;
  ImGui::SameLine();
  if (ImGui::Button(tr("Restore Defaults"))) outputs.restore = true;
}

// The editor under the list; true when its text is to be saved.
bool show_binding_editor(CommandPaletteState& state, const configuration::Keymap& keymap, const PaletteLook& look,
                         const ui::FrameInput* input, bool& cancel) {
  // The caller must have checked that an editor is open.
  BindingEditorState& editor = *state.editor;
  ImGui::Dummy(ImVec2(0, look.sizes.item_spacing));
  ImGui::TextUnformatted(i18n::tr_format("Edit: {}", {row_title(keymap, editor.row)}).c_str());
  // Recorded before the field is drawn: the field lets go of its own copy
  // of the text and takes the keys again next frame.
  if (state.recording && input != nullptr) {
    if (const std::optional<configuration::Shortcut> shortcut = recorded_shortcut(input->events)) {
      // A recording replaces the whole text instead of adding to it, and is not saved until the
      // user confirms.
      editor.text = configuration::format_shortcut(*shortcut);
      editor.cursor_to_end = true;
      state.recording = false;
      ImGui::ClearActiveID();
      state.focus_requested = true;
    }
  }
  if (state.focus_requested) {
    ImGui::SetKeyboardFocusHere();
    state.focus_requested = false;
  }
  const ImGuiStyle& style = ImGui::GetStyle();
  const float field_height = look.sizes.control_height + 4;
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(style.FramePadding.x, std::max(0.0f, (field_height - ImGui::GetFontSize()) / 2)));
  ImGui::SetNextItemWidth(-1);
  ui::input_text_with_hint("##binding-text", tr("Ctrl+K, Shift+[; Leave Empty to Disable"), editor.text,
                           std::numeric_limits<std::size_t>::max(), ImGuiInputTextFlags_EnterReturnsTrue,
                           editor.cursor_to_end);
  // The wish to move the caret is kept until the field is active, because focus asked for above
  // may not reach it in this frame.
  if (ImGui::IsItemActive()) editor.cursor_to_end = false;
  ImGui::PopStyleVar();
  // Enter saves only in the frame where it also ends the field's editing. Leaving the field by a
  // click deactivates it too, but without an Enter press nothing is saved.
  const bool entered = ImGui::IsItemDeactivated() && input != nullptr && input->key_pressed(ui::Key::Enter);
  if (state.recording) {
    ImGui::PushStyleColor(ImGuiCol_Text, look.accent);
    ImGui::TextWrapped("%s", tr("Press a shortcut or scroll. Enter modifiers such as Alt or Ctrl directly.").c_str());
    ImGui::PopStyleColor();
  } else {
    ImGui::TextDisabled("%s", tr("Examples: Ctrl+K, Shift+[, Alt, Ctrl+Wheel. Separate bindings with commas.").c_str());
  }
  bool save = entered;
  if (ImGui::Button(tr("Save Binding"))) save = true;
  ImGui::SameLine();
  if (ImGui::Button(tr("Cancel"))) cancel = true;
  return save;
}

// Recording ends together with the editor it writes into.
void close_editor(CommandPaletteState& state) {
  state.editor.reset();
  state.recording = false;
}

// Starts from the row's present bindings and replaces an editor already open for another row. It
// runs after the body, so the F3 press that asked for a recording is not itself recorded: the
// editor first reads events in the next frame.
void open_editor(App& app, CommandPaletteState& state, const BindingEditRequest& request) {
  // A request from an empty list changes nothing and keeps an editor that is already open.
  if (!request.row) return;
  state.editor = BindingEditorState{*request.row,
                                    configuration::format_command_shortcuts(app.settings.keybindings.bindings, *request.row)};
  state.recording = request.mode == BindingEditMode::record;
  state.focus_requested = true;
}

// On failure only the status changes, so the user can correct the text in an open editor. On
// success the list is built again, since rows can be searched by shortcut. The text may be a
// reference into the editor itself, so close_editor stays last and the text is not read after it.
void save_text(App& app, CommandPaletteState& state, std::size_t row, const std::string& text) {
  if (std::optional<ComposedText> failure = set_command_shortcuts(app, row, text)) {
    state.status = std::move(*failure);
    return;
  }
  state.status = tr_key("Binding Saved");
  build_command_list(state, app.settings.keybindings);
  close_editor(state);
}

// Looks for a press outside the rectangle; releases do not count. The right and bottom edges are
// already outside: for a window from 100 to 860, a press at x 859 is inside and one at 860 is not.
bool pressed_outside(const ui::FrameInput* input, ImVec2 min, ImVec2 max) {
  if (input == nullptr) return false;
  for (const ui::InputEvent& event : input->events) {
    const auto* press = std::get_if<ui::PointerButtonEvent>(&event);
    if (press == nullptr || !press->pressed) continue;
    if (press->x < min.x || press->y < min.y || press->x >= max.x || press->y >= max.y) return true;
  }
  return false;
}

}  // namespace

void save_palette_binding(App& app) {
  std::optional<CommandPaletteState>& palette = app.actions.dialogs.palette;
  if (!palette || !palette->editor) return;
  // Works on a copy, as a successful save destroys the palette's editor.
  const BindingEditorState editor = *palette->editor;
  save_text(app, *palette, editor.row, editor.text);
}

// Runs one whole frame of the palette, from taking the state out of the app to putting it back or
// dropping it.
void show_command_palette_window(App& app, bool escape) {
  if (!app.actions.dialogs.palette || ImGui::GetCurrentContext() == nullptr) return;
  std::optional<CommandPaletteState> slot = std::move(app.actions.dialogs.palette);
  // A moved-from optional still holds a value, so it is emptied explicitly. Until the state is put
  // back, code that looks at the app finds no palette open.
  app.actions.dialogs.palette.reset();
  CommandPaletteState& state = *slot;
  const configuration::Keymap& keymap = app.settings.keybindings;
  const PaletteLook look = palette_look(app);
  const ui::FrameInput* input = app.frame.input;
  // Titles and groups are searched in the catalogs now installed.
  if (app.frame.language_changed) build_command_list(state, keymap);

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // A work area 1280 wide gives the full 760, one 600 wide gives 504, and a very narrow one never
  // goes below 1.
  const float width = std::max(1.0f, std::min(viewport->WorkSize.x - 96, 760.0f));
  const float top = look.sizes.title_height + look.sizes.toolbar_height + 2 * look.sizes.outer_padding;
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x / 2, viewport->WorkPos.y + top),
                          ImGuiCond_Always, ImVec2(0.5f, 0));
  // Equal least and greatest widths fix the width, while the height is free to follow the content.
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, FLT_MAX));
  // Remembered before the body runs, because Tab or the hint row's button can change the mode
  // inside it.
  const bool was_listing = state.listing_mode;
  std::string title = state.listing_mode ? tr("Keyboard Shortcuts").str() : tr("Command Palette").str();
  // ImGui takes the window's identity from the part after ###, so it remains the same window when
  // the visible title changes with the mode.
  title += "###command-palette";
  bool open = true;
  PaletteOutputs outputs;
  bool save = false;
  bool cancel_editor = false;
  // The flag is not cleared here, as the query or editor field still needs it for the keyboard
  // focus.
  if (state.focus_requested) ImGui::SetNextWindowFocus();
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_AlwaysAutoResize;
  ImVec2 rect_min, rect_max;
  if (ImGui::Begin(title.c_str(), &open, flags)) {
    show_search_row(state, keymap, look);
    ImGui::Dummy(ImVec2(0, look.sizes.item_spacing));
    show_hint_row(state, keymap);
    ImGui::Dummy(ImVec2(0, look.sizes.item_spacing));
    // Keys are applied before the rows are drawn, so a moved selection is highlighted and scrolled
    // to in the same frame. With the editor open, arrows and Enter belong to its text field.
    if (!state.editor && input != nullptr) apply_palette_keys(state, palette_keys(*input), keymap, outputs);
    show_rows(state, keymap, look, outputs);
    ImGui::Dummy(ImVec2(0, look.sizes.item_spacing));
    ImGui::Separator();
    if (state.listing_mode) show_binding_buttons(state, outputs);
    if (!state.status.empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, look.accent);
      ImGui::TextWrapped("%s", tr(state.status).c_str());
      ImGui::PopStyleColor();
    }
    if (state.editor) save = show_binding_editor(state, keymap, look, input, cancel_editor);
  }
  // Position and size are those of the current window, so they are read before End.
  rect_min = ImGui::GetWindowPos();
  rect_max = ImVec2(rect_min.x + ImGui::GetWindowSize().x, rect_min.y + ImGui::GetWindowSize().y);
  ImGui::End();

  // Closed: the brush and view copies the palette held are read again, before
  // a chosen command edits them, or its edit would be read over.
  if (!open || pressed_outside(input, rect_min, rect_max)) return refresh_stale_brush_mirror(app);
  // Cancel goes before save: if both were asked for in one frame, the editor is gone and nothing
  // is saved.
  if (cancel_editor) close_editor(state);
  if (save && state.editor) save_text(app, state, state.editor->row, state.editor->text);
  // These act on the selected row, which need not be the one in the editor. A successful save
  // closes an open editor either way.
  if (outputs.clear || outputs.restore) {
    if (const std::optional<std::size_t> row = selected_palette_row(state))
      save_text(app, state, *row, outputs.restore ? default_binding_text(app.settings.keybindings, *row) : "");
  }
  // Opened after the saves above, so the editor starts from the bindings as they now stand.
  if (outputs.edit) open_editor(app, state, *outputs.edit);
  if (escape) {
    // Escape goes back one level: it closes an open editor first, and the palette only when there
    // is none. A row chosen in the same frame is not run.
    if (!state.editor) return refresh_stale_brush_mirror(app);
    close_editor(state);
  }
  if (outputs.chosen) {
    // Hold and wheel rows are bound, never run.
    if (const std::optional<configuration::DesktopCommand> command = row_command(app.settings.keybindings, *outputs.chosen)) {
      // Returning without putting the state back closes the palette. A row that has no command to
      // run skips this and leaves it open.
      refresh_stale_brush_mirror(app);
      app.commands.queued.emplace_back(*command);
      return;
    }
  }
  // The shortcuts view lets go of the canvas: a contact under way ends.
  if (state.listing_mode && !was_listing) {
    // Reached only in the frame where the mode changes to listing, not in each frame spent there.
    app.actions.brush_resync_pending = true;
    end_canvas_contact(app);
  }
  // The one path that keeps the palette open for the next frame.
  app.actions.dialogs.palette = std::move(slot);
}

}  // namespace tavelu::desktop
