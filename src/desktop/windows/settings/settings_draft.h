#pragma once
// The settings window's draft: the settings as one JSON tree addressed by
// dotted paths, and the sections an edit changed read back into the
// working settings (sizes normalised, every section checked first).

#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "configuration/appearance.h"
#include "configuration/painting_preferences.h"
#include "configuration/settings.h"

namespace tavelu::desktop {

// The member at a dotted path; null when a member is missing or a node on
// the way is not an object.
json::Value value_at_path(const json::Value& root, std::string_view path);
// Replaces the member at a dotted path, making objects on the way (a
// non-object in the way is replaced by one).
void set_at_path(json::Value& root, std::string_view path, json::Value value);

// The painting section as the window shows and edits it: the section's
// own form with every member a row edits written out, whether or not it
// holds its default (a row finds the value in force, and Reset the default,
// at its path). Refused preferences give their check's message.
Result<json::Value, std::string> painting_preferences_to_json(const configuration::PaintingPreferences& preferences);

// The tree the window edits: the settings as the writer renders them with
// "painting" in the form above, or the message of the writer that failed.
std::optional<json::Value> settings_tree(const configuration::Settings& settings, std::string& error);

// Heights that cannot hold their text grow: controls at least font size
// + 8, tabs font size + 10, the title bar and toolbar control height + 6,
// section spacing at least item spacing.
void normalise_ui_sizes(configuration::Appearance& appearance);

// "Compact" or "Comfortable": the seven density sizes.
void set_ui_density(configuration::Appearance& appearance, bool compact);

// Reads back each section of `draft` that differs from `built` (the tree
// drawn from) into `working`. "Invalid Setting Value" when one does not
// read; nothing is applied then, nor when one fails its check.
std::optional<std::string> apply_draft_sections(configuration::Settings& working, const json::Value& draft,
                                                const json::Value& built);

}  // namespace tavelu::desktop
