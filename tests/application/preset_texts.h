#pragma once
// Preset libraries and bundles as hand-written JSON text, for the tests that
// feed settings.json and bundle files to the preset operations.

#include <string>
#include <vector>

namespace tavelu::application::testing {

// The twelve members every stored preset's parameters hold.
inline constexpr const char* required_parameters =
    R"({"radius":6,"opacity":1,"hardness":0.85,"stabilizer":0.35,"pressure_size":true,"pressure_opacity":false,)"
    R"("pressure_gamma":1,"minimum_radius":0.08,"spacing":0.11,"minimum_opacity":0,"flow":1,"opacity_mode":"dab"})";

// Presets of the built-in brush named "P" and their id.
inline std::string preset_items(const std::vector<int>& ids) {
  std::string items;
  for (int id : ids) {
    if (!items.empty()) items += ",";
    items += R"({"id":)" + std::to_string(id) + R"(,"name":"P)" + std::to_string(id) +
             R"(","owner":"painting","tool_id":"brush","parameters":)" + required_parameters + "}";
  }
  return "[" + items + "]";
}

inline std::vector<int> id_range(int first, int count) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(first + i);
  return ids;
}

// settings.json holding a library of these (sorted) ids.
inline std::string settings_with(const std::vector<int>& ids, int next_id) {
  return R"({"brush_presets":{"version":1,"next_id":)" + std::to_string(next_id) + R"(,"items":)" +
         preset_items(ids) + "}}";
}

// A compact bundle of these ids, in this order.
inline std::string bundle_with(const std::vector<int>& ids) {
  return R"({"format":"tavelu.brush-presets","version":1,"items":)" + preset_items(ids) + "}";
}

}  // namespace tavelu::application::testing
