#pragma once
// The settings window's draft: the settings as one JSON tree addressed by
// dotted paths, and the sections an edit changed read back into the
// working settings (sizes normalised, every section checked first).

#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "configuration/appearance.h"
#include "configuration/settings.h"

namespace tavelu::desktop {

// The member at a dotted path; null when a member is missing or a node on
// the way is not an object.
json::Value value_at_path(const json::Value& root, std::string_view path);
// Replaces the member at a dotted path, making objects on the way (a
// non-object in the way is replaced by one).
void set_at_path(json::Value& root, std::string_view path, json::Value value);

// The tree the window edits: the settings as the writer renders them, or
// the writer's message.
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
