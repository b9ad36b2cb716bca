#pragma once
// The adjustments plugin's texts (its own catalog first, then the
// program's) and the two layout lengths its pieces are sized in.

#include "desktop/app/app.h"
#include "i18n/labels.h"
#include "i18n/tr.h"

namespace tavelu::desktop::adjustments {

inline i18n::TranslatedText adjustments_text(const char* english) {
  return i18n::translate_plugin_text("adjustments", i18n::current_language(), english);
}

// The panel unit: one control height.
inline float adjustment_panel_unit(const App& app) { return app.settings.ui.control_height; }
inline float adjustment_margin(const App& app) { return app.settings.ui.section_spacing; }

}  // namespace tavelu::desktop::adjustments
