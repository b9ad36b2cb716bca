/*
 * Reads one JSON request that names an action, a list of layers and shared arguments, and refuses
 * it unless each part passes. read_layer_batch_request does all the checking;
 * check_layer_batch_arguments runs it and drops the batch, so both accept exactly the same input.
 * batch_child_arguments then turns an accepted batch into the arguments for a single target layer.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "application/layer_batch/layer_batch.h"
#include "common/json/form.h"
#include "common/schema_validation.h"
#include "plugins/layer_batch/layer_batch_schemas.h"

namespace tavelu::json {

template <>
struct Form<application::Batch> {
  using B = application::Batch;
  static constexpr std::string_view name = "Batch";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("action", &B::action, codec::string),
      field("layer_ids", &B::layer_ids, codec::list(codec::u64)),
      field("args", &B::args, codec::raw, FieldRule::defaulted),
  };
};

}  // namespace tavelu::json

namespace tavelu::application {

namespace {

constexpr std::array<std::string_view, 9> batch_actions = {
    "layer.set",   "layer.move",      "layer.delete",        "layer.duplicate",       "layer.clear",
    "layer.translate", "layer.rotate_180", "layer.flip_vertical", "layer.flip_horizontal",
};

// The refusal text below spells this limit out as sixteen, so the two have to change together.
constexpr std::uint64_t max_batch_layers = 16;
// The largest unsigned 32-bit number. read_u32_member gives none above it, so a larger id could
// not be read back from the child arguments.
constexpr std::uint64_t max_layer_id = 4294967295;

ActionError batch_error(std::string_view message) { return new_action_error("invalid_layer_batch", message); }

bool names_its_layer(std::string_view action) {
  return action == "layer.set" || action == "layer.move" || action == "layer.delete" || action == "layer.duplicate";
}

}  // namespace

// The order matters: the schema is picked by action name, so the action has to be known to be
// supported before the arguments are validated.
Result<Batch> read_layer_batch_request(const json::Value& args) {
  auto read = json::form_from_value<Batch>(args);
  if (!read.ok()) return fail(make_action_error("invalid_layer_batch", read.error().message()));
  Batch batch = std::move(read).value();
  if (std::find(batch_actions.begin(), batch_actions.end(), batch.action) == batch_actions.end())
    return fail(batch_error("The requested action is not a supported layer batch operation"));
  const auto& ids = batch.layer_ids;
  bool valid = !ids.empty() && ids.size() <= max_batch_layers;
  // An id counts as new when its first occurrence is its own position. With 5, 7, 5 the search at
  // k = 2 stops at position 0, so the list is refused. The loop does not run for an empty or
  // oversized list, as valid is already false.
  for (std::size_t k = 0; valid && k < ids.size(); ++k)
    valid = ids[k] >= 1 && ids[k] <= max_layer_id &&
            std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(k), ids[k]) ==
                ids.begin() + static_cast<std::ptrdiff_t>(k);
  if (!valid) return fail(batch_error("Supply between one and sixteen unique layer IDs"));
  auto checked = validate_json_value(plugins::batch_action_args_schema(batch.action), batch.args, "args");
  if (!checked.ok()) return fail(invalid_arguments_error(std::move(checked).error()));
  return batch;
}

Status check_layer_batch_arguments(const json::Value& args) {
  auto batch = read_layer_batch_request(args);
  if (!batch.ok()) return fail(std::move(batch).error());
  return {};
}

json::Value batch_child_arguments(const Batch& batch, std::uint64_t target) {
  json::Value child = batch.args;
  // The target replaces a layer_id already in the shared arguments. For the other actions, such as
  // layer.clear, the copy is returned as it stands.
  if (names_its_layer(batch.action) && child.is_object()) child["layer_id"] = target;
  return child;
}

}  // namespace tavelu::application
