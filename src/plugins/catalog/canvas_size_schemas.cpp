/*
 * Builds the argument schemas for creating a document, resampling an image and planning a frame
 * change, each as a fresh value composed with the schema helpers. The first two take lengths in a
 * caller-chosen unit and share one loose bound for them, while the plan takes whole pixels with
 * exact limits. Rules that tie one member to another, such as which dimension may be left out,
 * cannot be put in these schemas, so they stand in the description texts, and the operation has to
 * enforce them.
 */
#include "plugins/catalog/canvas_size_schemas.h"

#include "common/json_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// The pixel limit cannot be applied here because the pixel count depends on the unit and
// resolution sent beside the length. For example, 5000 mm is 197 pixels at 1 ppi but 14173 at 72
// ppi. A zero length is within these bounds too, so passing the schema does not prove that a size
// is usable.
Value physical_size(std::string_view description) {
  return schema::number({.minimum = 0, .maximum = 1000000000, .description = description});
}

}  // namespace

// Both dimensions are required, while the other members have defaults. With unit "in" and no
// resolution, a width of 8.5 means 8.5 * 72 = 612 pixels.
Value new_document_schema() {
  return schema::object(
      schema::properties({
          {"width", physical_size("Positive width in unit; pixels must be integers. Physical dimensions round half "
                                  "up to 1-4096 pixels.")},
          {"height", physical_size("Positive height in unit; pixels must be integers. Both dimensions are "
                                   "required.")},
          {"unit", schema::string_enum({"px", "mm", "in"},
                                       {.default_value = "px",
                                        .description = "Physical units use resolution_ppi, default 72, and record "
                                                       "explicit physical intent."})},
          {"resolution_ppi", schema::integer({.minimum = 1,
                                              .maximum = 2400,
                                              .default_value = 72,
                                              .description = "Square pixels per inch; physical-unit creation writes "
                                                             "density even at the default 72 PPI."})},
          {"background", schema::string({.default_value = "transparent",
                                         .description = "transparent or #RRGGBB; initializes editable pixels on the "
                                                        "first layer."})},
      }),
      {"width", "height"});
}

Value image_size_schema() {
  // The required list is empty because lock_aspect defaults to true and then exactly one dimension
  // may be given; requiring both would refuse such requests. With the lock on, width 800 for a
  // 1600 x 1200 image implies height 600.
  return schema::object(
      schema::properties({
          {"width", physical_size("Positive target width in unit. Pixels must be integers; physical values round "
                                  "half up to 1-4096 pixels.")},
          {"height", physical_size("Positive target height in unit. With aspect lock supply exactly one dimension; "
                                   "otherwise supply both.")},
          {"unit", schema::string_enum({"px", "mm", "in"},
                                       {.default_value = "px",
                                        .description = "Physical input uses exact current metric axes; unknown PNG "
                                                       "density requires an explicit canvas.resolution change "
                                                       "first."})},
          {"lock_aspect", schema::boolean({.default_value = true,
                                           .description = "Preserve the source pixel ratio after converting the "
                                                          "requested axis."})},
          {"method", schema::string_enum({"bilinear", "nearest", "area"},
                                         {.default_value = "bilinear",
                                          .description = "Area averages shrinking footprints and uses bilinear for "
                                                         "enlarging axes."})},
      }),
      {});
}

Value canvas_geometry_plan_schema() {
  // Only operation is required, since the frame fields belong to resize and crop and must be
  // absent for flips and rotations. Origins end at 4095 and extents at 4096 because origins count
  // from zero: x = 4095 with width 1 still ends at 4096. The anchor fallback is told in words and
  // not as a default keyword; a filled-in default would be an extra field on a flip.
  return schema::described(
      schema::object(
          schema::properties({
              {"operation", schema::string_enum({"resize", "crop", "rotate_90_cw", "rotate_90_ccw", "rotate_180",
                                                 "flip_horizontal", "flip_vertical"})},
              {"width", schema::integer({.minimum = 1, .maximum = 4096})},
              {"height", schema::integer({.minimum = 1, .maximum = 4096})},
              {"x", schema::integer({.minimum = 0, .maximum = 4095})},
              {"y", schema::integer({.minimum = 0, .maximum = 4095})},
              {"anchor", schema::string_enum({"top_left", "top", "top_right", "left", "center", "right",
                                              "bottom_left", "bottom", "bottom_right"},
                                             {.description = "Resize only; defaults to center when absent."})},
          }),
          {"operation"}),
      "Read-only all-layer/raw-mask frame plan. Resize/crop require their frame fields; document flips/rotations "
      "accept no other fields. Dense-output estimates exclude retained history, native scratch and the derived "
      "coverage cache. Raw-mask feather radius stays numerically fixed in canvas pixels.");
}

}  // namespace tavelu::plugins
