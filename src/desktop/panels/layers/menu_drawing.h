#pragma once
// Draws one menu entry of the Layers panel's menus into the open popup.

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include <imgui.h>

#include "common/action.h"
#include "desktop/panels/layers/shared_entries.h"

namespace tavelu::desktop {

// The entry's request when it was clicked in this frame; the menu is then
// asked to close. Tooltips wrap at 22 × `font_size`; a label that wraps
// breaks at the menu's width instead of widening it.
std::optional<Action> draw_menu_entry(const MenuEntryModel& entry, float font_size);

// A button whose click toggles the popup `popup` (an id of the current id
// stack), which opens just below the button. True while the popup is
// open: the caller draws its body and calls ImGui::EndPopup. `label` is
// the button's own text and id; a zero size fits the text.
bool begin_menu_button_popup(const char* label, const char* popup, ImVec2 size = ImVec2(0, 0),
                             ImGuiWindowFlags flags = 0);
// The same for a button the caller drew: the last item.
bool begin_popup_below_last_item(bool clicked, const char* popup, ImGuiWindowFlags flags = 0);
bool begin_popup_below_last_item(bool clicked, ImGuiID popup, ImGuiWindowFlags flags = 0);

// ImGui::BeginMenu for a submenu that opens on hover, except that once
// Escape closed it under the resting pointer it stays closed until the
// pointer leaves its entry or clicks it (the next Escape closes the menu).
// The caller calls ImGui::EndMenu when it returns true.
bool begin_submenu(const char* label);

// A text button `width` wide and one control tall; a label longer than the
// button is cut with "…" (its tooltip says it whole). True when clicked.
bool toolbar_text_button(const char* id, const char* label, float width, float height);
// The width the button needs for the whole label.
float toolbar_text_button_width(const char* label);

// A row of items too wide for its column goes on in further lines: left
// to right in their order, each on the line it still fits (never wider
// than the row), else at the start of the next line.
struct RowFlow {
  std::vector<bool> starts_line;
  std::vector<float> widths;
  int lines = 1;
};
RowFlow flow_row(std::span<const float> widths, float row_width, float gap);

// Text buttons of one row flowed (`flow_row`) over the room left on the
// line, one frame tall: each as wide as its label, or as the column where
// that is narrower, the label then cut with "…" and said whole on hover.
class TextButtonFlow {
 public:
  explicit TextButtonFlow(std::span<const char* const> labels);
  explicit TextButtonFlow(std::initializer_list<const char*> labels)
      : TextButtonFlow(std::span<const char* const>(labels.begin(), labels.size())) {}
  // Goes to button `item`'s place (beside the one before it, or at the
  // start of a line) and draws it under `id`; true when clicked. Items
  // are drawn in their order.
  bool button(std::size_t item, const char* id) const;

 private:
  std::vector<const char*> labels_;
  RowFlow flow_;
};

}  // namespace tavelu::desktop
