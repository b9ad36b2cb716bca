#pragma once
// What the adjustment actions and the painting session share about an
// adjustment layer's values: the parameters object of each effect family and
// how a patch is merged into it, checked against the node type's schema and
// read back as typed values; the scope arguments; how set-style arguments
// apply to an adjustment; default names; and the argument check planning
// runs for the nine adjustment operations. Nothing here changes a document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/graph/filter_kind.h"
#include "engine/groups/group_tree.h"

namespace tavelu::application {

class SessionRegistry;

// At most one of levels, HSL, curves and quantization; with one of them the
// filter fields are neutral (invert, 0), without any it is a filter effect.
struct AdjustmentEffectParameters {
  std::optional<engine::Levels> levels;
  std::optional<engine::Hsl> hsl;
  std::optional<engine::Curves> curves;
  std::optional<engine::Quantization> quantization;
  engine::FilterKind filter = engine::FilterKind::invert;
  float amount = 0.0f;

  bool operator==(const AdjustmentEffectParameters&) const = default;
};

AdjustmentEffectParameters adjustment_effect_of(const engine::AdjustmentBody& body);
void set_adjustment_effect(engine::AdjustmentBody& body, const AdjustmentEffectParameters& effect);

// The parameters object of one family.
json::Value adjustment_quantization_parameters(const engine::Quantization& quantization);
json::Value adjustment_hsl_parameters(const engine::Hsl& hsl);
json::Value adjustment_curves_parameters(const engine::Curves& curves);
json::Value adjustment_levels_parameters(const engine::Levels& levels);
// The amount as the shortest decimal that reads back as the same 32-bit float.
json::Value adjustment_filter_parameters(engine::FilterKind filter, float amount);
// The first family present (quantization, HSL, curves, levels), else the filter form.
json::Value adjustment_parameters_json(const AdjustmentEffectParameters& effect);

// Merges `patch` into `target` when both are objects: nested objects merge,
// any other value replaces; nothing is removed.
void merge_json_objects(json::Value& target, const json::Value& patch);

// The node type's defaults (or, for the same node type, the current values)
// with the patch merged in, checked against the type's schema and read as
// typed values of its kernel. `patch` is null when the action gave none.
Result<AdjustmentEffectParameters> build_adjustment_effect_parameters(const SessionRegistry* registry,
                                                                     std::string_view node_type,
                                                                     const engine::AdjustmentBody* current,
                                                                     const json::Value& patch);

// "adjustment_id", which the input schemas require.
std::uint64_t read_adjustment_id_argument(const json::Value& args);
// round(opacity × 255) clamped to a byte; 255 without "opacity".
std::uint8_t read_adjustment_opacity_argument(const json::Value& args);
// The target list of "scope" and "target_layer_ids"; without either, the
// current adjustment's (none for a new one). Code "adjustment".
Result<std::optional<std::vector<std::uint64_t>>> read_adjustment_targets(const json::Value& args,
                                                                          const engine::AdjustmentBody* current);
// The adjustment with the arguments of a set applied; absent keys keep its values.
Result<engine::AdjustmentBody> apply_adjustment_arguments(const SessionRegistry* registry,
                                                          const engine::AdjustmentBody& current,
                                                          const json::Value& args);
// {"scope", "target_layer_ids", "evaluation_order"}.
json::Value adjustment_scope_json(const engine::AdjustmentBody& body);
// Adds those three keys to an answer object.
void add_adjustment_scope(json::Value& answer, const engine::AdjustmentBody& body);
std::string default_adjustment_name(const AdjustmentEffectParameters& effect);

// Planning's check of the nine adjustment operations, after their input
// schema: scope, name, and the node type and parameters where given.
Status check_adjustment_action_arguments(const SessionRegistry* registry, Operation operation, const json::Value& args);

}  // namespace tavelu::application
