/*
 * Runs the settings window: a live preview of every change, with a way back. Each frame
 * run_settings_window turns app.settings into a JSON tree, lets the rows edit a draft of it, and
 * applies the draft to the live settings if it is valid; changed movement, selection and painting
 * sections are then sent to the session. The JSON page edits a text instead, which is read only on
 * Validate or Save. Snapshots taken at opening, and renewed by a save, are what closing restores.
 * Buttons only set request flags, which are acted on after the window is drawn.
 */
#include "desktop/windows/settings/settings_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"
#include "configuration/movement_preferences.h"
#include "configuration/selection_sampling.h"
#include "common/json/indented_writer.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_palette.h"
#include "desktop/canvas/overlays/eyedropper_loupe.h"
#include "desktop/commands/dock_commands.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/windows/settings/setting_editor.h"
#include "desktop/windows/settings/settings_blocks.h"
#include "desktop/windows/settings/settings_catalog.h"
#include "desktop/windows/settings/settings_draft.h"
#include "desktop/windows/settings/settings_plugins.h"
#include "desktop/windows/settings/settings_search.h"
#include "desktop/windows/settings/settings_shortcuts.h"
#include "desktop/windows/settings/settings_tool_icons.h"
#include "i18n/tr.h"
#include "ui/theme/palette.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/label_painters.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// What one frame of the window works on.
struct SettingsFrame {
  // Starts as the tree of app.settings. The catalog rows write here, and run_settings_window
  // applies it once drawing is over.
  json::Value draft;
  json::Value defaults;
  SettingsRequests requests;
  // Kept as a flag so that the dock layout is reset after this window has ended, not while it is
  // being drawn.
  bool reset_layout = false;
};

// Page 0 shows every section; any other page shows only the section of the same number.
bool page_shows(std::uint8_t page, std::uint8_t section) { return page == 0 || page == section; }

// Tries the regular settings text first and, if that is refused, writes the plain value tree with
// a newline at its end. `error` is set only when both ways fail, and the text returned is then
// empty; the caller tells success by `error` still being empty, so it must pass an empty one.
std::string editor_text(const configuration::Settings& settings, std::string& error) {
  auto text = configuration::settings_to_json_text(settings);
  if (text.ok()) return std::move(text).value();
  auto tree = configuration::settings_to_value(settings);
  if (!tree.ok()) {
    error = tree.error();
    return {};
  }
  std::string written;
  if (auto ok = json::write_indented(*tree, written); !ok.ok()) {
    error = ok.error().message();
    return {};
  }
  return written + "\n";
}

// What the JSON page reported (a parser's fault) belongs to it.
void leave_json_page(SettingsWindowState& state) {
  // Only the JSON page's status is cleared. Outside it, a message such as the one for a previewed
  // binding survives typing in the search box.
  if (state.json_mode) state.status.clear();
  state.json_mode = false;
}

// A page switch as wide as its label, or cut with "…" to `width`.
bool page_switch(const char* label, bool selected, float width) {
  const std::string shown = ui::elided_label(label, ImGui::GetFont(), ImGui::GetFontSize(), width);
  // ImGui takes the identity from the part starting at "###", so the switch stays the same item
  // when a change of width cuts its visible text differently.
  const std::string id = shown + "###" + label;
  return ImGui::Selectable(id.c_str(), selected, 0, ImVec2(width, 0));
}

