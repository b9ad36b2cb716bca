#pragma once
// What every transform handler shares: reading a transform request from its
// arguments (the planner calls the same reader), the painting library's
// kernels as the session reaches them, the movement target in force, the
// transform error and the transform annotation of the replay journal.

#include <memory>
#include <optional>
#include <string>

#include "application/session/painting_session.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/transform/owner_affine.h"
#include "engine/transform/owner_scope.h"
#include "engine/transform/painting_kernels.h"
#include "plugins/plugin_library.h"

namespace tavelu::application {

// layer_ids (one to sixteen unique ids, a whole-layer target, no mask_id),
// mask_id (a stable id with an omitted or auto target), and no quad with
// either; only for an argument object. Code "invalid_arguments".
Status read_owner_target_arguments(const json::Value& arguments);

// The request: layer_ids and mask_id beside the fourteen parameter keys;
// any other key is refused.
Result<engine::TransformRequest> parse_transform_target(const json::Value& arguments);

// Code "transform".
ActionError transform_error(std::string message);

// The loaded painting library's tables, held for as long as this lives.
struct PaintingKernelsHold {
  std::shared_ptr<const plugins::PluginLibrary> library;
  engine::PaintingKernels kernels;
};
PaintingKernelsHold painting_kernels(const PaintingSession& session);

// The movement options' target.
engine::MovementTarget default_movement_target(const PaintingSession& session);

bool contact_idle(const PaintingSession& session);

// The annotation slot is filled only for the action the journal takes an
// entry of, not for one nested inside another.
bool journal_takes_annotation(const PaintingSession& session);

// Writers shared by results and annotations.
json::Value finite_or_null(double value);
json::Value ids_to_value(std::span<const std::uint64_t> ids);
json::Value bounds_to_value(const engine::SourceBounds& bounds);
json::Value resample_method_to_value(engine::ResampleMethod method);
json::Value affine_entries_to_value(const engine::AffineEntries& entries);
json::Value owner_scope_to_value(const engine::OwnerScope& scope);
// "layers" when the scope holds rasters, else "raster_mask".
json::Value owner_target_name(const engine::OwnerScope& scope);

}  // namespace tavelu::application
