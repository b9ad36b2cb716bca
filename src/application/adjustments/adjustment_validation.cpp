/*
 * Checks a document's adjustments against the node type registry and remembers the last success.
 * The cached entry point first compares its copies with the present adjustments and registry
 * entries; a match skips the check. Otherwise the full check runs, and the cache is replaced once
 * it has succeeded.
 */
#include "application/adjustments/adjustment_validation.h"

#include <utility>

#include "application/adjustments/adjustment_node_types.h"
#include "application/adjustments/adjustment_parameters.h"
#include "application/session/session_registry.h"
#include "common/schema_validation.h"
#include "engine/document/document.h"
#include "engine/groups/group_validation.h"

namespace tavelu::application {
namespace {

// Returns a reference either into the document or to a shared empty list, so a document without
// groups passes as one with no adjustments.
const std::vector<engine::Adjustment>& adjustments_of(const engine::Document& document) {
  static const std::vector<engine::Adjustment> none;
  return document.layers.groups ? document.layers.groups->adjustments : none;
}

bool same_entry(const plugins::RegisteredNodeType& kept, const plugins::RegisteredNodeType* current) {
  return current != nullptr && kept.owner == current->owner && kept.definition == current->definition;
}

// Both halves are needed: the adjustments may be equal while a node type was removed or registered
// anew under the same id. A cache without node types, from a document with no adjustments, also
// holds for a null registry.
bool cache_holds(const AdjustmentValidationCache& cache, const SessionRegistry* registry,
                 const std::vector<engine::Adjustment>& adjustments) {
  if (cache.adjustments != adjustments) return false;
  for (const auto& [id, entry] : cache.node_types)
    if (registry == nullptr || !same_entry(entry, registry->find_node_type(id))) return false;
  return true;
}

}  // namespace

// Stops at the first failure. The adjustment's own fields are checked before its values are
// written as JSON for the schema check.
Status validate_adjustment_parameters(const SessionRegistry* registry, const engine::Document& document) {
  for (const engine::Adjustment& adjustment : adjustments_of(document)) {
    if (auto valid = engine::validate_adjustment(adjustment); !valid.ok())
      return fail(make_action_error("adjustment", std::move(valid).error()));
    auto resolved = resolve_adjustment_node_type(registry, adjustment.body.node_type);
    if (!resolved.ok()) return fail(std::move(resolved).error());
    auto fits = validate_json_value(resolved->descriptor.parameters_schema,
                                    adjustment_parameters_json(adjustment_effect_of(adjustment.body)), "args");
    if (!fits.ok()) return fail(invalid_arguments_error(std::move(fits).error()));
  }
  return {};
}

Result<bool> validate_adjustments_cached(std::optional<AdjustmentValidationCache>& cache,
                                         const SessionRegistry* registry, const engine::Document& document) {
  const std::vector<engine::Adjustment>& adjustments = adjustments_of(document);
  if (cache && cache_holds(*cache, registry, adjustments)) return true;
  TAVELU_TRY(validate_adjustment_parameters(registry, document));
  // Built aside and moved into place at the end, so `cache` is not left half filled. It holds
  // copies because the comparison on the next call needs the old values after the document or
  // registry has changed.
  AdjustmentValidationCache rebuilt;
  for (const engine::Adjustment& adjustment : adjustments) {
    // Layers sharing a node type need one entry: three layers of the same type lead to a single
    // lookup.
    if (rebuilt.node_types.contains(adjustment.body.node_type)) continue;
    // The check above resolved every node type.
    if (const plugins::RegisteredNodeType* entry = registry->find_node_type(adjustment.body.node_type))
      rebuilt.node_types.emplace(adjustment.body.node_type, *entry);
  }
  rebuilt.adjustments = adjustments;
  cache = std::move(rebuilt);
  return false;
}

}  // namespace tavelu::application
