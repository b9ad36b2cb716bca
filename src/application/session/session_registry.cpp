#include "application/session/session_registry.h"

namespace tavelu::application {

void SessionRegistry::visit_states(const std::function<void(const plugins::StateDefinition&)>&) const {}

void SessionRegistry::visit_node_types(
    const std::function<void(std::string_view, const plugins::RegisteredNodeType&)>&) const {}

std::vector<std::string> SessionRegistry::loaded_plugin_ids() const { return {}; }

const plugins::RegisteredNodeType* SessionRegistry::find_node_type(std::string_view id) const {
  const plugins::RegisteredNodeType* found = nullptr;
  visit_node_types([&](std::string_view node_id, const plugins::RegisteredNodeType& node) {
    if (found == nullptr && node_id == id) found = &node;
  });
  return found;
}

}  // namespace tavelu::application
