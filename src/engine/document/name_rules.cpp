/*
 * Validates names and node type identifiers and builds the texts shown and searched for layers.
 * The item rule builds on the layer rule, and search starts from the display name, so a change to
 * either base carries over.
 */
#include "engine/document/name_rules.h"

#include <cstdio>
#include <string>

#include "common/unicode_text.h"

namespace tavelu::engine {

bool is_valid_layer_name(std::string_view name) {
  return name.size() <= kMaxNameBytes && !has_control_code_point(name);
}

bool is_valid_item_name(std::string_view name) { return is_valid_layer_name(name) && !is_blank_text(name); }

bool is_valid_node_type(std::string_view node_type) {
  if (node_type.empty() || node_type.size() > kMaxNodeTypeBytes) return false;
  // The loop advances by the length of each decoded code point, so multi-byte characters are
  // tested whole rather than byte by byte.
  for (std::size_t i = 0; i < node_type.size();) {
    std::uint32_t code_point = 0;
    i += decode_utf8_at(node_type, i, code_point);
    if (is_control_code_point(code_point) || is_unicode_white_space(code_point)) return false;
  }
  return true;
}

std::string layer_display_name(std::string_view name, uint64_t index) {
  if (!name.empty()) return std::string(name);
  // Large enough for any index: 6 characters of text, at most 20 digits and the terminator make
  // 27.
  char text[32];
  std::snprintf(text, sizeof text, "Layer %02llu", static_cast<unsigned long long>(index + 1));
  return text;
}

std::vector<std::string> layer_search_names(std::string_view name, uint64_t index) {
  std::vector<std::string> names{layer_display_name(name, index)};
  // Index 2 gives "Layer 03" and "Layer 3"; from index 9, shown as "Layer 10", there is no padding
  // and one text is enough.
  if (name.empty() && index + 1 < 10) names.push_back("Layer " + std::to_string(index + 1));
  return names;
}

}  // namespace tavelu::engine
