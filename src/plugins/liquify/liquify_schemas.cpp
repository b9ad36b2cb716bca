/*
 * Builds the two JSON argument schemas of multi-layer liquify from shared helpers. Both take their
 * layer list from the same helper, so the request and the dialog accept the same one to sixteen
 * layers; they differ in that the request requires layer_ids while the dialog may leave it out.
 * The code here describes shapes, ranges and defaults and moves no pixels.
 */
#include "plugins/liquify/liquify_schemas.h"

#include "common/json_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

Value liquify_layer_ids_schema() {
  return schema::array(schema::identity(),
                       {.min_items = 1,
                        .max_items = 16,
                        .description = "Exact whole rasters and their linked raw masks; no implicit group/link "
                                       "expansion. Pixel selection is preserved and does not clip this whole-owner "
                                       "operation."});
}

// One push of a step; a step applies one to four of them together.
Value push_schema() {
  // Bounds a number symmetrically about zero: range(2048) accepts -2048 through 2048, so a push
  // may go either way on both axes.
  auto range = [](int bound) { return schema::number({.minimum = -bound, .maximum = bound}); };
  return schema::object(schema::properties({
                            {"x", range(1048576)},
                            {"y", range(1048576)},
                            {"dx", range(2048)},
                            {"dy", range(2048)},
                            {"radius", schema::number({.minimum = 1, .maximum = 2048})},
                            {"strength", schema::number({.minimum = 0, .maximum = 1})},
                        }),
                        {"x", "y", "dx", "dy", "radius", "strength"});
}

}  // namespace

Value liquify_request_schema() {
  // The steps property is a list of lists. With 8192 steps of at most 4 pushes, one request
  // carries at most 32768 pushes. The outer list has no minimum and is not required, so an empty
  // or absent list still fits.
  Value step = schema::array(push_schema(), {.min_items = 1, .max_items = 4});
  return schema::object(
      schema::properties({
          {"document_identity", schema::document_identity()},
          {"document_revision", schema::document_revision()},
          {"layer_ids", liquify_layer_ids_schema()},
          {"spacing", schema::integer({.minimum = 1, .maximum = 64, .default_value = 4})},
          {"method", schema::string_enum({"nearest", "bilinear"}, {.default_value = "bilinear"})},
          {"steps", schema::array(std::move(step), {.max_items = 8192})},
      }),
      {"document_identity", "document_revision", "layer_ids"});
}

Value liquify_dialog_schema() {
  return schema::described(
      schema::object_without_required(schema::properties({{"layer_ids", liquify_layer_ids_schema()}})),
      "Open Multi-layer Liquify on the desktop. Omit layer_ids to capture the current layer selection.");
}

}  // namespace tavelu::plugins
