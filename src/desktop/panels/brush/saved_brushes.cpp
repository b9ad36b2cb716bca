/*
 * Draws the saved presets as a searchable, scrolling grid of cards. Each frame it takes the preset
 * library from the session, rebuilds the cached cards if the library's token has changed, filters
 * them by the search text and draws the rows in view. The cards and the search text live in the
 * toolkit's widget memory, while matches are indexes into the cached cards and are worked out anew
 * each frame. The grid arithmetic is kept apart from the drawing and runs twice a frame, first to
 * size the scrolling view and then to fill it.
 */
#include "desktop/panels/brush/saved_brushes.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "desktop/app/app.h"
#include "desktop/panels/brush/brush_panel_facts.h"
#include "desktop/actions/action_launch.h"
#include "desktop/panels/brush/library/library_header.h"
#include "desktop/panels/brush/library/saved_brush_cards.h"
#include "desktop/panels/color/color_panel.h"
#include "i18n/tr.h"
#include "plugins/registry/lookups.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Only A to Z change, so the bytes of multi-byte UTF-8 characters stay intact. An accented capital
// therefore matches only itself, not its small form.
std::string lower_case(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

// built tells a fresh entry from one made for token 0, which would otherwise look up to date.
struct CardCache {
  std::uint64_t token = 0;
  bool built = false;
  std::vector<SavedBrushCard> cards;
};

struct SavedBrushSearch {
  std::string text;
};

}  // namespace

std::vector<SavedBrushCard> saved_brush_cards(const configuration::LibraryWire& library,
                                              const plugins::PluginRegistry& registry) {
  std::vector<SavedBrushCard> cards;
  cards.reserve(library.items.size());
  for (const configuration::UserPreset& preset : library.items) {
    const auto owner = plugins::find_contribution_owner(registry, "tools", preset.tool_id);
    SavedBrushCard card;
    card.id = preset.id;
    card.name = preset.name;
    card.owner = preset.owner;
    card.tool_id = preset.tool_id;
    // Finding the tool is not enough: if another owner now contributes the same tool id, the card
    // is unavailable.
    card.available = plugins::find_tool_definition(registry, preset.tool_id) != nullptr && owner == preset.owner;
    card.search_key = lower_case(preset.name);
    card.parameters = preset.parameters;
    const engine::PresetParameters& tip = preset.parameters;
    const bool square = tip.tip_shape == engine::TipShape::square;
    // The card's tip is a few points wide: the fewest points an ellipse gets.
    card.tip_outline = tip_outline_polygon(square, tip.tip_roundness, tip.tip_angle,
                                           tip_outline_point_count(square, tip.tip_roundness, 1.0f));
    cards.push_back(std::move(card));
  }
  return cards;
}

// The results are positions in cards, valid only while that vector stays unchanged. An empty
// search finds a match at position 0 of each key, so it selects all the cards.
std::vector<std::size_t> matching_saved_brushes(const std::vector<SavedBrushCard>& cards, std::string_view search) {
  const std::string wanted = lower_case(search);
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < cards.size(); ++i)
    if (cards[i].search_key.find(wanted) != std::string::npos) found.push_back(i);
  return found;
}

SavedBrushGrid saved_brush_grid(float width, float control_height, float item_spacing, float vertical_spacing,
                                std::size_t matches, float scroll, float view_height) {
  SavedBrushGrid grid;
  grid.columns = width >= 5 * control_height ? 2 : 1;
  // The gaps between columns come off before the width is shared: 200 wide with 2 columns and a
  // spacing of 8 gives cards of 96. The floor of 1 keeps the width positive in a very narrow
  // panel.
  grid.card_width =
      std::max((width - item_spacing * static_cast<float>(grid.columns - 1)) / static_cast<float>(grid.columns), 1.0f);
  grid.row_height = 2 * control_height + item_spacing + vertical_spacing;
  const auto columns = static_cast<std::size_t>(grid.columns);
  // Rounds up so that a partly filled last row counts: 5 matches in 2 columns make 3 rows.
  grid.rows = (matches + columns - 1) / columns;
  // Guards the divisions below; first and last stay 0, so no row is drawn.
  if (!(grid.row_height > 0)) return grid;
  const double first = std::floor(std::max(0.0, static_cast<double>(scroll)) / grid.row_height);
  // With rows of 50, a scroll of 120 and a view of 200, first is 2 and last is ceil(6.4) + 1 = 8.
  // Both are then held to the row count, so a scroll left over from a longer list cannot run past
  // the end.
  const double last = std::ceil((std::max(0.0, static_cast<double>(scroll)) + std::max(0.0f, view_height)) /
                                grid.row_height) + 1;
  grid.first = std::min(grid.rows, static_cast<std::size_t>(first));
  grid.last = std::min(grid.rows, static_cast<std::size_t>(last));
  return grid;
}

