#pragma once
// The transform annotation the transform actions leave for the replay
// journal's entry: {"transform": {...}} with what was transformed and how.

#include "common/json/json.h"
#include "engine/document/stored_transform.h"
#include "engine/transform/classic_transform.h"
#include "engine/transform/owner_affine.h"

namespace tavelu::application {

json::Value plain_transform_annotation(const engine::ClassicTransformPlan& plan);
json::Value owner_transform_annotation(const engine::OwnerTransformPlan& plan);
// A repeat: the stored recipe over the source rectangle found now.
json::Value plain_repeat_annotation(const engine::StoredTransform& recipe, engine::MovementTarget target,
                                    const engine::SourceBounds& bounds, bool duplicate);
json::Value owner_repeat_annotation(const engine::StoredTransform& recipe, const engine::SourceBounds& bounds);

json::Value movement_target_name(engine::MovementTarget target);

}  // namespace tavelu::application
