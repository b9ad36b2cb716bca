/*
 * Supplies the empty answers of a registry that does not override these lookups: the visitors are
 * never called and no plugin is listed.
 */
#include "application/session/session_registry.h"

namespace tavelu::application {

void SessionRegistry::visit_states(const std::function<void(const plugins::StateDefinition&)>&) const {}

void SessionRegistry::visit_node_types(
    const std::function<void(std::string_view, const plugins::RegisteredNodeType&)>&) const {}

std::vector<std::string> SessionRegistry::loaded_plugin_ids() const { return {}; }

}  // namespace tavelu::application
