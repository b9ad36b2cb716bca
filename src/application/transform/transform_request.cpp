/*
 * Reads transform requests and supplies the helpers the transform code shares. Parsing first
 * checks the owner arguments as a group, then splits them from the geometry, which the engine's
 * own reader takes. Other helpers look up the painting library's kernels, answer questions about
 * the session's state, and turn engine values into JSON.
 */
#include "application/transform/transform_request.h"

#include <cmath>

#include "application/session/canvas_state_sources.h"
#include "common/action_error_json.h"
#include "common/arguments.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/transform_parameters.h"

namespace tavelu::application {
namespace {

constexpr std::string_view painting_plugin_id = "painting";

// An absent key passes, since the default target is acceptable; a value that is not a string fails
// like an unknown name.
bool string_member_in(const json::Value& arguments, std::string_view key, std::initializer_list<std::string_view> allowed) {
  const auto found = arguments.find(key);
  if (found == arguments.end()) return true;
  if (!found->is_string()) return false;
  const std::string& text = found->get_ref<const std::string&>();
  for (std::string_view name : allowed)
    if (text == name) return true;
  return false;
}

// A whole number from 1 to 4294967295.
std::optional<std::uint64_t> stable_id(const json::Value& value) {
  const std::optional<std::uint32_t> id = json_value_as_u32(value);
  if (!id || *id == 0) return std::nullopt;
  return *id;
}

}  // namespace

// Checks how the owner arguments combine and stores nothing. For example, layer_ids with target
// "layer" passes, but with "selection_mask" or alongside a mask_id it is refused.
Status read_owner_target_arguments(const json::Value& arguments) {
  // A value that is not an object passes here and is left for the parameter reader in
  // parse_transform_target to judge.
  if (!arguments.is_object()) return {};
  const bool layers = arguments.contains("layer_ids");
  const bool mask = arguments.contains("mask_id");
  if (layers) {
    auto ids = read_layer_ids_argument(arguments["layer_ids"], "invalid_arguments");
    if (!ids.ok()) return fail(std::move(ids).error());
    if (mask || !string_member_in(arguments, "target", {"auto", "layer"}))
      return fail(invalid_arguments_error("layer_ids requires a whole-layer target and cannot be combined with mask_id"));
  }
  if (mask && (!stable_id(arguments["mask_id"]) || !string_member_in(arguments, "target", {"auto"})))
    return fail(invalid_arguments_error("mask_id requires a positive stable mask ID and an omitted or auto target"));
  // Owner transforms are affine, so a four-corner quad cannot be combined with either kind of
  // owner.
  if ((layers || mask) && arguments.contains("quad")) return fail(invalid_arguments_error(engine::kOwnerAffineOnly));
  return {};
}

Result<engine::TransformRequest> parse_transform_target(const json::Value& arguments) {
  TAVELU_TRY(read_owner_target_arguments(arguments));
  engine::TransformRequest request;
  // Works on a copy, because the owner keys are erased below and the caller's arguments must stay
  // whole.
  json::Value parameters = arguments;
  if (arguments.is_object()) {
    if (const auto ids = arguments.find("layer_ids"); ids != arguments.end()) {
      auto read = read_layer_ids_argument(*ids, "invalid_arguments");
      if (!read.ok()) return fail(std::move(read).error());
      request.layer_ids = std::move(read).value();
    }
    // The check at the top has already refused an invalid mask_id, so stable_id gives a value
    // here.
    if (const auto id = arguments.find("mask_id"); id != arguments.end()) request.mask_id = stable_id(*id);
    // The owner keys are now in the request; removing them leaves the engine's reader with the
    // transform's own parameters.
    parameters.erase("layer_ids");
    parameters.erase("mask_id");
  }
  auto read = engine::read_value<engine::TransformParameters>(parameters);
  if (!read.ok()) return fail(action_error_from_json_error(std::move(read).error()));
  request.parameters = std::move(read).value();
  return request;
}

ActionError transform_error(std::string message) { return make_action_error("transform", std::move(message)); }

// Collects whichever kernel tables the library offers. A missing registry, plugin or library gives
// an empty hold and no error, so it is the engine calls that refuse the work. The kernels point
// into the library's tables and must not be used without the hold.
PaintingKernelsHold painting_kernels(const PaintingSession& session) {
  PaintingKernelsHold hold;
  std::shared_ptr<NativePlugin> plugin =
      session.registry != nullptr ? session.registry->find_loaded_plugin(painting_plugin_id) : nullptr;
  if (plugin != nullptr) hold.library = plugin->bound_library();
  if (hold.library == nullptr) return hold;
  const plugins::PluginTables& tables = hold.library->tables();
  // Set even when some tables are absent, so "loaded" does not promise that a given kernel is
  // there.
  hold.kernels.loaded = true;
  if (tables.affine) hold.kernels.affine = &*tables.affine;
  if (tables.projective) hold.kernels.projective = &*tables.projective;
  if (tables.a8_affine) hold.kernels.a8_affine = &*tables.a8_affine;
  if (tables.selection) hold.kernels.selection = &*tables.selection;
  return hold;
}

engine::MovementTarget default_movement_target(const PaintingSession& session) {
  return current_movement_options(session).target;
}

bool contact_idle(const PaintingSession& session) { return session.contact.idle(); }

// Depths 0 and 1 take an annotation; an action run inside another, at depth 2 or more, does not.
bool journal_takes_annotation(const PaintingSession& session) { return session.execution_depth <= 1; }

// JSON has no NaN or infinity, so such values are written as null.
json::Value finite_or_null(double value) { return std::isfinite(value) ? json::Value(value) : json::Value(nullptr); }

json::Value ids_to_value(std::span<const std::uint64_t> ids) {
  json::Value out = json::Value::array();
  for (const std::uint64_t id : ids) out.push_back(id);
  return out;
}

json::Value bounds_to_value(const engine::SourceBounds& bounds) {
  return json::Value::array({bounds.x0, bounds.y0, bounds.x1, bounds.y1});
}

json::Value resample_method_to_value(engine::ResampleMethod method) {
  // Anything other than kNearest is named "bilinear", so a new method needs a case here.
  return method == engine::ResampleMethod::kNearest ? "nearest" : "bilinear";
}

json::Value affine_entries_to_value(const engine::AffineEntries& entries) {
  json::Value out = json::Value::array();
  for (const double entry : entries) out.push_back(finite_or_null(entry));
  return out;
}

json::Value owner_scope_to_value(const engine::OwnerScope& scope) {
  auto written = engine::write_value(scope);
  // A scope that cannot be written becomes null, so one failed field does not fail the whole
  // report.
  return written.ok() ? std::move(written).value() : json::Value(nullptr);
}

json::Value owner_target_name(const engine::OwnerScope& scope) {
  // One layer is enough for "layers", even when the scope holds masks as well.
  return scope.layer_count > 0 ? "layers" : "raster_mask";
}

}  // namespace tavelu::application
