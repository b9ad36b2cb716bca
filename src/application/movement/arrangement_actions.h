#pragma once
// layer.arrange and layer.arrange.plan: one plan (every layer's content box,
// the reference box and an offset per layer), reported as JSON and, when
// applied, carried out through owner movement as one undo step.

#include <cstdint>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/movement/arrangement_offsets.h"

namespace tavelu::application {

struct PaintingSession;

struct ArrangementArguments {
  std::vector<std::uint64_t> layer_ids;
  engine::ArrangementMode mode = engine::ArrangementMode::left;
  engine::ArrangementReference reference = engine::ArrangementReference::targets;
};

struct ArrangementTarget {
  std::uint64_t layer_id = 0;
  std::optional<std::uint64_t> mask_id;
  engine::SourceBounds bounds;
  engine::ArrangementOffset offset;
};

struct LayerArrangementPlan {
  std::vector<std::uint64_t> layer_ids;
  std::vector<std::uint64_t> linked_mask_ids;
  std::vector<ArrangementTarget> targets;
  engine::SourceBounds reference_bounds;
  engine::ArrangementMode mode = engine::ArrangementMode::left;
  engine::ArrangementReference reference = engine::ArrangementReference::targets;
  std::uint64_t revision = 0;
  std::uint64_t document_identity = 0;
  std::uint64_t staged_bytes = 0;
  bool changed = false;
  bool contact_active = false;
  bool can_apply = false;
};

Result<ArrangementArguments> read_arrangement_arguments(const json::Value& args);
// Planning's reader: the arguments read and dropped.
Status validate_arrangement_arguments(const json::Value& args);

// `apply`: refused during a contact or an open layer history group. Not
// const: the adjustment check goes through the session's cache.
Result<LayerArrangementPlan> prepare_layer_arrangement(PaintingSession& session, const json::Value& args,
                                                       bool apply);
json::Value layer_arrangement_plan_json(const LayerArrangementPlan& plan);

Result<json::Value> handle_arrange_layers(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
