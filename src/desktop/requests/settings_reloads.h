#pragma once
// The desktop's copies brought up to date after an action wrote
// settings.json ("settings.reload") or the preset library
// ("brush.presets.changed").

#include <filesystem>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::desktop {

struct App;

// Component by component after lexical normalisation, case-sensitive:
// separators and "." or ".." components do not matter.
bool same_settings_file(const std::filesystem::path& a, const std::filesystem::path& b);

void reload_settings(App& app, const json::Value& request);
void reload_brush_presets(App& app, const json::Value& request);

}  // namespace tavelu::desktop
