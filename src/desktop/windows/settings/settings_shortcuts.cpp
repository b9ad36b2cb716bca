/*
 * Draws the keymap's commands as rows of the settings window and rebinds them in place.
 * show_shortcut_rows takes search texts and modified flags from a cache, keeps the rows that match
 * the query and draws each as a header and path above either the editor or the action buttons.
 * Apply Binding and Reset both go through apply_text, which puts a rebuilt keymap into
 * app.settings.keybindings or reports the refusal in the status. The edited row, its draft and the
 * recording flag live in app.settings_window, so they last from frame to frame.
 */
#include "desktop/windows/settings/settings_shortcuts.h"

#include <imgui.h>

#include <algorithm>

#include "common/unicode_text.h"
#include "desktop/app/app.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/commands/action_titles.h"
#include "desktop/commands/command_search.h"
#include "desktop/windows/palette/palette_model.h"
#include "desktop/windows/settings/settings_search.h"
#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"
#include "ui/widgets/key_caps.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

void show_header(const configuration::Keymap& keymap, std::size_t row, bool modified) {
  const RowFacts facts = row_facts(keymap, row);
  ImGui::TextUnformatted(shown_row_title(keymap, row).c_str());
  ImGui::SameLine();
  const std::string category(facts.category);
  ImGui::TextDisabled("%s", tr(category).c_str());
  if (modified) {
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_CheckMark));
    ImGui::TextUnformatted(tr("Modified"));
    ImGui::PopStyleColor();
  }
}

// The live keymap is replaced only when `text` is accepted. A refusal changes nothing but the
// status, so an open editor stays open with its draft to correct. Reset passes `from_editor`
// false: on success it leaves the status and an editor open on another row as they were.
void apply_text(App& app, std::size_t row, std::string_view text, bool from_editor) {
  SettingsWindowState& state = app.settings_window;
  auto rebound = keymap_with_binding(app.settings.keybindings, row, text);
  if (!rebound.ok()) {
    state.status = rebound.error();
    return;
  }
  app.settings.keybindings = std::move(rebound).value();
  if (from_editor) {
    state.editing_row.reset();
    state.recording = false;
    state.status = tr_key("Binding Previewed; Save Settings to Keep It");
  }
}

void show_editor(App& app) {
  SettingsWindowState& state = app.settings_window;
  if (state.recording && app.frame.input != nullptr) {
    if (auto shortcut = recorded_shortcut(app.frame.input->events, RecordedKey::physical_first)) {
      // The recorded shortcut replaces the whole draft and ends the recording, but it is not bound
      // until Apply Binding is pressed.
      state.binding_draft = configuration::format_shortcut(*shortcut);
      state.recording = false;
    }
  }
  ImGui::SetNextItemWidth(320);
  ui::input_text_with_hint("##binding-draft", tr("Ctrl+K, Shift+[; Leave Empty to Disable"), state.binding_draft);
  if (state.recording) {
    ImGui::SameLine();
    ImGui::TextUnformatted(tr("Press a Shortcut or Scroll…"));
  }
  if (ImGui::Button(tr("Apply Binding"))) apply_binding_draft(app);
  ImGui::SameLine();
  if (ImGui::Button(tr("Cancel"))) {
    state.editing_row.reset();
    state.recording = false;
  }
}

void show_actions(App& app, std::size_t row, const std::string& current, bool modified) {
  SettingsWindowState& state = app.settings_window;
  if (current.empty()) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("%s", tr("Unbound").c_str());
  } else {
    ui::show_shortcut_keys(current, keymap_shortcut_reader());
  }
  ImGui::SameLine();
  const auto open_editor = [&](bool record) {
    // Edit and Record both start from the row's present bindings and take over from a row already
    // being edited, whose draft is lost.
    state.editing_row = row;
    state.binding_draft = current;
    state.recording = record;
  };
  if (ImGui::SmallButton(tr("Edit"))) open_editor(false);
  ImGui::SameLine();
  if (ImGui::SmallButton(tr("Record"))) open_editor(true);
  if (modified) {
    ImGui::SameLine();
    if (ImGui::SmallButton(tr("Reset")))
      apply_text(app, row, default_binding_text(app.settings.keybindings, row), false);
  }
}

}  // namespace

// The spaces between the parts matter: query words hold no white space, so none can match across
// the end of one part and the start of the next. The formatted bindings are included so that
// searching for a key combination finds the command it is bound to.
std::string shortcut_row_search_text(const configuration::Keymap& keymap, std::size_t row) {
  const RowFacts facts = row_facts(keymap, row);
  std::string text = "keybindings keyboard 快捷键 按键 ";
  text += facts.id;
  text += ' ';
  text += action_title_search_text(facts.plugin, facts.action, facts.title);
  text += ' ';
  text += i18n::build_search_text(facts.category);
  text += ' ';
  text += facts.keywords;
  text += ' ';
  text += configuration::format_command_shortcuts(keymap.bindings, row);
  return text;
}

