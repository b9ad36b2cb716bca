/*
 * Builds the schemas for operations that name their raster layers explicitly. They share one
 * id-list helper and differ in the least number of ids and in the description, so a change to the
 * upper limit of 16 reaches arranging, merging and moving alike.
 */
#include "plugins/catalog/layer_list_schemas.h"

#include "common/json_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// The schema has no keyword for distinct ids: [7, 7] satisfies a minimum of 2, and refusing it is
// left to the handler.
Value raster_ids(std::uint64_t minimum, std::string_view description) {
  return schema::array(schema::identity(), {.min_items = minimum, .max_items = 16, .description = description});
}

}  // namespace

// The reference may be omitted and then means the targets themselves; the mode has no default and
// must be sent.
Value arrange_layers_schema() {
  return schema::object(
      schema::properties({
          {"layer_ids", raster_ids(1, "Exact raster IDs in caller order; never implicitly expand persistent links. "
                                      "Carry each owned linked mask.")},
          {"mode", schema::string_enum({"left", "horizontal_center", "right", "top", "vertical_center", "bottom",
                                        "distribute_horizontal_centers", "distribute_vertical_centers",
                                        "distribute_horizontal_gaps", "distribute_vertical_gaps"})},
          {"reference", schema::string_enum({"targets", "canvas"}, {.default_value = "targets"})},
      }),
      {"layer_ids", "mode"});
}

Value merge_layers_schema(Operation operation) {
  // This one operation works on the current selection, so its property set is empty. Any other
  // operation value falls through to the list form below without a check.
  if (operation == Operation::merge_layers)
    return schema::described(schema::object_without_required(Value::object()),
                             "Merge the current explicit layer selection, or Merge Down for a singleton. Requires an "
                             "idle contact. Use layer.merge_selected with stable IDs for deterministic automation "
                             "targets.");
  return schema::object(
      schema::properties({
          {"layer_ids", raster_ids(2, "Unique stable raster IDs. Targets may be noncontiguous or in different "
                                      "groups; baking samples only selected content and intermediate group gates "
                                      "over transparency, excluding the common parent/ancestors. Outside-backdrop "
                                      "and stacking interactions can change. Use the read-only plan to inspect "
                                      "placement and hidden consumption.")},
      }),
      {"layer_ids"});
}

// Returns a bare array schema, not an object, so that it can be placed as one member among another
// operation's arguments.
Value movement_layer_ids_schema() {
  return raster_ids(1, "Move exactly these whole rasters and their owned linked masks; IDs are not implicitly "
                       "expanded. Omitted/auto/layer target only; mutually exclusive with mask_id. Overrides target "
                       "preferences.");
}

}  // namespace tavelu::plugins
