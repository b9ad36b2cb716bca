#pragma once
// The node picker without drawing: which node types it lists for a search
// text, and the node a pick adds (the lowest free id, a place on a grid four
// columns wide, the descriptor's defaults and the schema defaults).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/workflows/node_descriptors.h"
#include "common/json/json.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "i18n/language.h"
#include "ui/node_graph/graph.h"

namespace tavelu::desktop {

// A node type's title as the interface shows it in `language` (the current
// one without it): a node running an action is named as the action is
// wherever it is shown ("Dock Bottom: Brush" with both parts translated);
// any other through its plugin's catalogue.
std::string workflow_node_title(const plugins::NodeTypeDescriptor& descriptor, i18n::Language language);
std::string workflow_node_title(const plugins::NodeTypeDescriptor& descriptor);

// The text an entry is found by: its title as the four languages show it,
// its id and its owner, separated by blanks.
std::string picker_search_text(const plugins::NodeTypeDescriptor& descriptor);

// The workflow node types, in id order, whose search text holds `filter`
// in any letter case (an empty filter lists them all).
std::vector<const plugins::NodeTypeDescriptor*> picker_entries(const application::NodeDescriptorMap& catalogue,
                                                               std::string_view filter);

// The smallest id no node of the editor has.
std::uint32_t next_free_workflow_node_id(const WorkflowNodeModel& model);
// x = 420 × (id mod 4), y = 280 × (id div 4).
ImVec2 picked_node_position(std::uint32_t id);
// The descriptor's defaults, then the default of each property of its
// parameters schema that has a "default" or is required and has no value.
json::Value picked_node_parameters(const plugins::NodeTypeDescriptor& descriptor);

// Adds a node of the descriptor's type and asks for a fit; nothing at the
// node limit. The new node's index.
std::optional<ui::node_graph::NodeIndex> add_picked_node(WorkflowEditorState& state,
                                                         const application::NodeDescriptorMap& catalogue,
                                                         const plugins::NodeTypeDescriptor& descriptor);

}  // namespace tavelu::desktop
