#pragma once
// What each node of the Actual Composition page says: its pins, its title
// and a read-only body that states its role and parameters. Group and
// adjustment-layer facts come from the refresh, layer facts from the
// document as it is now.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/panels/nodes/composition/composition_state.h"

namespace tavelu::desktop::nodes {

// English catalog keys.
const char* composition_input_pin_label(const engine::NodeKind& kind, std::uint32_t input);
const char* composition_output_pin_label(const engine::NodeKind& kind);

std::string composition_node_title(const engine::Node& node, const std::map<std::uint32_t, CompositionEntry>& entries,
                                   const engine::Document& document);

struct CompositionBodyLine {
  std::string text;  // translated
  bool weak = false;
  bool operator==(const CompositionBodyLine&) const = default;
};

std::vector<CompositionBodyLine> composition_node_body(const engine::Node& node,
                                                       const std::map<std::uint32_t, CompositionEntry>& entries,
                                                       const engine::Document& document);

}  // namespace tavelu::desktop::nodes
