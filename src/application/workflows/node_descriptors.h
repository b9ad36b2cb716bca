#pragma once
// Every node type a graph may hold, described from the registry as it is
// now: one per action ("action." and its id), one per public state
// ("state." and its id, the eight built-in ones first) and the node types
// plugins declare, which replace generated ones of the same id. Built on
// demand; nothing is cached between calls.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/graph/node.h"
#include "plugins/nodes/node_type_descriptor.h"

namespace tavelu::application {

class SessionRegistry;

using NodeDescriptorMap = std::map<std::string, plugins::NodeTypeDescriptor, std::less<>>;

// Node types that cannot be described are left out.
NodeDescriptorMap collect_node_descriptors(const SessionRegistry& registry);

// One object per descriptor, in the order given.
json::Value action_descriptors_to_value(std::span<const plugins::NodeTypeDescriptor* const> descriptors);
json::Value node_descriptor_to_value(const plugins::NodeTypeDescriptor& descriptor);

// A node's kind against an image node type: "node_domain" (no image
// binding), "node_binding" (another operation) or "invalid_arguments" (its
// parameters, the kind without its "kind" member, break the type's schema).
Status check_kind_fits_image_type(const plugins::NodeTypeDescriptor& type, const engine::NodeKind& kind);

// Each typed node of an image graph against its descriptor: "missing_node_type",
// or check_kind_fits_image_type's refusal. Untyped nodes pass.
Status check_image_node_type(const SessionRegistry& registry, std::span<const engine::Node> nodes);

}  // namespace tavelu::application