void show_search_bar(App& app) {
  SettingsWindowState& state = app.settings_window;
  SettingsDrafts& drafts = app.actions.settings;
  // The focus call acts on the next widget, so it has to come before the search box with no other
  // item between. Clearing the flag makes it happen once; otherwise the focus would be pulled back
  // every frame.
  if (state.focus_search) {
    ImGui::SetKeyboardFocusHere();
    state.focus_search = false;
  }
  const char* settings_label = tr("Settings");
  const char* json_label = tr("{} JSON");
  // The box leaves 185 for the two switches but never asks for less than 120: 640 available gives
  // 455, and 250 gives 120 rather than 65.
  const float box = std::max(ImGui::GetContentRegionAvail().x - 185, 120.0f);
  // The two switches go on below the box when a narrow window (or a large
  // font) leaves them no room beside it.
  const float widths[] = {box, ImGui::CalcTextSize(settings_label).x, ImGui::CalcTextSize(json_label).x};
  const RowFlow flow = flow_row(widths, ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x);
  ImGui::SetNextItemWidth(flow.widths[0]);
  // A hint longer than the box ends with "…" rather than cut through.
  const std::string hint =
      ui::elided_label(tr("Search settings: spacing, pressure, Ctrl+S, @modified…").view(), ImGui::GetFont(),
                       ImGui::GetFontSize(), flow.widths[0] - 2 * ImGui::GetStyle().FramePadding.x);
  if (ui::input_text_with_hint("##settings-search", hint.c_str(), drafts.search)) {
    // Page 0 holds every section, so typing searches all of the settings whichever page was open.
    state.page = 0;
    leave_json_page(state);
  }
  if (!flow.starts_line[1]) ImGui::SameLine();
  if (page_switch(settings_label, !state.json_mode, flow.widths[1])) leave_json_page(state);
  if (!flow.starts_line[2]) ImGui::SameLine();
  // The text is built only on the way into the JSON page. Clicking the switch again while it is
  // selected does nothing, so edits not yet validated are not overwritten.
  if (page_switch(json_label, state.json_mode, flow.widths[2]) && !state.json_mode) {
    std::string error;
    std::string text = editor_text(app.settings, error);
    // On failure the editor's text keeps what it held and the status says why; the page opens
    // either way.
    if (error.empty())
      drafts.text = std::move(text);
    else
      state.status = error;
    state.json_mode = true;
  }
}

void show_path_row(App& app) {
  SettingsDrafts& drafts = app.actions.settings;
  const std::string path = app.settings.path.string();
  const char* copy = tr("Copy Path");
  const char* modified_only = tr("Modified Only");
  // Path, button and box flow over as many lines as the window needs, each
  // whole or, wider than the window, cut with "…".
  const ImGuiStyle& style = ImGui::GetStyle();
  const float widths[] = {ImGui::CalcTextSize(path.c_str()).x, ImGui::CalcTextSize(copy).x + 2 * style.FramePadding.x,
                          ui::check_box_width(modified_only)};
  const RowFlow flow = flow_row(widths, ImGui::GetContentRegionAvail().x, style.ItemSpacing.x);
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ui::fitted_text(path, flow.widths[0]);
  ImGui::PopStyleColor();
  if (!flow.starts_line[1]) ImGui::SameLine();
  if (ui::fitted_small_button(copy)) ImGui::SetClipboardText(path.c_str());
  if (!flow.starts_line[2]) ImGui::SameLine();
  // The tick is read from the search text each frame and a click rewrites that text, so there is
  // no second flag that could disagree with a typed "@modified".
  bool ticked = modified_only_ticked(drafts.search);
  if (ui::fitted_check_box(modified_only, &ticked)) drafts.search = query_with_modified_only(drafts.search, ticked);
}

// The page titles as entries as wide as the region; a title wider than it
// goes on over more lines.
void show_page_list(SettingsWindowState& state) {
  const auto titles = settings_page_titles();
  const float width = ImGui::GetContentRegionAvail().x;
  for (std::size_t page = 0; page < titles.size(); ++page) {
    const char* title = tr(titles[page]);
    const ImVec2 size = ImGui::CalcTextSize(title, nullptr, false, width);
    bool clicked = false;
    if (ImGui::CalcTextSize(title).x <= width) {
      clicked = ImGui::Selectable(title, state.page == page);
    } else {
      // A selectable does not wrap its label, so this one has only an id and the height of the
      // wrapped title, and the title is drawn over its rectangle afterwards.
      const std::string id = std::string("###") + title;
      clicked = ImGui::Selectable(id.c_str(), state.page == page, 0, ImVec2(0, size.y));
      ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImGui::GetItemRectMin(),
                                          ImGui::GetColorU32(ImGuiCol_Text), title, nullptr, width);
    }
    if (clicked) state.page = static_cast<std::uint8_t>(page);
  }
}

