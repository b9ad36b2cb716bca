#pragma once
// The check of every adjustment layer of a document against the registered
// node types, and the cached form the painting session runs on each pointer
// sample and step: reused while neither the adjustments nor the node types
// they use have changed.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/groups/group_tree.h"
#include "plugins/registry/registry.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::application {

class SessionRegistry;

// The last successful check: copies of the document's adjustments in tree
// order and of the node type entries they use.
struct AdjustmentValidationCache {
  std::vector<engine::Adjustment> adjustments;
  std::map<std::string, plugins::RegisteredNodeType, std::less<>> node_types;
};

// Each adjustment in tree order: its own fields (code "adjustment"), its node
// type, and its parameters object against the type's schema ("invalid_arguments").
Status validate_adjustment_parameters(const SessionRegistry* registry, const engine::Document& document);

// True when the cache was reused, false when the check ran and the cache was
// replaced; a failure leaves the cache as it was.
Result<bool> validate_adjustments_cached(std::optional<AdjustmentValidationCache>& cache,
                                         const SessionRegistry* registry, const engine::Document& document);

}  // namespace tavelu::application
