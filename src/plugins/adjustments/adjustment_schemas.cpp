/*
 * Builds the JSON Schema forms for the arguments of the adjustment-layer operations.
 * adjustments_schema picks a case by operation, fills one properties object and closes it with the
 * names that must be present. Create, set and preview take their common fields from
 * add_edit_arguments, which in turn embeds the parameter forms of parameter_schemas with their
 * "required" lists stripped, so a caller may send a part of a node's parameters. No state is kept
 * between calls.
 */
#include "plugins/adjustments/adjustment_schemas.h"

#include <string>

#include "common/json_schema.h"
#include "plugins/adjustments/parameter_schemas.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// Takes its argument by value, edits that copy in place and hands it back, so the stripping can be
// written inside the property list below.
Value stripped(Value fragment) {
  strip_required_from_schema(fragment);
  return fragment;
}

// The parameter keys of every built-in image node type in one object, so one
// argument carries the parameters of whichever node `node_type` names.
Value node_parameters_schema() {
  // The allowed names arrive as a finished JSON array, so "enum" is set by hand on a plain string
  // form.
  Value filter = schema::string();
  filter["enum"] = filter_kind_names_json();
  // Nothing here ties a key to `node_type`: {"amount": 0.5, "hsl": {"hue": 10}} satisfies this
  // form whichever node is named.
  return schema::object_without_required(schema::properties({
      {"filter", std::move(filter)},
      {"amount", schema::number({.minimum = -1, .maximum = 1})},
      {"parameters", stripped(levels_with_channels_schema())},
      {"curves", stripped(curves_schema())},
      {"hsl", stripped(hsl_parameters_schema())},
      {"quantization", stripped(quantization_schema())},
  }));
}

// scope, target_layer_ids, name, visible, opacity, node_type and parameters.
void add_edit_arguments(Value& properties) {
  properties["scope"] = schema::string_enum(
      {"affect_below", "targets"},
      {.description = "Omitted create uses affect-below; omitted set preserves the existing scope. targets applies "
                      "independently to explicit source rasters in ascending controller-ID order. affect_below "
                      "cannot be combined with target_layer_ids."});
  // There is an upper bound but no min_items, because [] has its own meaning, distinct from
  // leaving the key out.
  properties["target_layer_ids"] = schema::array(
      schema::identity(),
      {.max_items = 16,
       .description = "Exact unique existing raster IDs. Supplying an array selects targets scope; [] is an "
                      "explicitly unbound controller and never affects the backdrop. Targeted controllers must "
                      "remain at the root."});
  // The 512-byte limit is the handler's: lengths here would count characters.
  properties["name"] =
      schema::string({.description = "Nonblank, single-line artist-owned name, at most 512 UTF-8 bytes."});
  properties["visible"] = schema::boolean();
  properties["opacity"] = schema::number({.minimum = 0, .maximum = 1});
  properties["node_type"] = schema::string(
      {.description = "Registered image Filter, Levels, Curves, HSL or quantization node ID; all parameters also "
                      "obey that provider's schema."});
  properties["parameters"] = node_parameters_schema();
}

// With children A, B and C from the bottom up, moving A to the top is index 2, not 3, since just B
// and C are counted.
Value child_index() {
  return schema::integer(
      {.minimum = 0,
       .maximum = 64,
       .description = "Bottom-to-top child position; Move counts remaining children after removing the source."});
}

}  // namespace

Value adjustments_schema(Operation operation) {
  Value properties = Value::object();
  switch (operation) {
    case Operation::adjustment_read:
    case Operation::adjustment_delete:
    case Operation::adjustment_inspect:
      properties["adjustment_id"] = schema::identity();
      return schema::object(std::move(properties), {"adjustment_id"});
    // Create is the one case that needs `node_type` and the one that offers `mask_source`; it
    // takes no `adjustment_id`.
    case Operation::adjustment_create:
      add_edit_arguments(properties);
      properties["parent_id"] = schema::parent_identity();
      properties["index"] = child_index();
      properties["mask_source"] = schema::string_enum(
          {"selection"},
          {.description = "Copy the current pixel selection once into a real A8 mask; omission creates no mask."});
      return schema::object(std::move(properties), {"node_type"});
    // Just the ID is required, so a set may carry a single changed field.
    case Operation::adjustment_set:
      properties["adjustment_id"] = schema::identity();
      add_edit_arguments(properties);
      return schema::object(std::move(properties), {"adjustment_id"});
    // A move has no implied destination: parent and index must both be given, even when one of
    // them stays the same.
    case Operation::adjustment_move:
      properties["adjustment_id"] = schema::identity();
      properties["parent_id"] = schema::parent_identity();
      properties["index"] = child_index();
      return schema::object(std::move(properties), {"adjustment_id", "parent_id", "index"});
    // The fields of set, plus the identity and revision of the document, which are required here
    // and tie the request to one document state.
    case Operation::adjustment_preview:
      properties["adjustment_id"] = schema::identity();
      add_edit_arguments(properties);
      properties["document_identity"] = schema::document_identity();
      properties["document_revision"] = schema::document_revision();
      return schema::object(std::move(properties), {"adjustment_id", "document_identity", "document_revision"});
    // builtin_input_schema also sends adjustment_catalog and adjustment_query here, and both end
    // in this case.
    default:
      return schema::empty_object();
  }
}

}  // namespace tavelu::plugins
