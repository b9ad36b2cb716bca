#pragma once
// Small documents for the Layers panel's pure logic: layers with ids and
// names, an optional group tree, built by hand so each case shows its fault.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/document.h"

namespace tavelu::desktop::testing {

// `count` layers with ids 1..count (bottom first), unnamed, on a 64 × 64 canvas.
inline engine::Document layer_document(std::uint64_t count, std::uint64_t side = 64) {
  engine::Document document = engine::create_blank_document(side, side);
  document.layers.records.clear();
  document.layers.rasters.clear();
  for (std::uint64_t i = 0; i < count; ++i) {
    engine::LayerRecord record;
    record.id = i + 1;
    document.layers.records.push_back(record);
    document.layers.rasters.push_back(engine::Raster{std::vector<std::uint32_t>(side * side, 0), 0, 1, 255});
  }
  document.layers.next_layer_id = count + 1;
  document.layers.active = 0;
  document.layers.selected_ids.clear();
  return document;
}

inline engine::GroupItem layer_item(std::uint64_t id) { return {id, engine::GroupItemKind::kLayer}; }
inline engine::GroupItem group_item(std::uint64_t id) { return {id, engine::GroupItemKind::kGroup}; }
inline engine::GroupItem adjustment_item(std::uint64_t id) { return {id, engine::GroupItemKind::kAdjustment}; }

inline engine::Group group(std::uint64_t id, std::string name, std::vector<engine::GroupItem> children) {
  engine::Group made;
  made.id = id;
  made.name = std::move(name);
  made.children = std::move(children);
  return made;
}

}  // namespace tavelu::desktop::testing
