#include "desktop/panels/layers/layer_labels.h"

#include <algorithm>

#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

std::string layer_display_label(const engine::Document& document, std::uint64_t position) {
  const auto& records = document.layers.records;
  engine::detail::require(position < records.size(), "layer label of a position outside the layer list");
  const engine::LayerRecord& layer = records[position];
  std::string label = engine::layer_display_name(layer.name, position);
  for (std::uint64_t other = 0; other < records.size(); ++other) {
    if (other == position || engine::layer_display_name(records[other].name, other) != label) continue;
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

}  // namespace tavelu::desktop
