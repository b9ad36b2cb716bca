/*
 * Builds the JSON notes that describe a transform for the replay journal. Fresh transforms are
 * described from their plan and repeats from the stored recipe, with the source bounds passed in.
 * Plain and owner forms share the matrix, bounds and method keys, and the result is wrapped under
 * one "transform" key.
 */
#include "application/transform/transform_annotation.h"

#include "application/transform/transform_request.h"

namespace tavelu::application {
namespace {

json::Value wrapped(json::Value transform) { return json::Value{{"transform", std::move(transform)}}; }

json::Value pivot_value(const engine::CanvasPoint& pivot) {
  return json::Value::array({finite_or_null(pivot.x), finite_or_null(pivot.y)});
}

json::Value row_value(const std::array<double, 3>& row) {
  return json::Value::array({finite_or_null(row[0]), finite_or_null(row[1]), finite_or_null(row[2])});
}

// Compared exactly: 0, 0, 1 divides by 1 and can be left out, but 0, 0, 2 is written even though
// it still maps affinely.
bool affine_row(const std::array<double, 3>& row) { return row[0] == 0 && row[1] == 0 && row[2] == 1; }

// Used for fresh and repeated owner transforms alike, so both carry the same keys for the same
// scope.
void add_owner_keys(json::Value& out, const engine::OwnerScope& scope) {
  out["target"] = owner_target_name(scope);
  out["owner_scope"] = owner_scope_to_value(scope);
  out["layer_ids"] = ids_to_value(engine::scope_raster_ids(scope));
  out["mask_ids"] = ids_to_value(engine::scope_mask_ids(scope));
}

}  // namespace

json::Value movement_target_name(engine::MovementTarget target) {
  // The enumerator's value is the index into the name table, so the two must keep the same order.
  return std::string(engine::movement_target_names[static_cast<std::size_t>(target)]);
}

json::Value plain_transform_annotation(const engine::ClassicTransformPlan& plan) {
  const engine::ProjectiveMatrix m = plan.matrix();
  json::Value out{{"target", movement_target_name(plan.target)},
                  {"matrix", affine_entries_to_value(engine::affine_part(m))},
                  {"pivot", pivot_value(plan.pivot)},
                  {"source_bounds", bounds_to_value(plan.bounds)},
                  {"method", resample_method_to_value(static_cast<engine::ResampleMethod>(plan.params.sampling))}};
  // A reader has to take a missing "denominator" as 0, 0, 1.
  if (!affine_row(plan.row)) out["denominator"] = row_value(plan.row);
  return wrapped(std::move(out));
}

json::Value owner_transform_annotation(const engine::OwnerTransformPlan& plan) {
  json::Value out{{"matrix", affine_entries_to_value(plan.matrix)},
                  {"pivot", pivot_value(plan.pivot)},
                  {"source_bounds", bounds_to_value(plan.source_bounds)},
                  {"method", resample_method_to_value(plan.method)}};
  add_owner_keys(out, plan.scope);
  return wrapped(std::move(out));
}

// Has no pivot, unlike a fresh transform's annotation, because the matrix comes ready-made from
// the recipe; "duplicate" is written even when false.
json::Value plain_repeat_annotation(const engine::StoredTransform& recipe, engine::MovementTarget target,
                                    const engine::SourceBounds& bounds, bool duplicate) {
  json::Value out{{"target", movement_target_name(target)},
                  {"matrix", affine_entries_to_value(recipe.matrix)},
                  {"source_bounds", bounds_to_value(bounds)},
                  {"method", resample_method_to_value(recipe.method)},
                  {"duplicate", duplicate}};
  if (!affine_row(recipe.denominator)) out["denominator"] = row_value(recipe.denominator);
  return wrapped(std::move(out));
}

json::Value owner_repeat_annotation(const engine::StoredTransform& recipe, const engine::SourceBounds& bounds) {
  json::Value out{{"matrix", affine_entries_to_value(recipe.matrix)},
                  {"source_bounds", bounds_to_value(bounds)},
                  {"method", resample_method_to_value(recipe.method)},
                  {"duplicate", false}};
  // A recipe without owners leaves out the target, scope and id keys and still gives a valid
  // annotation.
  if (recipe.owners) add_owner_keys(out, *recipe.owners);
  return wrapped(std::move(out));
}

}  // namespace tavelu::application
