/*
 * Describes a batch command that applies one action to several layers. batch_action_args_schema
 * gives the argument form of a single action, and layer_batch_schema builds the outer command with
 * one args object that has room for the arguments of different actions.
 */
#include "plugins/layer_batch/layer_batch_schemas.h"

#include "common/json_schema.h"
#include "common/operation.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// Shared by both functions, so the translation range stays the same in each.
Value translation_schema() { return schema::integer({.minimum = -4096, .maximum = 4096}); }

}  // namespace

// Moving and setting reuse the single-layer schemas, so changes there carry over to the batch.
Value batch_action_args_schema(std::string_view action) {
  Value args;
  if (action == "layer.translate") {
    args = schema::object(schema::properties({{"dx", translation_schema()}, {"dy", translation_schema()}}),
                          {"dx", "dy"});
  } else if (action == "layer.move") {
    args = builtin_input_schema(Operation::move_layer);
  } else if (action == "layer.set") {
    args = builtin_input_schema(Operation::layer_properties);
  } else {
    // Any other action, including an unknown name, gets an object without properties.
    args = schema::object_without_required(Value::object());
  }
  // The batch names its layers itself.
  if (const auto properties = args.find("properties"); properties != args.end() && properties->is_object()) {
    properties->erase("index");
    properties->erase("layer_id");
  }
  return args;
}

// The outer args cannot depend on the chosen action, so it starts from layer.set and adds the rest
// as optional properties.
Value layer_batch_schema() {
  Value args = batch_action_args_schema("layer.set");
  Value& properties = args["properties"];
  properties["to"] = schema::integer({.minimum = 0, .maximum = 15});
  properties["dx"] = translation_schema();
  properties["dy"] = translation_schema();
  args["default"] = Value::object();
  return schema::object(
      schema::properties({
          {"action", schema::string_enum({"layer.set", "layer.duplicate", "layer.delete", "layer.move", "layer.clear",
                                          "layer.flip_horizontal", "layer.flip_vertical", "layer.rotate_180",
                                          "layer.translate"})},
          {"layer_ids", schema::array(schema::identity(), {.min_items = 1, .max_items = 16})},
          {"args", std::move(args)},
      }),
      {"action", "layer_ids"});
}

}  // namespace tavelu::plugins
