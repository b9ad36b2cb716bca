/*
 * Puts a control on the current line where its width fits; the first control stays put, since
 * nothing stands before it.
 */
#include "desktop/panels/tools/option_row.h"

#include <imgui.h>

#include "desktop/panels/brush/brush_panel_facts.h"

namespace tavelu::desktop {

void OptionRow::next(float width) {
  if (flowing_ && !first_) same_line_or_wrap(width);
  first_ = false;
}

float labelled_width(const char* translated_label, float control) {
  return ImGui::CalcTextSize(translated_label, nullptr, true).x + ImGui::GetStyle().ItemSpacing.x + control;
}

}  // namespace tavelu::desktop