// The page column: the widest title's room, at least 168 points, but never
// more than two fifths of the window, where titles wrap instead.
float page_list_width(float available) {
  float widest = 0;
  for (const char* title : settings_page_titles()) widest = std::max(widest, ImGui::CalcTextSize(tr(title)).x);
  const float wanted = std::max(168.0f, std::ceil(widest + ImGui::GetStyle().ItemSpacing.x));
  // With 640 available and a widest title that wants 300, the column is cut to 256, two fifths of
  // the window. With a wanted width of 150 it is 168. The outer maximum puts the 168 above the
  // two-fifths limit if they conflict.
  return std::max(std::min(wanted, std::floor(available * 0.4f)), 168.0f);
}

void show_ui_density(App& app, SettingsFrame& frame) {
  const char* label = tr("UI Density");
  const char* compact_label = tr("Compact");
  const char* comfortable_label = tr("Comfortable");
  const float widths[] = {ImGui::CalcTextSize(label).x, toolbar_text_button_width(compact_label),
                          toolbar_text_button_width(comfortable_label)};
  const RowFlow flow = flow_row(widths, ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x);
  ImGui::AlignTextToFramePadding();
  ui::fitted_text(label, flow.widths[0]);
  // Stays empty in a frame without a click, so the draft is rewritten only when one of the two
  // buttons was pressed.
  std::optional<bool> compact;
  if (!flow.starts_line[1]) ImGui::SameLine();
  if (toolbar_text_button("###compact", compact_label, flow.widths[1], ImGui::GetFrameHeight())) compact = true;
  if (!flow.starts_line[2]) ImGui::SameLine();
  if (toolbar_text_button("###comfortable", comfortable_label, flow.widths[2], ImGui::GetFrameHeight()))
    compact = false;
  if (compact) {
    configuration::Appearance look = app.settings.ui;
    set_ui_density(look, *compact);
    // This replaces the draft's whole "ui" object with one made from the live appearance.
    // show_catalog calls it before drawing any row, so no row's edit from this frame is lost, and
    // the rows below already show the new values.
    frame.draft["ui"] = configuration::appearance_to_value(look);
  }
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::Separator();
}

void show_row(App& app, SettingsFrame& frame, const SettingEntry& row) {
  const json::Value shown = value_at_path(frame.draft, row.id);
  const bool modified = shown != value_at_path(frame.defaults, row.id);
  // The id is passed by its two ends, which needs no terminating null; the text line below does
  // the same.
  ImGui::PushID(row.id.data(), row.id.data() + row.id.size());
  ImGui::BeginGroup();
  ImGui::TextUnformatted(tr(row.title));
  if (modified) {
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_CheckMark));
    ImGui::TextUnformatted(tr("Modified"));
    ImGui::PopStyleColor();
  }
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextWrapped("%s", tr(row.description).c_str());
  if (ImFont* mono = ui::widget_style().monospace) ImGui::PushFont(mono);
  ImGui::TextUnformatted(row.id.data(), row.id.data() + row.id.size());
  if (ui::widget_style().monospace) ImGui::PopFont();
  ImGui::PopStyleColor();
  // The editor works on a copy, which is written back under the same path after it returns,
  // whether or not it changed. The modified mark above was decided before that, so it follows an
  // edit one frame later.
  json::Value value = shown;
  show_setting_editor(SettingEditorInputs{row, value, frame.draft, app.session().parameters,
                                          ui::parse_accent(app.settings.ui.accent), modified, frame.defaults});
  set_at_path(frame.draft, row.id, std::move(value));
  // Read from the draft after the write above, so the preview appears in the same frame in which
  // the box is ticked.
  if (row.id == "ui.eyedropper_preview" && value_at_path(frame.draft, row.id) == json::Value(true)) {
    // The loupe as the canvas shows it, over the document's middle pixel.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size = show_eyedropper_loupe_preview(*ImGui::GetWindowDrawList(),
                                                      eyedropper_loupe_input(app, canvas_palette(app.settings.ui)), at);
    ImGui::Dummy(size);
  }
  // This looks at the live settings, not the draft, so the warning follows a change of the blur
  // setting in the next frame.
  if (row.id == "ui.window_blur" && window_blur_blocked(app.settings.ui.window_blur, app.session().desktop_diagnostics)) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::TextWrapped("%s", tr("System transparency is turned off. Turn on transparency in the desktop's settings to see the blur.").c_str());
    ImGui::PopStyleColor();
  }
  ImGui::EndGroup();
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::PopID();
}

