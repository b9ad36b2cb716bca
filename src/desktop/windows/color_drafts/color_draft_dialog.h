#pragma once
// The contents of a colour draft window: the layer it previews, the value
// editor of its kind, the warnings, the preview switch and the buttons.

#include "configuration/appearance.h"
#include "desktop/windows/color_drafts/color_draft.h"

namespace tavelu::desktop {

struct ColorDraftButtons {
  bool apply = false;
  bool cancel = false;
  // "Refresh Preview Source" was pressed.
  bool repin = false;
};

// The desktop's panel metrics the dialog is laid out with.
struct ColorDraftMetrics {
  float control_height = 26;
  float small_spacing = 2;
  float item_spacing = 4;
  float margin = 8;
  float section_spacing = 12;
};
// From the appearance: the small spacing is half the item spacing, the
// margin the panel padding.
ColorDraftMetrics color_draft_metrics(const configuration::Appearance& look);

// The value area's greatest height: the viewport's usable height less 7
// control heights, 4 small spacings and 4 margins, at least 2 control heights.
float color_draft_values_limit(const ColorDraftMetrics& metrics, float usable_height);

// `stale`: the document moved away from the draft; `contact`: a pen
// contact is open. Apply is enabled only when neither holds.
ColorDraftButtons show_color_draft_dialog(ColorDraft& draft, bool stale, bool contact, ui::Instant now,
                                          const ColorDraftMetrics& metrics = {});

// One labelled slider and its number with "%", both kept in range.
void show_percent_slider_row(const char* label, double& value, double minimum, double maximum);

}  // namespace tavelu::desktop
