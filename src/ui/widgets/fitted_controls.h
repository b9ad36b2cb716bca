#pragma once
// Controls of one line that end their text with "…" where the room left on
// the line is short of it, and say it whole on hover: a column narrower
// than a label (the smallest window's panels, a longer translation) shows
// a start of it, never a text cut through. The texts come as shown
// (translated by the caller). A control's toolkit id is the one of
// "###" and its whole label (or its own "###" id), cut or not.

#include <cfloat>
#include <string_view>

#include <imgui.h>

namespace tavelu::ui {

// A label in the current text colour, in the room left on the line or in
// `width` where that is less.
void fitted_text(std::string_view text, float width = FLT_MAX);
// `check_box` (widget_style.h).
bool fitted_check_box(const char* label, bool* value);
// The width a check box takes with its label whole.
float check_box_width(const char* label);
// ImGui::SmallButton.
bool fitted_small_button(const char* label);
// ImGui::Button: a width of 0 is the label's, or the room left on the line
// where that is less; a height of 0 is one frame.
bool fitted_button(const char* label, ImVec2 size = ImVec2(0, 0));
// The width a button takes with its label whole.
float button_width(const char* label);

}  // namespace tavelu::ui