// Draws what the page and the query let through and returns how many items that was; the footer
// shows the number. Catalog rows are filtered here, while the blocks after them are given the
// query and report their own counts.
std::uint64_t show_catalog(App& app, SettingsFrame& frame) {
  const SettingsWindowState& state = app.settings_window;
  const std::string& query = app.actions.settings.search;
  std::uint64_t shown = 0;
  // The density switch is not part of the catalog and has no search text, so it is shown only
  // without a query. A query of white space alone splits into no words and counts as none.
  if (page_shows(state.page, 1) && split_unicode_white_space(query).empty()) {
    show_ui_density(app, frame);
    ++shown;
  }
  for (const SettingEntry& row : setting_entries()) {
    if (!page_shows(state.page, row.section)) continue;
    const bool modified = value_at_path(frame.draft, row.id) != value_at_path(frame.defaults, row.id);
    if (!settings_query_matches(query, setting_search_text(row), modified)) continue;
    show_row(app, frame, row);
    ++shown;
  }
  // Blocks that are not catalog entries belong to a fixed page and also appear on page 0. Adding
  // their counts is what keeps the "No matching settings" text away when only a block matches.
  if (state.page == 0 || state.page == 3) shown += show_canvas_presets_block(app, frame.draft, frame.defaults, query);
  if (state.page == 0 || state.page == 2) shown += show_panel_layout_block(query, frame.reset_layout);
  if (state.page == 0 || state.page == 2) shown += show_tool_icons_block(app, frame.draft, frame.defaults, query);
  if (state.page == 0 || state.page == 4) shown += show_shortcut_rows(app, query);
  if (state.page == 0 || state.page == 5) shown += show_plugin_rows(app, query, shown);
  if (shown == 0) {
    ImGui::Dummy(ImVec2(0, 24));
    ImGui::TextUnformatted(tr("No matching settings. Try a setting ID or clear @modified."));
  }
  return shown;
}

// Typing here changes only the draft text. The live settings follow when Validate or Save makes
// take_settings_json read it.
void show_json_editor(App& app, float height) {
  ImGui::TextWrapped("%s", tr("Edit settings.json; validate before applying or saving. Unknown root fields are preserved.").c_str());
  if (ImFont* mono = ui::widget_style().monospace) ImGui::PushFont(mono);
  ui::input_text_multiline("##settings-json", app.actions.settings.text, ImVec2(-FLT_MIN, std::max(height - 24, 60.0f)));
  if (ui::widget_style().monospace) ImGui::PopFont();
}

// The footer's note, then its buttons from the right edge: on one line
// when both fit, else the note (wrapped) above the buttons, which flow on
// where they do not fit one line either.
struct FooterLayout {
  std::string note;
  std::vector<const char*> buttons;            // left to right
  // Runs parallel to `buttons`: entry i names the request flag that button i sets, so the two must
  // be filled together and in the same order.
  std::vector<bool SettingsRequests::*> asks;  // what each button asks for
  bool note_alone = false;
  bool buttons_flow = false;
  float buttons_width = 0;
  float height = 0;
};

