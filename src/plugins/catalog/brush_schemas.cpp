/*
 * Builds three small argument forms for brushes: the tip turn, which is an operation of its own,
 * and the variation group and pressure curve, which the brush parameter form embeds.
 */
#include "plugins/catalog/brush_schemas.h"

#include "common/json_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

// The bound applies to the change, not to the resulting angle: a tip at 170 degrees turned by 20
// reaches 190, which wraps to -170.
Value brush_angle_adjust_schema() {
  return schema::object(
      schema::properties({{"delta_degrees", schema::number({.minimum = -180,
                                                            .maximum = 180,
                                                            .description = "Clockwise document-space change; wraps "
                                                                           "to [-180,180)."})}}),
      {"delta_degrees"});
}

Value brush_variation_schema() {
  // The upper limits differ because the units do: 180 is degrees, 2 is brush radii and 1 is a full
  // share.
  auto amount = [](int maximum) { return schema::number({.minimum = 0, .maximum = maximum, .default_value = 0}); };
  return schema::described(
      schema::object_without_required(schema::properties({
          {"size", amount(1)},
          {"opacity", amount(1)},
          {"angle", amount(180)},
          {"scatter", amount(2)},
          {"color", amount(1)},
          {"seed", schema::integer({.minimum = 0, .maximum = schema::max_u32, .default_value = 0})},
      })),
      "Replace the variation group. Unspecified fields reset to zero. Scatter uses radii, angle uses degrees and "
      "color mixes toward the background swatch.");
}

// [20, 50, 80] means 20% output at 25% pressure, 50% at 50% and 80% at 75%.
Value pressure_curve_schema() {
  return schema::array(schema::integer({.minimum = 0, .maximum = 100}),
                       {.max_items = 3,
                        .description = "Three nondecreasing output percentages at 25%, 50% and 75% pressure. An "
                                       "empty array returns to pressure_gamma."});
}

}  // namespace tavelu::plugins
