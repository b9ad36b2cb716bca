#pragma once
// The contents of a colour draft window: the layer it previews, the value
// editor of its kind, the warnings, the preview switch and the buttons.

#include "desktop/windows/color_drafts/color_draft.h"

namespace tavelu::desktop {

struct ColorDraftButtons {
  bool apply = false;
  bool cancel = false;
  // "Refresh Preview Source" was pressed.
  bool repin = false;
};

// `stale`: the document moved away from the draft; `contact`: a pen
// contact is open. Apply is enabled only when neither holds.
ColorDraftButtons show_color_draft_dialog(ColorDraft& draft, bool stale, bool contact, ui::Instant now);

// One labelled slider and its number with "%", both kept in range.
void show_percent_slider_row(const char* label, double& value, double minimum, double maximum);

}  // namespace tavelu::desktop