// Only measures, and draws nothing, so that show_contents can size the body before the footer
// exists and call it again for the real drawing.
FooterLayout footer_layout(const SettingsWindowState& state, float available) {
  FooterLayout layout;
  layout.note = state.json_mode ? tr("Apply after validation · Unsaved previews revert on close").str()
                                : i18n::tr_format("{} matches · Live preview · Plugin changes require restart",
                                                  {state.match_count});
  if (state.json_mode) {
    layout.buttons.push_back(tr("Validate and Preview"));
    layout.asks.push_back(&SettingsRequests::validate);
  }
  layout.buttons.push_back(tr("Close"));
  layout.asks.push_back(&SettingsRequests::close);
  layout.buttons.push_back(tr("Save Settings"));
  layout.asks.push_back(&SettingsRequests::save);
  const ImGuiStyle& style = ImGui::GetStyle();
  std::vector<float> widths;
  for (const char* label : layout.buttons) {
    widths.push_back(toolbar_text_button_width(label));
    layout.buttons_width += widths.back();
  }
  // There is one gap fewer than there are buttons. Close and Save Settings are always added, so
  // the subtraction cannot go below zero.
  layout.buttons_width += style.ItemSpacing.x * static_cast<float>(widths.size() - 1);
  const float note = ImGui::CalcTextSize(layout.note.c_str()).x;
  // For a note of 300, a gap of 8 and buttons of 250, an available width of 540 is short of the
  // 558 needed: the note gets its own line, while the buttons still fit on one.
  layout.note_alone = note + style.ItemSpacing.x + layout.buttons_width > available;
  layout.buttons_flow = layout.buttons_width > available;
  const float line = ImGui::GetFrameHeightWithSpacing();
  const int button_lines = layout.buttons_flow ? flow_row(widths, available, style.ItemSpacing.x).lines : 1;
  // Each line counts with the spacing after it; room_below_body takes the last spacing off again.
  layout.height = static_cast<float>(button_lines) * line;
  if (layout.note_alone)
    layout.height += ImGui::CalcTextSize(layout.note.c_str(), nullptr, false, available).y + style.ItemSpacing.y;
  return layout;
}

void show_footer(const FooterLayout& layout, SettingsRequests& requests) {
  if (layout.note_alone) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", layout.note.c_str());
    ImGui::PopStyleColor();
  } else {
    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("%s", layout.note.c_str());
  }
  // When the buttons do not fit on one line, right alignment is given up and they flow from the
  // left over several lines.
  if (layout.buttons_flow) {
    const TextButtonFlow flow(std::span<const char* const>(layout.buttons.data(), layout.buttons.size()));
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      const std::string id = std::string("###") + layout.buttons[i];
      if (flow.button(i, id.c_str())) requests.*layout.asks[i] = true;
    }
    return;
  }
  // Where the first button has to start for the last to end at the right edge: 600 less buttons of
  // 220 gives 380. The maximum below keeps them from starting left of the cursor.
  const float right = ImGui::GetWindowContentRegionMax().x - layout.buttons_width;
  // A note on its own has already ended its line, so the cursor is only moved across. Otherwise
  // SameLine goes back up to the line of the note.
  if (layout.note_alone)
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right));
  else
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right));
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (ImGui::Button(layout.buttons[i])) requests.*layout.asks[i] = true;
  }
}

// What follows the body: the spacing after it, the separator and its
// spacing, the footer's lines (the last without the spacing after it) and
// the status line when there is one.
float room_below_body(const SettingsWindowState& state, const FooterLayout& footer) {
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  float room = spacing + 1 + spacing + footer.height - spacing;
  if (!state.status.empty())
    room += spacing + ImGui::CalcTextSize(tr(state.status).c_str(), nullptr, false, ImGui::GetContentRegionAvail().x).y;
  return std::ceil(room);
}

