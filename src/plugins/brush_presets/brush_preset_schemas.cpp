/*
 * Builds the argument forms of the preset library operations and the form of a stored preset's
 * parameters. The latter starts from the catalog's own brush form, fetched through
 * builtin_input_schema, so the two share their ranges and texts. builtin_input_schema calls back
 * into both functions here; the cycle ends because this code asks it for Operation::parameters
 * alone, which it answers without coming back.
 */
#include "plugins/brush_presets/brush_preset_schemas.h"

#include <string>

#include "common/json_schema.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

Value brush_preset_parameters_schema() {
  Value parameters = builtin_input_schema(Operation::parameters);
  Value& properties = parameters["properties"];
  properties.erase("color");
  properties.erase("background_color");
  // Replaces the whole list of the base form. Tip, texture, symmetry, variation, pressure curve
  // and adaptive_stabilizer stay optional, so a preset may omit them.
  parameters["required"] = Value::array({"radius", "opacity", "hardness", "stabilizer", "pressure_size",
                                         "pressure_opacity", "pressure_gamma", "minimum_radius", "spacing",
                                         "minimum_opacity", "flow", "opacity_mode"});
  return parameters;
}

Value brush_presets_schema(Operation operation) {
  Value properties = Value::object();
  Value required = Value::array();
  // The token is offered to all operations but the query, and it is not added to `required`, so a
  // call may leave it out.
  if (operation != Operation::brush_presets_query)
    properties["expected_library_token"] = schema::integer({.minimum = 1, .maximum = schema::max_exact_integer});
  switch (operation) {
    case Operation::brush_preset_upsert:
      // Optional for an upsert, whereas delete and apply below require it.
      properties["preset_id"] = schema::identity();
      for (const char* name : {"name", "owner", "tool_id"}) {
        properties[name] = schema::string();
        required.push_back(name);
      }
      properties["parameters"] = brush_preset_parameters_schema();
      required.push_back("parameters");
      break;
    case Operation::brush_preset_delete:
    case Operation::brush_preset_apply:
      properties["preset_id"] = schema::identity();
      required.push_back("preset_id");
      break;
    case Operation::brush_presets_import:
    case Operation::brush_presets_export:
      properties["path"] = schema::string();
      required.push_back("path");
      if (operation == Operation::brush_presets_export) {
        // An export names 1 to 128 presets explicitly; an import takes just the path.
        properties["preset_ids"] = schema::array(schema::identity(), {.min_items = 1, .max_items = 128});
        required.push_back("preset_ids");
      }
      break;
    // Query and reload end here: the query has no properties and reload has just the token.
    default:
      break;
  }
  Value result = schema::object(std::move(properties), {});
  result["required"] = std::move(required);
  return result;
}

}  // namespace tavelu::plugins
