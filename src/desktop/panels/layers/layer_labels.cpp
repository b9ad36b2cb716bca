/*
 * Builds the text that stands for a layer or a new group wherever one is shown. layer_row_label
 * gives the plain name, and both layer_display_label and painting_layer_line start from it.
 * layer_display_label then scans the layer list and the group tree on each call, so its cost grows
 * with the document.
 */
#include "desktop/panels/layers/layer_labels.h"

#include <algorithm>

#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

std::string layer_display_label(const engine::Document& document, std::uint64_t position) {
  const auto& records = document.layers.records;
  engine::detail::require(position < records.size(), "layer label of a position outside the layer list");
  const engine::LayerRecord& layer = records[position];
  // Names are told apart as stored; only the shown text is translated.
  const std::string base = engine::layer_display_name(layer.name, position);
  std::string label = layer_row_label(layer.name, position);
  // One clash is enough, so the id is added once. An unnamed layer also clashes with a layer whose
  // given name equals its default text.
  for (std::uint64_t other = 0; other < records.size(); ++other) {
    if (other == position || engine::layer_display_name(records[other].name, other) != base) continue;
    label += "  #" + std::to_string(layer.id);
    break;
  }
  if (!document.layers.groups) return label;
  const engine::GroupItem item{layer.id, engine::GroupItemKind::kLayer};
  for (const engine::Group& group : document.layers.groups->groups) {
    if (std::find(group.children.begin(), group.children.end(), item) != group.children.end())
      return group.name + " / " + label;
  }
  return label;
}

std::string layer_row_label(std::string_view name, std::uint64_t position) {
  if (!name.empty()) return std::string(name);
  return i18n::translate_string(engine::layer_display_name(name, position));
}

std::string painting_layer_line(const engine::Document& document) {
  std::string line = std::string(i18n::tr("Painting Layer").c_str()) + ": ";
  const std::uint64_t active = document.layers.active;
  // An active index outside the list leaves the line ending after ": " instead of failing.
  if (active < document.layers.records.size()) line += layer_row_label(document.layers.records[active].name, active);
  return line;
}

std::string new_group_name(const engine::Document& document) {
  // The id is only read here, so repeated calls give the same name until a group takes that id.
  return i18n::translate_string(i18n::format_text(tr_key("Group {}"), {document.layers.next_group_id}));
}

}  // namespace tavelu::desktop
