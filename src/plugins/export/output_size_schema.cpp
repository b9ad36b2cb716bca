/*
 * Builds the argument schema for choosing an output size, shared by export and snapshot. One
 * property set is made first, and the export form then adds its destination path. The schema
 * checks types and ranges one property at a time, so rules that tie several properties together
 * are only stated in the descriptions.
 */
#include "plugins/export/output_size_schema.h"

#include "common/json_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

// The bounds admit 0 and every unit up to 1e9; what the descriptions ask
// (positive values, one dimension under aspect lock, scale exclusive of
// dimensions) belong to the operations that read the arguments.
Value output_size_schema(bool for_export) {
  // Width and height are numbers because a size such as 8.5 in is valid, so 100.5 px passes here
  // as well. The scale limit of 409600 percent is 4096 times the source size. The resolution
  // starts at 1, so leaving it out is the way to inherit the density, not sending 0.
  Value properties = schema::properties({
      {"width", schema::number({.minimum = 0,
                                .maximum = 1000000000,
                                .description = "Target width in unit. Pixels require an integer; positive physical "
                                               "values round half up to whole pixels."})},
      {"height", schema::number({.minimum = 0,
                                 .maximum = 1000000000,
                                 .description = "Target height in unit. With aspect lock supply exactly one "
                                                "dimension; otherwise supply both."})},
      {"unit", schema::string_enum({"px", "mm", "in"},
                                   {.default_value = "px",
                                    .description = "Physical units require known metric density or resolution_ppi "
                                                   "override."})},
      {"lock_aspect", schema::boolean({.default_value = true,
                                       .description = "Preserve source pixel aspect ratio with exactly one supplied "
                                                      "dimension."})},
      {"scale", schema::number({.minimum = 0,
                                .maximum = 409600,
                                .description = "Positive percentage of both source axes; exclusive of dimensions "
                                               "and physical units."})},
      {"method", schema::string_enum({"nearest", "bilinear", "area"},
                                     {.default_value = "area",
                                      .description = "Area averages shrinking footprints and uses bilinear for "
                                                     "enlarging axes."})},
      {"resolution_ppi", schema::integer({.minimum = 1,
                                          .maximum = 2400,
                                          .description = "Override output density only with square metric PPI. "
                                                         "Omit to inherit exact document density."})},
  });
  // Nothing is required in this form, so an empty argument object fits the schema.
  if (!for_export) return schema::object(std::move(properties), {});
  // Added before the properties are moved into the object; the minimum length refuses an empty
  // path.
  properties["path"] = schema::string({.min_length = 1});
  return schema::object(std::move(properties), {"path"});
}

}  // namespace tavelu::plugins
