/*
 * Returns the argument schema of one raster mask operation, wrapped with one of the description
 * texts below. A switch on the operation picks the form, and operations that take nothing but a
 * mask id share a helper that varies the required list and the text. Ranges and defaults are
 * written into the schema itself, and no state is kept between calls.
 */
#include "plugins/raster_masks/raster_mask_schemas.h"

#include "common/json_schema.h"
#include "plugins/groups/group_schemas.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// Shared by the query, properties, target and mask-to-selection forms and by the default case, so
// a change of wording reaches all of them.
constexpr std::string_view general_description =
    "Inspect or edit an explicit raster mask through the shared document, history and verified-outcome contracts.";
constexpr std::string_view create_description =
    "Create one mask for an explicit stable layer/group owner. A selection source copies the current coverage; the "
    "default source reveals all pixels. Target selection is independent of the active painting layer and "
    "multi-layer selection.";
// Shared by fill and invert.
constexpr std::string_view raw_edit_description =
    "Edit the entire raw A8 plane while retaining density and feather. Brush and Eraser use the current pixel "
    "selection for clipped painting.";
// The bound is the side limit of 256 in the snapshot form, so one read covers at most 256 * 256 =
// 65536 pixels.
constexpr std::string_view snapshot_description =
    "Read a bounded rectangle of raw A8 bytes, clipped to the canvas edge, with the current document revision. "
    "This query preserves active contacts.";
constexpr std::string_view apply_description =
    "Bake effective coverage into the raster owner's raw alpha and remove the mask, retaining source filters, "
    "layer opacity and blend mode. Fractional 8-bit opacity can round differently from live mask composition. "
    "Requires an idle contact and unlocked pixels/transparency; group-mask application requires a separate subtree "
    "operation.";

// The target's identity is optional: the handler decides when a kind needs one.
Value target_schema() {
  return schema::object(schema::properties({
                            {"kind", schema::string_enum({"layer_pixels", "mask"})},
                            {"id", schema::identity()},
                        }),
                        {"kind"});
}

// The property is the same for every caller; `required` alone decides whether the id may be left
// out. An empty list makes it optional.
Value mask_id_only(std::initializer_list<std::string_view> required, std::string_view description) {
  return schema::described(schema::object(schema::properties({{"mask_id", schema::identity()}}), required),
                           description);
}

}  // namespace

Value raster_masks_schema(Operation operation) {
  switch (operation) {
    // The one id-only form that accepts an empty argument object, because its required list is
    // empty.
    case Operation::mask_query:
      return mask_id_only({}, general_description);
    case Operation::mask_create:
      // Only the owner must be given. An omitted source stands for `reveal_all` and an omitted
      // `select` for true.
      return schema::described(
          schema::object(
              schema::properties({
                  {"owner", stack_entry_schema()},
                  {"source", schema::string_enum({"reveal_all", "hide_all", "selection"},
                                                 {.default_value = "reveal_all"})},
                  {"select", schema::boolean({.default_value = true})},
              }),
              {"owner"}),
          create_description);
    // The four settings are optional and declare no default, so a missing density is not the same
    // as density 0. The upper bounds differ: density ends at 255, the feather radius at 256.
    case Operation::mask_properties:
      return schema::described(
          schema::object(schema::properties({
                             {"mask_id", schema::identity()},
                             {"enabled", schema::boolean()},
                             {"linked", schema::boolean()},
                             {"density", schema::integer({.minimum = 0, .maximum = 255})},
                             {"feather_radius_px", schema::integer({.minimum = 0, .maximum = 256})},
                         }),
                         {"mask_id"}),
          general_description);
    // The target is nested one level down, as in {"target": {"kind": "layer_pixels"}}; a bare kind
    // at the top level does not satisfy the form.
    case Operation::mask_target:
      return schema::described(schema::object(schema::properties({{"target", target_schema()}}), {"target"}),
                               general_description);
    // The value has no default and must be given; 0 to 255 is the full range of an A8 sample.
    case Operation::mask_fill:
      return schema::described(schema::object(schema::properties({
                                                  {"mask_id", schema::identity()},
                                                  {"value", schema::integer({.minimum = 0, .maximum = 255})},
                                              }),
                                              {"mask_id", "value"}),
                               raw_edit_description);
    case Operation::mask_invert:
      return mask_id_only({"mask_id"}, raw_edit_description);
    case Operation::mask_to_selection:
      // With `effective` left out, the raw samples are meant, so the enabled, density and feather
      // settings play no part.
      return schema::described(
          schema::object(schema::properties({
                             {"mask_id", schema::identity()},
                             {"effective", schema::boolean({.default_value = false,
                                                            .description = "Use enabled, density and feather "
                                                                           "coverage instead of raw mask samples."})},
                         }),
                         {"mask_id"}),
          general_description);
    case Operation::mask_snapshot: {
      // Called once for each coordinate, so x and y get separate schema values. Each bound stands
      // alone: x = 4095 with width = 64 passes, and the description leaves the overhang to
      // clipping.
      auto corner = [] { return schema::integer({.minimum = 0, .maximum = 4095, .default_value = 0}); };
      // The minimum of 1 rules out an empty rectangle. A request with just the mask id stands for
      // 64 by 64 pixels at (0, 0).
      auto side = [] { return schema::integer({.minimum = 1, .maximum = 256, .default_value = 64}); };
      return schema::described(schema::object(schema::properties({
                                                  {"mask_id", schema::identity()},
                                                  {"x", corner()},
                                                  {"y", corner()},
                                                  {"width", side()},
                                                  {"height", side()},
                                              }),
                                              {"mask_id"}),
                               snapshot_description);
    }
    case Operation::mask_apply:
      return mask_id_only({"mask_id"}, apply_description);
    // An operation added to the enum without a case here compiles and gets this form, with the id
    // required.
    default:
      // mask_delete, mask_from_selection and anything without a form of its own.
      return mask_id_only({"mask_id"}, general_description);
  }
}

}  // namespace tavelu::plugins