// Draws from top to bottom: search, path row, body, footer, status. The search bar comes first
// because it can switch between the JSON page and the catalog, and the body and footer then follow
// the new mode in the same frame.
void show_contents(App& app, SettingsFrame& frame) {
  SettingsWindowState& state = app.settings_window;
  show_search_bar(app);
  ImGui::Dummy(ImVec2(0, 6));
  show_path_row(app);
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 6));
  // The body takes what the separator, the footer and the status line
  // below it leave, measured as they will be drawn.
  const FooterLayout footer = footer_layout(state, ImGui::GetContentRegionAvail().x);
  const float body = std::max(ImGui::GetContentRegionAvail().y - room_below_body(state, footer), 120.0f);
  if (state.json_mode) {
    show_json_editor(app, body);
  } else if (ImGui::GetContentRegionAvail().x < 640) {
    const auto titles = settings_page_titles();
    // The closed box says the page's title whole, or cut with "…".
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The text room inside the closed box: its arrow button is as wide as the frame is high, and
    // there is padding on both sides.
    const float room = ImGui::GetContentRegionAvail().x - ImGui::GetFrameHeight() - 2 * ImGui::GetStyle().FramePadding.x;
    // state.page indexes the titles directly, so it must stay below their number.
    const std::string shown = ui::elided_label(tr(titles[state.page]).str(), ImGui::GetFont(), ImGui::GetFontSize(), room);
    if (ImGui::BeginCombo("##settings-page", shown.c_str())) {
      show_page_list(state);
      ImGui::EndCombo();
    }
    // The combo box has used one line of the body's height, so the list gets that much less.
    // EndChild is called whatever BeginChild returns, as ImGui requires; when the child is not
    // visible, the match count keeps its last value.
    if (ImGui::BeginChild("##settings-catalog", ImVec2(0, std::max(body - ImGui::GetFrameHeightWithSpacing(), 1.0f))))
      state.match_count = show_catalog(app, frame);
    ImGui::EndChild();
  } else {
    const float pages = page_list_width(ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginChild("##settings-pages", ImVec2(pages, body))) show_page_list(state);
    ImGui::EndChild();
    ImGui::SameLine(0, 6);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0, 6);
    if (ImGui::BeginChild("##settings-catalog", ImVec2(0, body))) state.match_count = show_catalog(app, frame);
    ImGui::EndChild();
  }
  ImGui::Separator();
  // Measured again: the body may have changed the count.
  show_footer(footer_layout(state, ImGui::GetContentRegionAvail().x), frame.requests);
  if (!state.status.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_CheckMark));
    ImGui::TextWrapped("%s", tr(state.status).c_str());
    ImGui::PopStyleColor();
  }
}

void take_snapshots(App& app) {
  SettingsDrafts& drafts = app.actions.settings;
  // Called every frame, but a draft already present means the snapshots were taken. Without them
  // close_settings_window would have nothing to restore.
  if (drafts.draft) return;
  // The same snapshots as a call that opens the window.
  const std::uint8_t page = app.settings_window.page;
  open_settings_window(app, keep_settings_page);
  app.settings_window.page = page;
  app.settings_window.focus_search = true;
}

// The painting section as the brush holds it: its fields without the size,
// opacity and hardness, which the section does not carry.
configuration::PaintingPreferences painting_of(const engine::Parameters& brush) {
  configuration::PaintingPreferences painting{brush};
  const engine::PresetParameters defaults;
  // Giving both sides of a comparison the same three values makes brushes that differ only in
  // size, opacity or hardness equal, so closing the window does not send a brush change for those.
  painting.fields.radius = defaults.radius;
  painting.fields.opacity = defaults.opacity;
  painting.fields.hardness = defaults.hardness;
  return painting;
}

void dispatch_selection_options(App& app, const configuration::SelectionSampling& selection) {
  run_desktop_action(app, "ui.dispatch",
                     json::Value{{"id", "selection.options"},
                                 {"value", configuration::selection_sampling_to_json(selection)}});
}

void dispatch_movement_options(App& app, const configuration::MovementPreferences& movement) {
  run_desktop_action(app, "ui.dispatch",
                     json::Value{{"id", "movement.options"},
                                 {"value", configuration::movement_preferences_to_json(movement)}});
}

// If the preferences cannot be written as arguments, nothing is sent and the reason goes to the
// app's status text.
void send_brush_painting(App& app, const configuration::PaintingPreferences& painting) {
  auto args = painting_preferences_to_json(painting);
  if (!args.ok()) {
    app.status_text = args.error();
    return;
  }
  run_desktop_action(app, "brush.set", std::move(args).value());
}

