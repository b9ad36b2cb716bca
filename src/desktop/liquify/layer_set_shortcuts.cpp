/*
 * Extends a list of target layer ids by whole groups or link sets, and draws the two buttons for
 * it. The rules work on plain id lists: touches and misses decide what is offered, and
 * append_missing does the adding without repeating an id. show_layer_set_shortcuts ties them
 * together and reports whether the list changed in this frame.
 */
#include "desktop/liquify/layer_set_shortcuts.h"

#include <algorithm>

#include <imgui.h>

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "engine/document/document.h"
#include "engine/document/layer_links.h"
#include "engine/edits/layer_selection.h"
#include "i18n/tr.h"

namespace tavelu::desktop::layer_sets {
namespace {

bool listed(std::span<const std::uint64_t> ids, std::uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool touches(std::span<const std::uint64_t> set, std::span<const std::uint64_t> targets) {
  return std::any_of(set.begin(), set.end(), [&](std::uint64_t id) { return listed(targets, id); });
}

// True when at least one id of the set is absent from the targets; an empty set misses nothing.
bool misses(std::span<const std::uint64_t> set, std::span<const std::uint64_t> targets) {
  return std::any_of(set.begin(), set.end(), [&](std::uint64_t id) { return !listed(targets, id); });
}

void group_menu(const App& app, std::vector<std::uint64_t>& targets, bool& changed) {
  const engine::Document& document = app.session().document;
  if (ImGui::Button(i18n::tr("Add Group"))) ImGui::OpenPopup("##layer-set-groups");
  // With a font size of 14 the list is 280 wide, but in a work area 300 wide the cap of 0.8 makes
  // it 240.
  const float width = std::min(20 * app.settings.ui.font_size, 0.8f * ImGui::GetMainViewport()->WorkSize.x);
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(width, FLT_MAX));
  if (!ImGui::BeginPopup("##layer-set-groups")) return;
  // Built anew in each frame the popup is open, so the enabled flags follow the current targets.
  const std::vector<GroupEntry> groups = group_entries(document, targets);
  const float row = ImGui::GetTextLineHeightWithSpacing();
  // No groups still gives one row of height, and 12 groups give 8 rows with the rest reached by
  // scrolling.
  const float rows = static_cast<float>(std::clamp<std::size_t>(groups.size(), 1, 8));
  ImGui::BeginChild("##layer-set-group-list", ImVec2(width, rows * row), false);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Two groups with the same name and layer count have equal labels; the index keeps their ImGui
    // ids apart.
    ImGui::PushID(static_cast<int>(i));
    const ImGuiSelectableFlags flags = groups[i].enabled ? ImGuiSelectableFlags_None : ImGuiSelectableFlags_Disabled;
    if (ImGui::Selectable(groups[i].label.c_str(), false, flags)) {
      // The entries own their ids, so growing the targets here does not disturb the rest of the
      // loop.
      changed |= append_missing(targets, groups[i].layer_ids);
      ImGui::CloseCurrentPopup();
    }
    ImGui::PopID();
  }
  // ImGui wants EndChild whatever BeginChild returned, whereas EndPopup belongs only to a
  // BeginPopup that returned true.
  ImGui::EndChild();
  ImGui::EndPopup();
}

}  // namespace

std::vector<GroupEntry> group_entries(const engine::Document& document, std::span<const std::uint64_t> targets) {
  std::vector<GroupEntry> entries;
  if (!document.layers.groups) return entries;
  for (const engine::Group& group : document.layers.groups->groups) {
    auto layers = engine::collect_group_layer_ids(document, group.id);
    // A group whose layers cannot be collected, or that has none, is left out of the list instead
    // of shown disabled.
    if (!layers.ok() || layers->empty()) continue;
    GroupEntry entry;
    entry.label = group.name + "  \u00b7  " + std::to_string(layers->size());
    entry.enabled = misses(*layers, targets);
    // Moved last, because the label and the enabled flag above still read the ids.
    entry.layer_ids = std::move(layers).value();
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Each id is checked against the growing list, so duplicates within ids are dropped too: targets 3
// with ids 5, 3, 5 become 3, 5. The ids must not be a view of targets itself, since push_back may
// move its storage.
bool append_missing(std::vector<std::uint64_t>& targets, std::span<const std::uint64_t> ids) {
  bool appended = false;
  for (const std::uint64_t id : ids) {
    if (listed(targets, id)) continue;
    targets.push_back(id);
    appended = true;
  }
  return appended;
}

// Both conditions must hold for the same set; a touched set that is complete and an untouched one
// that is not do not count together.
bool linked_layers_addable(const engine::Document& document, std::span<const std::uint64_t> targets) {
  for (const std::vector<std::uint64_t>& set : engine::collect_layer_link_sets(document.layers.records))
    if (touches(set, targets) && misses(set, targets)) return true;
  return false;
}

bool add_linked_layers(const engine::Document& document, std::vector<std::uint64_t>& targets) {
  // The sets the list touches before anything is added.
  std::vector<std::vector<std::uint64_t>> touched;
  // Choosing the sets first keeps one call from spreading: with sets 1, 2 and 2, 3 and the target
  // 1, only layer 2 is added, although it would then touch the second set.
  for (std::vector<std::uint64_t>& set : engine::collect_layer_link_sets(document.layers.records))
    if (touches(set, targets)) touched.push_back(std::move(set));
  bool changed = false;
  // The compound assignment does not short-circuit, so later sets are still appended after changed
  // is true.
  for (const std::vector<std::uint64_t>& set : touched) changed |= append_missing(targets, set);
  return changed;
}

bool has_groups(const engine::Document& document) {
  return document.layers.groups && !document.layers.groups->groups.empty();
}

bool has_links(const engine::Document& document) {
  return std::any_of(document.layers.records.begin(), document.layers.records.end(),
                     [](const engine::LayerRecord& record) { return record.links.has_value(); });
}

bool show_layer_set_shortcuts(const App& app, std::vector<std::uint64_t>& targets) {
  const engine::Document& document = app.session().document;
  bool changed = false;
  ImGui::PushID("layer-set-shortcuts");
  const bool groups = has_groups(document);
  if (groups) group_menu(app, targets, changed);
  if (has_links(document)) {
    if (groups) ImGui::SameLine();
    // Disabled when a click would add nothing; ImGui then reports no press, so the list stays as
    // it is.
    ImGui::BeginDisabled(!linked_layers_addable(document, targets));
    if (ImGui::Button(i18n::tr("Add Linked Layers"))) changed |= add_linked_layers(document, targets);
    ImGui::EndDisabled();
  }
  ImGui::PopID();
  return changed;
}

}  // namespace tavelu::desktop::layer_sets
