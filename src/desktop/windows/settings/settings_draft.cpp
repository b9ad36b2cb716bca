/*
 * Turns the settings into one JSON tree and turns edits of that tree back into settings.
 * settings_tree renders the tree, value_at_path and set_at_path read and change it by dotted path,
 * and apply_draft_sections compares the edited draft with the tree it was built from. Only "ui",
 * "painting", "selection", "movement" and "new_canvas" are read back; a change elsewhere in the
 * draft is ignored there. Reading back works on a copy that replaces the working settings as the
 * last step.
 */
#include "desktop/windows/settings/settings_draft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/text_key.h"
#include "configuration/movement_preferences.h"
#include "configuration/new_canvas_preferences.h"
#include "configuration/painting_preferences.h"
#include "configuration/selection_sampling.h"
#include "engine/forms/brush_parameters.h"

namespace tavelu::desktop {

namespace {

// Calls visit from left to right: "ui.font_size" gives ("ui", false), then ("font_size", true). An
// empty path still gives one visit, with an empty key and last set.
template <typename Visit>
void for_each_segment(std::string_view path, Visit&& visit) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = path.find('.', start);
    const bool last = dot == std::string_view::npos;
    visit(std::string(path.substr(start, last ? std::string_view::npos : dot - start)), last);
    if (last) return;
    start = dot + 1;
  }
}

// The pointer leads into the tree, so it holds only while the tree is unchanged.
const json::Value* section_of(const json::Value& tree, const char* name) {
  if (!tree.is_object()) return nullptr;
  const auto found = tree.find(name);
  return found == tree.end() ? nullptr : &*found;
}

bool section_changed(const json::Value& draft, const json::Value& built, const char* name) {
  const json::Value* a = section_of(draft, name);
  const json::Value* b = section_of(built, name);
  // With at least one side missing, comparing the pointers is enough: both null means unchanged,
  // one null means the section was added or removed.
  if (a == nullptr || b == nullptr) return a != b;
  return *a != *b;
}

}  // namespace

json::Value value_at_path(const json::Value& root, std::string_view path) {
  const json::Value* node = &root;
  bool missing = false;
  for_each_segment(path, [&](const std::string& key, bool) {
    // The walk cannot be stopped from inside the visitor, so the flag skips the remaining
    // segments.
    if (missing) return;
    if (!node->is_object()) {
      missing = true;
      return;
    }
    const auto found = node->find(key);
    if (found == node->end()) {
      missing = true;
      return;
    }
    node = &*found;
  });
  return missing ? json::Value(nullptr) : *node;
}

void set_at_path(json::Value& root, std::string_view path, json::Value value) {
  json::Value* node = &root;
  for_each_segment(path, [&](const std::string& key, bool last) {
    // This applies to the root too, and what the non-object held is lost: setting "a.b" where "a"
    // is 5 leaves "a" as an object with only "b".
    if (!node->is_object()) *node = json::Value::object();
    if (last) {
      (*node)[key] = std::move(value);
      return;
    }
    node = &(*node)[key];
  });
}

// Starts from the section's ordinary form and writes the editable members over it, so members not
// named here keep the form they had.
Result<json::Value, std::string> painting_preferences_to_json(const configuration::PaintingPreferences& preferences) {
  if (auto valid = configuration::validate_painting_defaults(preferences); !valid.ok()) return fail(valid.error());
  auto base = configuration::painting_preferences_to_value(preferences);
  if (!base.ok()) return fail(std::move(base).error());
  json::Value section = std::move(base).value();
  const engine::PresetParameters& fields = preferences.fields;
  std::string fault;
  const auto put = [&](const char* key, const auto& field) {
    auto written = engine::write_value(field);
    if (!written.ok()) {
      // Only the first failure is kept; the remaining fields are still written, and the whole
      // result is refused at the end.
      if (fault.empty()) fault = written.error().message();
      return;
    }
    section[key] = std::move(written).value();
  };
  // JSON has no number for NaN or infinity, so those become null.
  const auto finite = [](float number) {
    return std::isfinite(number) ? json::Value(static_cast<double>(number)) : json::Value(nullptr);
  };
  put("tip_shape", fields.tip_shape);
  section["tip_roundness"] = finite(fields.tip_roundness);
  section["tip_angle"] = finite(fields.tip_angle);
  put("tip_bitmap", fields.tip_bitmap);
  put("texture", fields.texture);
  // Stored as an unsigned integer, the kind for which ranged_setting_value keeps an edited number
  // whole.
  section["texture_scale"] = static_cast<std::uint64_t>(fields.texture_scale);
  section["texture_depth"] = finite(fields.texture_depth);
  put("variation", fields.variation);
  section["adaptive_stabilizer"] = fields.adaptive_stabilizer;
  put("pressure_curve", fields.pressure_curve);
  put("symmetry", fields.symmetry);
  section["symmetry_x"] = finite(fields.symmetry_x);
  section["symmetry_y"] = finite(fields.symmetry_y);
  if (!fault.empty()) return fail(std::move(fault));
  return section;
}