bool shortcut_row_modified(const configuration::Keymap& keymap, std::size_t row) {
  return configuration::format_command_shortcuts(keymap.bindings, row) != default_binding_text(keymap, row);
}

Result<configuration::Keymap, ComposedText> keymap_with_binding(const configuration::Keymap& keymap, std::size_t row,
                                                                std::string_view text) {
  configuration::ShortcutList shortcuts;
  // Blank text skips the parser and leaves `shortcuts` empty, which is how a command is unbound.
  if (const std::string_view given = trim_unicode_white_space(text); !given.empty()) {
    auto parsed = configuration::parse_shortcut_list(given);
    if (!parsed.ok()) return fail(std::move(parsed).error());
    shortcuts = std::move(parsed).value();
  }
  return configuration::rebind_command(keymap, row, std::move(shortcuts));
}

void apply_binding_draft(App& app) {
  const SettingsWindowState& state = app.settings_window;
  if (!state.editing_row) return;
  const std::string draft = state.binding_draft;
  apply_text(app, static_cast<std::size_t>(*state.editing_row), draft, true);
}

const ShortcutSearchCache& shortcut_search_cache(std::shared_ptr<ShortcutSearchCache>& slot,
                                                 const configuration::Keymap& keymap, i18n::Language language) {
  // The keymap is compared by value, so a rebind makes the next call build the texts and flags
  // again, while frames without a change reuse them. The reference returned points into the cache
  // held by `slot` and must not be used once the slot is given another.
  if (slot && slot->language == language && slot->keymap == keymap) return *slot;
  auto cache = std::make_shared<ShortcutSearchCache>();
  cache->keymap = keymap;
  cache->language = language;
  const std::size_t count = keymap_row_count(keymap);
  cache->texts.reserve(count);
  cache->modified.reserve(count);
  for (std::size_t row = 0; row < count; ++row) {
    cache->texts.push_back(shortcut_row_search_text(keymap, row));
    cache->modified.push_back(shortcut_row_modified(keymap, row));
  }
  slot = std::move(cache);
  return *slot;
}

namespace {

void show_shortcut_row(App& app, std::size_t row, bool modified) {
  const configuration::Keymap& keymap = app.settings.keybindings;
  ImGui::PushID(static_cast<int>(row));
  show_header(keymap, row, modified);
  const std::string path = "keybindings." + std::string(row_facts(keymap, row).id);
  // Push and pop test the same field, so the font stack stays balanced when there is no monospace
  // font.
  if (ImFont* mono = ui::widget_style().monospace) ImGui::PushFont(mono);
  ImGui::TextDisabled("%s", path.c_str());
  if (ui::widget_style().monospace) ImGui::PopFont();
  if (app.settings_window.editing_row == row)
    show_editor(app);
  else
    show_actions(app, row, configuration::format_command_shortcuts(keymap.bindings, row), modified);
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::PopID();
}

// Only the rows in view are drawn; the rest take their height.
void show_clipped(App& app, const std::vector<std::size_t>& rows, const std::vector<bool>& modified,
                  std::size_t first, std::size_t end) {
  if (first >= end) return;
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(end - first));
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      // The clipper counts from 0 within the range, so `first` turns its number into an index of
      // `rows`, whose entry is the row's number in the keymap. With `first` 4, i = 2 draws
      // rows[6].
      const std::size_t row = rows[first + static_cast<std::size_t>(i)];
      show_shortcut_row(app, row, modified[row]);
    }
  clipper.End();
}

}  // namespace

std::uint64_t show_shortcut_rows(App& app, std::string_view query) {
  const ShortcutSearchCache& cache =
      shortcut_search_cache(app.settings_window.shortcut_search, app.settings.keybindings, i18n::current_language());
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < cache.texts.size(); ++row)
    if (settings_query_matches(query, cache.texts[row], cache.modified[row])) rows.push_back(row);
  // The row being edited is taller than the rest, so it is drawn apart and
  // the clipper sees rows of one height.
  std::size_t editing = rows.size();
  // With 10 matches and the edited row at index 3, the calls below draw 0 to 2 clipped, 3 on its
  // own and 4 to 9 clipped. When no row is edited, or the search leaves the edited one out,
  // `editing` equals rows.size() and the first call draws them all.
  if (const std::optional<std::uint64_t> row = app.settings_window.editing_row)
    editing = static_cast<std::size_t>(std::find(rows.begin(), rows.end(), *row) - rows.begin());
  // Drawing may change the keymap (Reset, Apply Binding); these copies stay.
  const std::vector<bool> modified = cache.modified;
  show_clipped(app, rows, modified, 0, editing);
  if (editing < rows.size()) {
    show_shortcut_row(app, rows[editing], modified[rows[editing]]);
    show_clipped(app, rows, modified, editing + 1, rows.size());
  }
  return rows.size();
}

}  // namespace tavelu::desktop