// The sections that changed since the session last took them reach it
// through the desktop's action road, once per change, so that a client
// watching the event log sees each one.
void commit_settings_preview(App& app) {
  std::optional<PreviewedSections>& previewed = app.actions.settings.previewed;
  // The record is replaced before the comparison, so a change is sent once: the frame after a
  // movement edit finds the old record different and the following frame finds it equal. On the
  // first call there is no earlier record, so the sections are only noted and nothing is sent.
  const std::optional<PreviewedSections> taken = std::exchange(previewed, previewed_sections(app.settings));
  if (!taken) return;
  if (!(taken->movement == app.settings.movement)) dispatch_movement_options(app, app.settings.movement);
  if (!(taken->selection == app.settings.selection)) dispatch_selection_options(app, app.settings.selection);
  if (!(taken->painting == app.settings.painting)) send_brush_painting(app, app.settings.painting);
}

// The JSON page's text as the live settings; false when it does not read.
bool take_settings_json(App& app) {
  SettingsWindowState& state = app.settings_window;
  auto parsed = configuration::parse_settings_json(app.actions.settings.text, app.settings.path);
  if (!parsed.ok()) {
    state.status = parsed.error();
    return false;
  }
  // Reached only when the whole text has been read, so a faulty text leaves the live settings as
  // they were. The snapshots are not touched, and closing without a save still undoes the preview.
  app.settings = std::move(parsed).value();
  // The text names no catalog commands: they are attached again.
  rebuild_keymap(app);
  state.status = tr_key("JSON Validated; Preview Applied");
  return true;
}

}  // namespace

// The largest size is the work area less a margin, held within fixed limits: 1280 by 720 gives
// 1040 by 656, and 320 by 300 gives 300 by 260. It never falls below the minimum, so the two
// bounds are valid together. Sizes are first rounded to 1/32.
SettingsWindowBounds settings_window_bounds(ImVec2 work_size) {
  const auto edge = [](float value) { return std::round(value * 32) / 32; };
  const ImVec2 largest(std::clamp(edge(work_size.x) - 48, 300.0f, 1040.0f),
                       std::clamp(edge(work_size.y) - 64, 260.0f, 760.0f));
  return SettingsWindowBounds{ImVec2(300, 260), largest};
}

void save_settings_window(App& app) {
  SettingsWindowState& state = app.settings_window;
  SettingsDrafts& drafts = app.actions.settings;
  // What is saved is what the session already has.
  commit_settings_preview(app);
  // On failure the function returns before the snapshots are renewed, so closing still goes back
  // to the state before the unsaved changes.
  if (std::optional<std::string> failure = save_settings(app)) {
    state.status = i18n::compose_text("Save failed: {}", {i18n::ComposedText(std::move(*failure))});
    return;
  }
  // From here on the saved state is what closing restores, for the settings and for the session's
  // painting options alike.
  drafts.draft = app.settings;
  drafts.painting = painting_draft_of(app.session());
  auto text = configuration::settings_to_json_text(app.settings);
  drafts.text = text.ok() ? std::move(text).value() : std::string();
  state.status = app.status_text = tr_key("Saved to settings.json");
}

void validate_settings_json(App& app, bool and_save) {
  // The text is read first, and the save runs only if it was accepted.
  if (take_settings_json(app) && and_save) save_settings_window(app);
}

