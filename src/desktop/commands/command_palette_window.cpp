/*
 * Draws the command palette while app.actions.dialogs.palette holds a state. Each frame takes the
 * query text, ranks the rows again if it changed, moves the selection by the arrow keys and draws
 * the rows; a choice or Escape takes effect after that. The chosen command is not run here but put
 * in app.commands.queued for the processor.
 */
#include "desktop/commands/command_palette_window.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/app/app.h"
#include "desktop/commands/command_search.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr float palette_width = 520;
constexpr float palette_height = 420;

std::string row_label(const configuration::Keymap& keymap, std::size_t row) {
  const auto table = configuration::command_table();
  std::string title;
  if (row < table.size()) {
    title = tr(table[row].title.data()).str();
  } else {
    // Rows past the table count on into the plugin commands: with a table of 200 rows, row 203 is
    // plugin command 3.
    const configuration::PluginCommand& command = keymap.plugin_commands[row - table.size()];
    title = i18n::translate_plugin_text(command.plugin.value_or(std::string()), i18n::current_language(),
                                        command.title)
                .str();
  }
  const std::string shortcuts = configuration::format_command_shortcuts(keymap.bindings, row);
  if (!shortcuts.empty()) title += "  " + shortcuts;
  return title;
}

// The palette closes before the command is queued, so the processor doesn't find it open; a Cancel
// chosen here would otherwise be spent on closing it. It closes even if the row yields no command.
void choose(App& app, std::size_t row) {
  const std::optional<configuration::DesktopCommand> command = row_command(app.settings.keybindings, row);
  app.actions.dialogs.palette.reset();
  if (command) app.commands.queued.emplace_back(*command);
}

// From the frame's events: a press and its release may share a frame.
bool key_pressed(const App& app, ui::Key key) {
  return app.frame.input != nullptr && app.frame.input->key_pressed(key, true);
}

}  // namespace

void show_command_palette_window(App& app) {
  std::optional<CommandPaletteState>& palette = app.actions.dialogs.palette;
  if (!palette) return;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float width = std::min(palette_width, viewport->Size.x);
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + (viewport->Size.x - width) / 2, viewport->Pos.y + 48));
  // Starting 48 down and taking at most 56 off the height leaves a gap of 8 at the bottom: in a
  // viewport 400 high the window spans 48 to 392.
  ImGui::SetNextWindowSize(ImVec2(width, std::min(palette_height, viewport->Size.y - 56)));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoCollapse;
  if (palette->focus_requested) ImGui::SetNextWindowFocus();
  if (ImGui::Begin("##command-palette", nullptr, flags)) {
    // Asked again until the field holds the keys (focus lands a frame late).
    if (palette->focus_requested) ImGui::SetKeyboardFocusHere();
    char buffer[512] = {};
    // ImGui edits a fixed buffer, so a longer query is cut to 511 bytes; the zeroed last byte ends
    // the string.
    std::copy_n(palette->query_text.data(), std::min(palette->query_text.size(), sizeof(buffer) - 1), buffer);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##query", tr("Find Tools and Commands…"), buffer, sizeof(buffer))) {
      palette->query_text = buffer;
      // The old position means nothing in a new ranking, so the selection returns to the best
      // match.
      palette->selected_index = 0;
      build_command_list(*palette, app.settings.keybindings);
    }
    if (ImGui::IsItemActive()) palette->focus_requested = false;
    const std::size_t count = palette->ranked_rows.size();
    if (count > 0 && key_pressed(app, ui::Key::ArrowDown)) palette->selected_index = std::min(palette->selected_index + 1, count - 1);
    if (count > 0 && key_pressed(app, ui::Key::ArrowUp) && palette->selected_index > 0) --palette->selected_index;
    std::optional<std::size_t> chosen;
    if (count > 0 && key_pressed(app, ui::Key::Enter)) chosen = palette->ranked_rows[palette->selected_index];
    const bool closing = key_pressed(app, ui::Key::Escape);
    if (ImGui::BeginChild("##command-rows")) {
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = palette->ranked_rows[i];
        // The row number, not the list position, is the ImGui id: a row keeps its identity when
        // the ranking moves it, and equal labels don't clash.
        ImGui::PushID(static_cast<int>(row));
        const bool selected = i == palette->selected_index;
        if (ImGui::Selectable(row_label(app.settings.keybindings, row).c_str(), selected)) chosen = row;
        if (selected && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
        ImGui::PopID();
      }
    }
    ImGui::EndChild();
    // Done after the loop because both branches empty the palette that the loop reads. A chosen
    // row wins over Escape in the same frame.
    if (chosen) {
      choose(app, *chosen);
    } else if (closing) {
      palette.reset();
    }
  }
  // ImGui requires End even when Begin returned false, so it stands outside the block.
  ImGui::End();
}

}  // namespace tavelu::desktop