void show_saved_brushes(App& app) {
  const configuration::Appearance& look = app.settings.ui;
  panel_section_heading(tr_key("My Brushes"), look.section_spacing);
  ImGui::PushID("saved-brushes");
  const BrushPanelFacts facts = brush_panel_facts(app);
  const bool can_save = facts.brush_or_eraser;
  const bool preview_work = canvas_is_idle(app);
  show_brush_library_header(app, can_save, facts.input_idle);
  show_preset_draft_form(app);
  const application::PresetLibraryState& library = app.session().presets;
  CardCache& cache = ui::widget_state<CardCache>(ImGui::GetID("cards"));
  if (!cache.built || cache.token != library.token) {
    // Replaces every card, so the old cards' hold on their stroke pictures and dab textures goes
    // with them.
    cache = CardCache{library.token, true, saved_brush_cards(library.library, app.runtime->registry)};
  }
  if (cache.cards.empty()) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(
        tr("Save Brush or Eraser settings here. Your foreground and background colors stay independent."));
    ImGui::PopTextWrapPos();
    // Each early return has to pop the ID pushed at the top, or the widgets drawn afterwards get
    // different IDs.
    ImGui::PopID();
    return;
  }
  SavedBrushSearch& search = ui::widget_state<SavedBrushSearch>(ImGui::GetID("search"));
  std::string typed = search.text;
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x));
  if (ui::input_text_with_hint("##find", tr("Find Saved Brushes"), typed)) search.text = typed;
  const std::vector<std::size_t> matches = matching_saved_brushes(cache.cards, search.text);
  if (matches.empty()) {
    ImGui::TextDisabled("%s", tr("No saved brushes match.").c_str());
    ImGui::PopID();
    return;
  }
  const float width = ImGui::GetContentRegionAvail().x;
  const float vertical = ImGui::GetStyle().ItemSpacing.y;
  // The child window's height is needed before it exists, so this first pass supplies only the row
  // count and row height; scroll and view are 0. The view then shows at most four rows.
  const SavedBrushGrid probe = saved_brush_grid(width, look.control_height, look.item_spacing, vertical, matches.size(), 0, 0);
  const float view = std::min(static_cast<float>(probe.rows) * probe.row_height, 4 * probe.row_height);
  if (ImGui::BeginChild("cards-view", ImVec2(0, std::max(view, 1.0f)))) {
    // Computed again inside the child, where a scrollbar can leave less width and so change the
    // card width or even the column count.
    const SavedBrushGrid grid = saved_brush_grid(ImGui::GetContentRegionAvail().x, look.control_height,
                                                 look.item_spacing, vertical, matches.size(), ImGui::GetScrollY(),
                                                 ImGui::GetWindowHeight());
    const auto columns = static_cast<std::size_t>(grid.columns);
    for (std::size_t row = grid.first; row < grid.last; ++row) {
      // Each row at its place in the grid: the cards are shorter than a row.
      ImGui::SetCursorPosY(static_cast<float>(row) * grid.row_height);
      for (std::size_t column = 0; column < columns; ++column) {
        const std::size_t index = row * columns + column;
        // The last row may hold fewer cards than there are columns.
        if (index >= matches.size()) break;
        if (column > 0) ImGui::SameLine(0, look.item_spacing);
        ImGui::PushID(static_cast<int>(index));
        // Two steps: the grid index picks a match, and the match gives the card's position in the
        // cache. The reference is to the cached card itself, so whatever drawing stores in it
        // lasts until the next rebuild.
        SavedBrushCard& card = cache.cards[matches[index]];
        show_saved_brush_card(app, card, SavedBrushCardLook{grid.card_width, 2 * look.control_height, can_save,
                                                            preview_work});
        ImGui::PopID();
      }
    }
    // Only the rows in view were submitted, so the cursor goes to the end of the full grid and an
    // empty item makes the content reach there. Without it the scroll range would cover just the
    // drawn rows.
    ImGui::SetCursorPosY(static_cast<float>(grid.rows) * grid.row_height);
    ImGui::Dummy(ImVec2(0, 0));
  }
  // Dear ImGui wants EndChild whatever BeginChild returned, hence its place outside the if.
  ImGui::EndChild();
  ImGui::PopID();
}

}  // namespace tavelu::desktop