void close_settings_window(App& app) {
  SettingsDrafts& drafts = app.actions.settings;
  application::PaintingSession& session = app.session();
  // Unsaved previews end here. After a save the snapshot equals the saved settings, so the same
  // line keeps them.
  if (drafts.draft) app.settings = std::move(*drafts.draft);
  // The session's options of the opening (or the last save) come back
  // through the same road as any other change of them, whether the window
  // or something else changed them meanwhile.
  if (drafts.painting) {
    const PaintingDraft saved = *drafts.painting;
    // The comparison is with what the session holds now, not with app.settings, and only options
    // that differ are sent back.
    if (!(saved.selection == application::current_selection_options(session)))
      dispatch_selection_options(app, saved.selection);
    if (!(saved.movement == movement_in_force(session))) dispatch_movement_options(app, saved.movement);
    const configuration::PaintingPreferences brush = painting_of(saved.brush);
    if (!(brush == painting_of(app.session().parameters))) send_brush_painting(app, brush);
  }
  // These must be emptied: take_snapshots skips its work while a draft exists, and the next
  // opening would then restore from old snapshots. With `previewed` empty, the first commit after
  // reopening records the sections without sending them.
  drafts.draft.reset();
  drafts.painting.reset();
  drafts.previewed.reset();
  // The window's record goes with it: the next opening starts on the first
  // page with an empty search. The shortcut rows' search texts are kept,
  // built again only when the keymap or the language changes.
  std::shared_ptr<ShortcutSearchCache> shortcut_search = std::move(app.settings_window.shortcut_search);
  app.settings_window = SettingsWindowState{};
  app.settings_window.shortcut_search = std::move(shortcut_search);
  drafts.search.clear();
}

// One frame of the window. The order after drawing matters: the draft or the JSON text becomes the
// live settings, the session is told, the layout is reset, and only then come saving and closing.
// Close comes last because it puts the snapshots back and clears the window's state. `escape`
// closes like the Close button, without saving.
void run_settings_window(App& app, bool escape) {
  if (!app.settings_window.open || ImGui::GetCurrentContext() == nullptr) return;
  take_snapshots(app);
  SettingsFrame frame;
  std::string error;
  const std::optional<json::Value> built = settings_tree(app.settings, error);
  const std::optional<json::Value> defaults =
      built ? settings_tree(configuration::default_settings(app.settings.path), error) : std::nullopt;
  if (!built || !defaults) {
    // Without both trees no row could show its value: no window this frame.
    app.settings_window.status = error;
    app.status_text = error;
    return;
  }
  // A copy is edited, while `built` keeps the tree as it was before drawing and is passed along
  // with the draft below.
  frame.draft = *built;
  frame.defaults = *defaults;
  const SettingsWindowBounds bounds = settings_window_bounds(ImGui::GetMainViewport()->WorkSize);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Held at the centre: it cannot be dragged away, and its size stays
  // between the two bounds whatever the edges are dragged to.
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x / 2,
                                 viewport->WorkPos.y + viewport->WorkSize.y / 2),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(bounds.maximum, ImGuiCond_Appearing);
  ImGui::SetNextWindowSizeConstraints(bounds.minimum, bounds.maximum);
  // The fixed part after "###" keeps the window's identity when the translated title changes with
  // the language.
  const std::string title = tr("Settings").str() + "###settings";
  bool open = true;
  if (ImGui::Begin(title.c_str(), &open,
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove))
    show_contents(app, frame);
  // End is needed even when Begin returned false.
  ImGui::End();

  SettingsWindowState& state = app.settings_window;
  if (!state.json_mode) {
    // Copied after drawing, so it includes what the shortcut rows and the tool icons wrote
    // straight into app.settings. Applying the draft to the copy means a refused value leaves the
    // live settings untouched and only sets the status. On the JSON page this step is skipped,
    // since the settings come from the text there.
    configuration::Settings working = app.settings;
    if (std::optional<std::string> invalid = apply_draft_sections(working, frame.draft, *built))
      state.status = *invalid;
    else
      app.settings = std::move(working);
  }
  bool save = frame.requests.save;
  // On the JSON page Validate and Save both read the text first. If it does not read, the save is
  // dropped and the status holds the reason.
  if (state.json_mode && (frame.requests.validate || save) && !take_settings_json(app)) save = false;
  commit_settings_preview(app);
  if (frame.reset_layout) reset_dock_layout_to_screen(app);
  if (save) save_settings_window(app);
  if (!open || frame.requests.close || escape) close_settings_window(app);
}

}  // namespace tavelu::desktop