std::optional<json::Value> settings_tree(const configuration::Settings& settings, std::string& error) {
  auto tree = configuration::settings_to_value(settings);
  if (!tree.ok()) {
    error = tree.error();
    return std::nullopt;
  }
  auto painting = painting_preferences_to_json(settings.painting);
  if (!painting.ok()) {
    error = painting.error();
    return std::nullopt;
  }
  json::Value draft = std::move(tree).value();
  draft["painting"] = std::move(painting).value();
  return draft;
}

// The control height must grow before the title and toolbar heights, which are derived from it.
// With font size 20 and control height 24, controls become 28, tabs at least 30, and title and
// toolbar at least 34.
void normalise_ui_sizes(configuration::Appearance& a) {
  a.control_height = std::max(a.control_height, a.font_size + 8);
  a.tab_height = std::max(a.tab_height, a.font_size + 10);
  a.title_height = std::max(a.title_height, a.control_height + 6);
  a.toolbar_height = std::max(a.toolbar_height, a.control_height + 6);
  a.section_spacing = std::max(a.section_spacing, a.item_spacing);
}

// Font size and title height are left alone, and nothing is normalised here. The compact control
// height of 24 holds a font size up to 16 under normalise_ui_sizes (16 + 8), the comfortable 26 up
// to 18.
void set_ui_density(configuration::Appearance& a, bool compact) {
  a.item_spacing = 4;
  a.section_spacing = compact ? 8 : 12;
  a.panel_padding = compact ? 6 : 8;
  a.outer_padding = compact ? 4 : 6;
  a.control_height = compact ? 24 : 26;
  a.toolbar_height = compact ? 32 : 34;
  a.tab_height = compact ? 28 : 30;
}

// No message comes back both when the changes were applied and when a check refused them; in the
// second case `working` is as it was.
std::optional<std::string> apply_draft_sections(configuration::Settings& working, const json::Value& draft,
                                                const json::Value& built) {
  const std::string invalid = tr_key("Invalid Setting Value");
  configuration::Settings next = working;
  const auto read = [&](const char* name) -> const json::Value& {
    // Static because the lambda returns a reference, which must outlive the call. A section
    // removed from the draft is read as this null.
    static const json::Value null_value;
    const json::Value* section = section_of(draft, name);
    return section != nullptr ? *section : null_value;
  };
  if (section_changed(draft, built, "ui")) {
    auto ui = configuration::appearance_from_value(read("ui"));
    if (!ui.ok()) return invalid;
    next.ui = std::move(ui).value();
    // Must come before the check, so that the check sees the grown sizes, which are also the ones
    // stored.
    normalise_ui_sizes(next.ui);
    if (!configuration::validate_appearance(next.ui).ok()) return std::nullopt;
  }
  if (section_changed(draft, built, "painting")) {
    auto painting = configuration::painting_preferences_from_value(read("painting"));
    if (!painting.ok()) return invalid;
    if (!configuration::validate_painting_defaults(*painting).ok()) return std::nullopt;
    next.painting = std::move(painting).value();
  }
  if (section_changed(draft, built, "selection")) {
    auto selection = configuration::selection_sampling_from_value(read("selection"));
    if (!selection.ok()) return invalid;
    next.selection = std::move(selection).value();
  }
  if (section_changed(draft, built, "movement")) {
    auto movement = configuration::movement_preferences_from_value(read("movement"));
    if (!movement.ok()) return invalid;
    next.movement = std::move(movement).value();
  }
  if (section_changed(draft, built, "new_canvas")) {
    auto canvas = configuration::new_canvas_preferences_from_value(read("new_canvas"));
    if (!canvas.ok()) return invalid;
    next.new_canvas = std::move(canvas).value();
  }
  // Reached only when every changed section was read and no check refused, so a late failure
  // cannot leave `working` half updated.
  working = std::move(next);
  return std::nullopt;
}

}  // namespace tavelu::desktop
