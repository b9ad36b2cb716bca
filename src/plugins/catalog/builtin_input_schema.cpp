/*
 * Gives each operation the JSON Schema of its arguments. The public function is one switch: short
 * forms are written in place, longer ones come from the helpers in the unnamed namespace, and
 * whole families such as masks, groups, adjustments and brush presets are handed to their own
 * builders. Throughout, the names after the properties in a schema::object call are the required
 * ones, and {} there means that none is. Rules that span several fields stand in the description
 * texts, not in keywords. The code here keeps no state, so a returned tree may be changed freely.
 */
#include "plugins/catalog/builtin_input_schema.h"

#include <utility>

#include "common/json_schema.h"
#include "engine/graph/blend_mode.h"
#include "plugins/adjustments/adjustment_schemas.h"
#include "plugins/adjustments/parameter_schemas.h"
#include "plugins/brush_presets/brush_preset_schemas.h"
#include "plugins/catalog/brush_schemas.h"
#include "plugins/catalog/canvas_size_schemas.h"
#include "plugins/catalog/histogram_schema.h"
#include "plugins/catalog/layer_list_schemas.h"
#include "plugins/compositing/graph_schemas.h"
#include "plugins/export/output_size_schema.h"
#include "plugins/groups/group_schemas.h"
#include "plugins/layer_batch/layer_batch_schemas.h"
#include "plugins/liquify/liquify_schemas.h"
#include "plugins/previews/preview_schemas.h"
#include "plugins/raster_masks/raster_mask_schemas.h"
#include "tavelu/tool_host.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;
using Op = Operation;
using schema::Keywords;

namespace {

// The exclusion is stated in words alone: the sampling form declares both keys and has no keyword
// that keeps them apart.
constexpr std::string_view sample_layer_description =
    "Match the raw pixels of this raster by stable ID, including hidden layers. Cannot combine with "
    "sample_merged=true.";
// The upper limit of 64 and the rule on whitespace are told to the caller here; workspace_name
// itself sets just the minimum length.
constexpr std::string_view workspace_name_description =
    "1-64 Unicode characters without surrounding whitespace or control characters";
// The limit is in bytes, while a schema length counts characters, so it is given as text.
// Workspace and window capture share it.
constexpr std::string_view capture_path_description = "Capture destination, at most 32768 UTF-8 bytes";

// Rules out the empty string and nothing else; whether the path can be used shows when the
// operation runs.
Value path() { return schema::string({.min_length = 1}); }
Value replay_source() { return schema::string_enum({"current", "loaded"}); }
// 4096 is also the largest canvas side in the crop and canvas size forms, so an offset can reach
// one full side in either direction.
Value canvas_offset() { return schema::integer({.minimum = -4096, .maximum = 4096}); }
// Sixteen positions, which agrees with the limit of 16 on the layer ID lists below.
Value layer_index() { return schema::integer({.minimum = 0, .maximum = 15}); }
Value unit_interval() { return schema::number({.minimum = 0, .maximum = 1}); }
// Move, transform and nudge accept the same four targets but explain them differently, so the text
// comes from the caller.
Value movement_target(std::string_view description) {
  return schema::string_enum({"auto", "layer", "selection", "selection_mask"}, {.description = description});
}
// Called without keywords the form has no default; the alpha and colour selections pass "replace"
// as theirs.
Value selection_mode(Keywords keywords = {}) {
  return schema::string_enum({"replace", "add", "subtract", "intersect"}, std::move(keywords));
}
// A closed list, used for the override within a pen sample. The `tool` of a stroke or a tool
// selection is a free string instead.
Value tool_names() { return schema::string_enum({"brush", "eraser", "picker", "hand", "zoom"}); }

// An object schema with a description of its own and no "required".
Value described_object(Value properties, std::string_view description) {
  // With an empty properties object this gives a command without arguments a form that still
  // carries its description.
  return schema::described(schema::object_without_required(std::move(properties)), description);
}

// `index` and `layer_id`: the target layer, the active one when both are absent.
Value layer_target() { return schema::properties({{"index", layer_index()}, {"layer_id", schema::identity()}}); }

// One pen sample, the pointer record without its phase.
Value pointer_sample_properties() {
  // Returns bare properties, not a finished form, because pointer_schema adds `phase` before
  // closing them and stroke_schema closes them as one point of a list.
  return schema::properties({
      {"eraser", schema::boolean()},
      {"pen", schema::boolean()},
      {"pressure", unit_interval()},
      {"time", schema::integer({.minimum = 0})},
      {"tool_override", tool_names()},
      {"view_x", schema::number()},
      {"view_y", schema::number()},
      {"x", schema::number()},
      {"y", schema::number()},
  });
}

// ---- Canvas, clipboard, replay, workflow, preview and state operations ------

Value replay_schema(Op operation) {
  // Serves the eight replay operations that builtin_input_schema routes here. `source` is offered
  // in all of them and required in none.
  switch (operation) {
    case Op::replay_events:
      return schema::object(schema::properties({
                                {"limit", schema::integer({.minimum = 1, .maximum = 256})},
                                {"source", replay_source()},
                                {"start", schema::integer({.minimum = 0})},
                            }),
                            {});
    // 64 is a lower bound on the length; the form sets no upper bound and no alphabet.
    case Op::replay_verify:
      return schema::object(
          schema::properties({{"expected_head", schema::string({.min_length = 64})}, {"source", replay_source()}}),
          {});
    // Seek and snapshot share one form, in which even `event` may be left out.
    case Op::replay_seek:
    case Op::replay_snapshot:
      return schema::object(
          schema::properties({{"event", schema::integer({.minimum = 0})}, {"source", replay_source()}}), {});
    // The frame rate and the frame limit have bounds but no default, so the form does not tell
    // what a missing one means. Just the destination is required.
    case Op::replay_frames:
      return schema::object(schema::properties({
                                {"fps", schema::integer({.minimum = 1, .maximum = 60})},
                                {"max_frames", schema::integer({.minimum = 1, .maximum = 1000})},
                                {"path", path()},
                                {"source", replay_source()},
                            }),
                            {"path"});
    // A replay operation added to the outer switch without a case of its own here would also get
    // this form, with a required path.
    default:  // export, load and recover
      return schema::object(schema::properties({{"path", path()}, {"source", replay_source()}}), {"path"});
  }
}

// Shared by validation and running. `graph` is optional, unlike in workflow_set, where it is the
// one required argument.
Value workflow_run_schema() {
  return schema::object(schema::properties({
                            {"atomic", schema::boolean()},
                            {"dry_run", schema::boolean()},
                            {"expected_revision", schema::integer({.minimum = 0})},
                            {"graph", workflow_schema()},
                        }),
                        {});
}

Value pipeline_run_schema() {
  // The arguments of a step depend on the action it names, so `args` admits any value at this
  // level. An `id` and an `action` are required for each step.
  Value step = schema::object(schema::properties({
                                  {"action", schema::string()},
                                  {"args", schema::any_value()},
                                  {"id", schema::string()},
                                  {"output_schema", schema::any_object()},
                              }),
                              {"id", "action"});
  // Has the same three run controls as the workflow form, but the steps must be given, from 1 to
  // 128 of them.
  return schema::object(schema::properties({
                            {"atomic", schema::boolean()},
                            {"dry_run", schema::boolean()},
                            {"expected_revision", schema::integer({.minimum = 0})},
                            {"steps", schema::array(std::move(step), {.min_items = 1, .max_items = 128})},
                        }),
                        {"steps"});
}

Value settings_write_schema() {
  Value properties = Value::object();
  // For each section the form asks just that it is an object; its content is not described here.
  // No section is required, so a write may carry a single one beside the path.
  for (const char* section : {"brush_presets", "document", "keybindings", "movement", "new_canvas", "painting",
                              "plugins", "selection", "ui"})
    properties[section] = schema::any_object();
  properties["path"] = path();
  return schema::object(std::move(properties), {"path"});
}

// Both offsets are required, so a purely horizontal move still sends dy as 0. That `mask_id` goes
// only with an omitted or auto target is said in its description, not enforced by a keyword.
Value move_pixels_schema() {
  return schema::object(
      schema::properties({
          {"dx", canvas_offset()},
          {"dy", canvas_offset()},
          {"layer_ids", movement_layer_ids_schema()},
          {"mask_id", schema::integer({.minimum = 1,
                                       .maximum = schema::max_u32,
                                       .description = "Move this whole raw raster-owner mask independently of "
                                                      "painting target, active layer and pixel selection. Use only "
                                                      "with an omitted or auto target; overrides stored target "
                                                      "preferences. Uncovered mask samples reveal white."})},
          {"target", movement_target("Defaults to movement preferences. Auto first moves the selected raster "
                                     "painting mask, otherwise selected pixels or the active layer. Explicit layer "
                                     "moves its linked mask too. Masked selected-pixel and group-mask movement "
                                     "remain unsupported.")},
      }),
      {"dx", "dy"});
}

// ---- Transform, liquify, geometry, file, brush, pointer and layer operations --

Value transform_pixels_schema() {
  // The bounds are set after the caller's keywords are taken, so they hold for each coordinate,
  // and a caller supplies just a default or a description.
  auto coordinate = [](Keywords keywords = {}) {
    keywords.minimum = -8192;
    keywords.maximum = 8192;
    return schema::number(std::move(keywords));
  };
  // The scale starts at 0.01 and cannot be negative; mirroring is asked for with flip_x and
  // flip_y.
  auto scale = [] { return schema::number({.minimum = 0.01, .maximum = 100, .default_value = 1}); };
  // No field is required, and the defaults together leave the image as it is: angle 0, scale 1,
  // skew 0 and translation 0. The skews stop at 80 degrees, where the tangent is about 5.67;
  // towards 90 it grows without bound. `quad` takes exactly four corners of two coordinates each.
  // That it excludes the affine fields, and that the pivot needs both coordinates, is stated in
  // the descriptions.
  return schema::object(
      schema::properties({
          {"angle", schema::number({.minimum = -360,
                                    .maximum = 360,
                                    .default_value = 0,
                                    .description = "Clockwise degrees in document coordinates."})},
          {"flip_x", schema::boolean({.default_value = false})},
          {"flip_y", schema::boolean({.default_value = false})},
          {"layer_ids", movement_layer_ids_schema()},
          {"mask_id", schema::integer({.minimum = 1,
                                       .maximum = schema::max_u32,
                                       .description = "Transform this whole raw raster-owner mask independently of "
                                                      "the active layer. Requires an omitted or auto target. Affine "
                                                      "controls only; exterior samples reveal white."})},
          {"method", schema::string_enum({"nearest", "bilinear"}, {.default_value = "bilinear"})},
          {"pivot_x", coordinate({.description = "Document-edge pivot; supply both coordinates or neither (source "
                                                 "bounds center)."})},
          {"pivot_y", coordinate()},
          {"quad", schema::array(schema::array(coordinate(), {.min_items = 2, .max_items = 2}),
                                 {.min_items = 4,
                                  .max_items = 4,
                                  .description = "Destination corners in source TL,TR,BR,BL order; cannot combine "
                                                 "with affine controls. Must be finite and convex."})},
          {"scale_x", scale()},
          {"scale_y", scale()},
          {"skew_x", schema::number({.minimum = -80,
                                     .maximum = 80,
                                     .default_value = 0,
                                     .description = "Local horizontal shear angle, after scale/flip and before "
                                                    "vertical shear and rotation."})},
          {"skew_y", schema::number({.minimum = -80,
                                     .maximum = 80,
                                     .default_value = 0,
                                     .description = "Local vertical shear angle. Combined coefficients must fit "
                                                    "native affine limits."})},
          {"target", movement_target("Auto prioritizes the selected raster painting mask, then selected pixels or "
                                     "the active layer. Explicit layer ignores pixel selection and carries only its "
                                     "linked mask. layer_ids is an exact whole-raster set; never expands current "
                                     "link membership. Owner/masked perspective and masked selected pixels remain "
                                     "unsupported.")},
          {"translate_x", coordinate({.default_value = 0})},
          {"translate_y", coordinate({.default_value = 0})},
      }),
      {});
}

// The caller gives a direction and not a distance; the steps come from the movement settings, and
// `large` defaults to false.
Value nudge_schema() {
  return schema::object(
      schema::properties({
          {"direction", schema::string_enum({"left", "right", "up", "down"})},
          {"large", schema::boolean({.default_value = false})},
          {"layer_ids", movement_layer_ids_schema()},
          {"mask_id", schema::integer({.minimum = 1,
                                       .maximum = schema::max_u32,
                                       .description = "Nudge this whole raw raster-owner mask. Requires an omitted "
                                                      "or auto target and overrides stored target preferences."})},
          {"target", movement_target("Same domain rules as canvas.move; offsets use the configured movement "
                                     "steps.")},
      }),
      {"direction"});
}

// All four sides default to true, so a call without arguments concerns every side. In a corner
// mode with tolerance 5, a corner of (250, 250, 250, 255) still matches a pixel of (245, 250, 250,
// 255), because the largest channel difference is 5.
Value canvas_trim_schema() {
  return schema::object(
      schema::properties({
          {"bottom", schema::boolean({.default_value = true})},
          {"left", schema::boolean({.default_value = true,
                                    .description = "At least one of top/right/bottom/left must be true."})},
          {"mode", schema::string_enum({"transparent", "top_left", "bottom_right"},
                                       {.default_value = "transparent",
                                        .description = "Analyze the visible merged image; corner modes match its "
                                                       "corner RGBA."})},
          {"right", schema::boolean({.default_value = true})},
          {"tolerance", schema::integer({.minimum = 0,
                                         .maximum = 255,
                                         .default_value = 0,
                                         .description = "Removable alpha threshold, or maximum RGBA channel "
                                                        "difference for corner modes."})},
          {"top", schema::boolean({.default_value = true})},
      }),
      {});
}

// The origin stops at 4095, the last pixel index of a 4096-pixel side, while the size may be 4096.
// The sum of the two is not limited here, nor is the rectangle compared with the actual canvas.
Value crop_schema() {
  return schema::object(schema::properties({
                            {"height", schema::integer({.minimum = 1, .maximum = 4096})},
                            {"width", schema::integer({.minimum = 1, .maximum = 4096})},
                            {"x", schema::integer({.minimum = 0, .maximum = 4095})},
                            {"y", schema::integer({.minimum = 0, .maximum = 4095})},
                        }),
                        {"x", "y", "width", "height"});
}

// The brush parameters of brush.set; presets, tool selection and previews embed it.
Value brush_parameters_schema() {
  // The overlay in brush_parameter_arguments copies just the keys it is given, so a missing key
  // keeps the brush's present value and not the default shown here. The colours are plain strings
  // at this level; the overlay parses them. A property added here also shows up in the preset
  // form, optional unless it is listed there. For the tip, 4096 samples make 1366 groups of up to
  // three bytes, at four characters each: 5464.
  return schema::object(
      schema::properties({
          {"adaptive_stabilizer", schema::boolean({.default_value = false,
                                                   .description = "Follow fast movements more closely while "
                                                                  "filtering slow pen jitter."})},
          {"background_color", schema::string()},
          {"color", schema::string()},
          {"flow", schema::number({.minimum = 0,
                                   .maximum = 1,
                                   .default_value = 1,
                                   .description = "Paint deposited by each dab. In stroke mode it builds toward the "
                                                  "stroke opacity limit."})},
          {"hardness", unit_interval()},
          {"minimum_opacity", unit_interval()},
          {"minimum_radius", unit_interval()},
          {"opacity", unit_interval()},
          {"opacity_mode", schema::string_enum({"dab", "stroke"},
                                               {.default_value = "dab",
                                                .description = "Dab preserves per-deposit opacity; stroke limits "
                                                               "cumulative paint influence during each continuous "
                                                               "contact."})},
          {"pressure_curve", pressure_curve_schema()},
          {"pressure_gamma", schema::number({.minimum = 0.25, .maximum = 4})},
          {"pressure_opacity", schema::boolean()},
          {"pressure_size", schema::boolean()},
          {"radius", schema::number({.minimum = TAVELU_BRUSH_RADIUS_MIN, .maximum = TAVELU_BRUSH_RADIUS_MAX})},
          {"spacing", schema::number({.minimum = 0.01, .maximum = 2})},
          {"stabilizer", unit_interval()},
          {"symmetry", schema::string_enum({"off", "vertical", "horizontal", "both"},
                                           {.default_value = "off", .title = "Brush Symmetry"})},
          {"symmetry_x", schema::number({.minimum = 0,
                                         .maximum = 1,
                                         .default_value = 0.5,
                                         .title = "Symmetry X Anchor",
                                         .description = "Vertical axis position as a fraction of canvas width."})},
          {"symmetry_y", schema::number({.minimum = 0,
                                         .maximum = 1,
                                         .default_value = 0.5,
                                         .title = "Symmetry Y Anchor",
                                         .description = "Horizontal axis position as a fraction of canvas "
                                                        "height."})},
          {"texture", schema::string_enum({"none", "paper", "canvas", "dots"},
                                          {.default_value = "none",
                                           .description = "Document-anchored grain multiplied into each dab."})},
          {"texture_depth", schema::number({.minimum = 0,
                                            .maximum = 1,
                                            .default_value = 1,
                                            .description = "Amount of texture, from smooth to full grain."})},
          {"texture_scale", schema::integer({.minimum = 1,
                                             .maximum = 8,
                                             .default_value = 1,
                                             .description = "Document pixels per texture sample."})},
          {"tip_angle", schema::number({.minimum = -180,
                                        .maximum = 180,
                                        .default_value = 0,
                                        .description = "Fixed clockwise document-space degrees; not tilt or stroke "
                                                       "direction."})},
          // 5464 characters: the Base64 text of 64 x 64 one-byte samples.
          {"tip_bitmap", schema::string({.max_length = 5464,
                                         .default_value = "",
                                         .description = "Canonical Base64 of 64 \u00d7 64 row-major A8 coverage, or "
                                                        "the empty string for an analytic tip."})},
          {"tip_roundness", schema::number({.minimum = 0.25,
                                            .maximum = 1,
                                            .default_value = 1,
                                            .description = "Short/long-axis ratio; nondefault tips use "
                                                           "minor-diameter spacing."})},
          {"tip_shape", schema::string_enum({"round", "square"}, {.default_value = "round"})},
          {"variation", brush_variation_schema()},
      }),
      {});
}

Value select_tool_schema() {
  // Unlike the overrides of a preview, these parameters must be a complete preset: the embedded
  // form brings its own list of required properties, and it has no colours.
  Value parameters = schema::described(brush_preset_parameters_schema(),
                                       "Optional complete Brush or Eraser preset. Restores tip and dynamics together "
                                       "and keeps both current colors. Omit to use the registered tool defaults.");
  return schema::object(schema::properties({{"parameters", std::move(parameters)}, {"tool", schema::string()}}),
                        {"tool"});
}

// The saved preset and the tool are two alternative starting points, and with neither the current
// brush is used. The form itself does not keep the two selectors apart. `overrides` is the brush
// form with nothing required, so it may hold a single change.
Value brush_preview_schema() {
  return schema::object(
      schema::properties({
          {"expected_library_token", schema::integer({.minimum = 1, .maximum = schema::max_exact_integer})},
          {"overrides", brush_parameters_schema()},
          {"preset_id", schema::integer({.minimum = 1,
                                         .maximum = schema::max_u32,
                                         .description = "Preview a saved preset instead of a tool."})},
          {"tool_id", schema::string({.min_length = 1,
                                      .description = "Preview selecting this tool. Omit both selectors to use the "
                                                     "current brush."})},
      }),
      {});
}

Value pointer_schema() {
  // Adds the phase to the common sample fields. It is required here along with the position,
  // because each call carries one event by itself.
  Value properties = pointer_sample_properties();
  properties["phase"] = schema::string_enum({"down", "move", "up", "cancel"});
  return schema::object(std::move(properties), {"phase", "x", "y"});
}

Value stroke_schema() {
  // The same sample without a phase, as the list holds the whole stroke. Just the position is
  // required for a point.
  Value point = schema::object(pointer_sample_properties(), {"x", "y"});
  return schema::object(schema::properties({
                            {"points", schema::array(std::move(point), {.min_items = 1, .max_items = 65536})},
                            {"tool", schema::string()},
                        }),
                        {"points"});
}

// Three placement options exclude one another, which the descriptions state and the form does not
// check. `parent_id` starts at 0, since 0 names the root, while `below_layer_id` must name a
// raster and starts at 1.
Value add_layer_schema() {
  return schema::object_without_required(schema::properties({
      {"below_active", schema::boolean({.description = "Insert immediately below the active raster. Requires idle "
                                                       "input. Exclusive with parent_id and below_layer_id."})},
      {"below_layer_id", schema::integer({.minimum = 1,
                                          .maximum = schema::max_u32,
                                          .description = "Insert immediately below this raster in its parent. "
                                                         "Requires idle input. Exclusive with parent_id and "
                                                         "below_active."})},
      {"parent_id", schema::integer({.minimum = 0,
                                     .maximum = schema::max_u32,
                                     .description = "Append to a group or to the root (0). Omit all placement "
                                                    "options to add at the top of a flat stack or just above the "
                                                    "active raster in a group tree."})},
      {"pin_line_art", schema::boolean({.description = "Desktop only. With either below option, also pin that raster "
                                                       "as the Fill and Magic Wand source. Headless callers pass "
                                                       "sample_layer_id directly when painting."})},
  }));
}

// Just the new name is required. Without `index` and `layer_id` the call concerns the active
// layer.
Value rename_layer_schema() {
  Value properties = layer_target();
  properties["name"] = schema::string({.min_length = 1});
  return schema::object(std::move(properties), {"name"});
}

// The destination has the range of a layer index, 0 to 15, and must be given; the layer to move
// may be left to the active one.
Value move_layer_schema() {
  Value properties = layer_target();
  properties["to"] = layer_index();
  return schema::object(std::move(properties), {"to"});
}

// ---- Layer, mask, group, adjustment, selection, view, window and plugin operations

Value layer_properties_schema() {
  Value properties = layer_target();
  properties["alpha_locked"] = schema::boolean();
  // The names come from the engine, so this list follows the blend modes it knows.
  properties["blend_mode"] = schema::string_enum_from(engine::blend_mode_names());
  properties["color_label"] =
      schema::string_enum({"none", "red", "orange", "yellow", "green", "blue", "violet", "gray"});
  properties["opacity"] = unit_interval();
  properties["pixel_locked"] = schema::boolean();
  properties["position_locked"] = schema::boolean();
  properties["visible"] = schema::boolean();
  // No property is required, so a call may change just one of them and leave the layer to the
  // active one.
  return schema::object(std::move(properties), {});
}

Value layer_links_schema() {
  // The minimum is one ID because unlinking a single layer is allowed. Linking needs two, which
  // depends on the value of `linked` and is therefore stated in its description.
  return schema::object(
      schema::properties({
          {"layer_ids", schema::array(schema::identity(),
                                      {.min_items = 1,
                                       .max_items = 16,
                                       .description = "Explicit raster IDs, independent of active painting or "
                                                      "multi-selection."})},
          {"linked", schema::boolean({.description = "Link at least two layers, joining their existing link sets, or "
                                                     "unlink the explicit layers and retain other members."})},
      }),
      {"layer_ids", "linked"});
}

// `active_layer_id` has to be one of the listed IDs: [3, 5] with 4 as the active one fits the form
// but breaks the rule in the description.
Value layer_selection_schema() {
  return schema::object(
      schema::properties({
          {"active_layer_id", schema::integer({.minimum = 1,
                                               .maximum = schema::max_u32,
                                               .description = "Must be selected. If absent, retain the current "
                                                              "active member or use the last supplied ID."})},
          {"layer_ids", schema::array(schema::identity(),
                                      {.min_items = 1,
                                       .max_items = 16,
                                       .description = "Unique stable layer IDs. The result is normalized to stack "
                                                      "order."})},
      }),
      {"layer_ids"});
}

Value selection_shape_schema() {
  // Positions may be negative, so a shape can start outside the canvas; the extents below start at
  // 0. Both reach 16384, four times the largest canvas side.
  auto coordinate = [] { return schema::number({.minimum = -16384, .maximum = 16384}); };
  auto extent = [] { return schema::number({.minimum = 0, .maximum = 16384}); };
  // Just the kind is required. The form does not tie `points` to a polygon or the extents to the
  // other two kinds; if points are sent, there must be at least three, each with exactly two
  // numbers.
  return schema::object(
      schema::properties({
          {"height", extent()},
          {"kind", schema::string_enum({"rectangle", "ellipse", "polygon"})},
          {"mode", selection_mode()},
          {"points", schema::array(schema::array(coordinate(), {.min_items = 2, .max_items = 2}),
                                   {.min_items = 3, .max_items = 4096})},
          {"width", extent()},
          {"x", coordinate()},
          {"y", coordinate()},
      }),
      {"kind"});
}

// Where one listed layer has alpha 40 and another 200 at the same pixel, the selection takes 200;
// the values are not added. Without `layer_ids` the active raster alone is used.
Value select_layer_alpha_schema() {
  return schema::object(
      schema::properties({
          {"layer_ids", schema::array(schema::identity(),
                                      {.min_items = 1,
                                       .max_items = 16,
                                       .description = "Distinct raster IDs. Omit for the active raster. Uses the "
                                                      "maximum raw alpha per pixel, ignoring visibility, masks, "
                                                      "effects, opacity and linked layers."})},
          {"mode", selection_mode({.default_value = "replace",
                                   .description = "Combine the union with existing selection coverage once. Empty "
                                                  "results preserve the prior selection and report "
                                                  "selection_empty."})},
      }),
      {});
}

// Shared by expand, contract, feather and smooth. The radius is required although it shows a
// default, so the 4 serves as a suggestion for a caller and does not stand in for a missing value.
Value selection_edge_schema() {
  return schema::object(schema::properties({
                            {"edge", schema::string_enum({"extend", "zero"}, {.default_value = "extend"})},
                            {"radius", schema::integer({.minimum = 1, .maximum = 256, .default_value = 4})},
                        }),
                        {"radius"});
}

// The colour-sampling arguments of select_color, grow_selection and similar_selection.
Value colour_sample_properties() {
  // Returned as bare properties so that select_color_schema can add its own fields, while grow and
  // similar selection close them unchanged.
  return schema::properties({
      {"sample_layer_id",
       schema::integer({.minimum = 1, .maximum = schema::max_u32, .description = sample_layer_description})},
      {"sample_merged", schema::boolean({.default_value = false})},
      {"tolerance", schema::integer({.minimum = 0, .maximum = 255, .default_value = 32})},
  });
}

// Needs a start pixel, whose range ends at 4095, the last index of the largest canvas side.
// `contiguous` is offered here alone among the three colour selections.
Value select_color_schema() {
  Value properties = colour_sample_properties();
  properties["contiguous"] = schema::boolean({.default_value = true});
  properties["mode"] = selection_mode({.default_value = "replace"});
  properties["x"] = schema::integer({.minimum = 0, .maximum = 4095});
  properties["y"] = schema::integer({.minimum = 0, .maximum = 4095});
  return schema::object(std::move(properties), {"x", "y"});
}

// Each field is optional, so a call can change just the zoom or just one mirror. The zoom runs
// from 2% to 3200%, and the form does not say how `fit` and an explicit zoom combine.
Value view_schema() {
  auto pan = [] { return schema::number({.minimum = -1000000, .maximum = 1000000}); };
  return schema::object(schema::properties({
                            {"fit", schema::boolean()},
                            {"mirror_x", schema::boolean({.title = "Horizontal View Mirror"})},
                            {"mirror_y", schema::boolean({.title = "Vertical View Mirror"})},
                            {"pan_x", pan()},
                            {"pan_y", pan()},
                            {"zoom", schema::number({.minimum = 0.02, .maximum = 32})},
                        }),
                        {});
}

Value window_command_schema() {
  // Width and height start at 48, while positions may be negative.
  auto size = [] { return schema::number({.minimum = 48, .maximum = 10000}); };
  auto position = [] { return schema::number({.minimum = -100000, .maximum = 100000}); };
  // One form covers twelve operations. Just `panel` and `operation` are required, and which of the
  // other fields matter for which operation is not expressed here.
  return schema::object(
      schema::properties({
          {"drag", schema::boolean()},
          {"fraction", schema::number({.minimum = 0.05, .maximum = 0.95})},
          {"height", size()},
          {"index", schema::integer({.minimum = 0, .maximum = 127})},
          {"operation", schema::string_enum({"show", "hide", "focus", "float", "dock_left", "dock_right", "dock_top",
                                             "dock_bottom", "tab", "minimize", "maximize", "restore"})},
          {"panel", schema::string()},
          {"scope", schema::string_enum({"panel", "group", "tabs"})},
          {"target", schema::string()},
          {"width", size()},
          {"x", position()},
          {"y", position()},
      }),
      {"panel", "operation"});
}

// Saving, switching and deleting a workspace use this one form, so a name is described alike in
// all three.
Value workspace_name() { return schema::string({.min_length = 1, .description = workspace_name_description}); }

Value window_drop_schema() {
  // Integers here, where the window command admits fractions for its positions. The drop point is
  // required and the target panel is not.
  auto position = [] { return schema::integer({.minimum = -100000, .maximum = 100000}); };
  return schema::object(schema::properties({
                            {"panel", schema::string()},
                            {"target", schema::string()},
                            {"x", position()},
                            {"y", position()},
                        }),
                        {"panel", "x", "y"});
}

// `disabled` is a list of up to 256 strings and may be left out; the plugin and its wanted state
// must be given.
Value plugin_plan_schema() {
  return schema::object(schema::properties({
                            {"disabled", schema::array(schema::string(), {.max_items = 256})},
                            {"enabled", schema::boolean()},
                            {"id", schema::string({.min_length = 1})},
                        }),
                        {"id", "enabled"});
}

}  // namespace

// Operations that share a case share a form, so a change made for one of them reaches the others.
// Where that is not wanted, the operation needs a case of its own.
Value builtin_input_schema(Operation operation) {
  switch (operation) {
    // Both paste commands take an optional offset; either coordinate may be given without the
    // other.
    case Op::clipboard_paste:
    case Op::clipboard_paste_in_place:
      return schema::object(schema::properties({{"x", canvas_offset()}, {"y", canvas_offset()}}), {});
    // The operation is passed on, since replay_schema switches on it again to choose among its
    // forms.
    case Op::replay_events:
    case Op::replay_verify:
    case Op::replay_export:
    case Op::replay_load:
    case Op::replay_seek:
    case Op::replay_snapshot:
    case Op::replay_frames:
    case Op::replay_recover:
      return replay_schema(operation);
    case Op::workflow_set:
      return schema::object(schema::properties({{"graph", workflow_schema()}}), {"graph"});
    case Op::workflow_patch:
      // Any object is an acceptable patch operation here; the handler reads them.
      return schema::object(
          schema::properties({{"operations", schema::array(schema::any_object(), {.max_items = 256})}}),
          {"operations"});
    case Op::workflow_validate:
    case Op::workflow_run:
      return workflow_run_schema();
    case Op::workflow_state:
      return schema::object(schema::properties({{"resource", schema::string()}}), {"resource"});
    case Op::histogram_query:
      return histogram_query_schema();
    case Op::hsl_preview:
      return hsl_preview_schema();
    case Op::tonal_preview:
      return tonal_preview_schema();
    // A dialog wraps the strict parameter fragment, with its required names, in a common dialog
    // form; the matching preview has a builder of its own.
    case Op::hsl_dialog:
      return colour_dialog_schema(hsl_parameters_schema());
    case Op::tonal_dialog:
      return colour_dialog_schema(tonal_parameters_schema());
    case Op::grayscale_preview:
      return grayscale_preview_schema();
    case Op::grayscale_dialog:
      return colour_dialog_schema(grayscale_parameters_schema());
    // Across these four cases the first flag selects posterize over threshold, and the second
    // selects the dialog over the preview.
    case Op::threshold_preview:
      return quantization_preview_schema(false, false);
    case Op::posterize_preview:
      return quantization_preview_schema(true, false);
    case Op::threshold_dialog:
      return quantization_preview_schema(false, true);
    case Op::posterize_dialog:
      return quantization_preview_schema(true, true);
    case Op::graph_set:
      return schema::object(schema::properties({{"graph", graph_schema()}}), {"graph"});
    // The list of resources may be absent, and also empty, since it has no minimum.
    case Op::context_read:
      return schema::object(
          schema::properties({{"resources", schema::array(schema::string(), {.max_items = 128})}}), {});
    case Op::pipeline_run:
      return pipeline_run_schema();
    case Op::capture_workspace:
      return schema::object(
          schema::properties({{"path", schema::string({.min_length = 1, .description = capture_path_description})}}),
          {"path"});
    // Reading settings, opening and saving each need a path and nothing more.
    case Op::settings_read:
    case Op::open:
    case Op::save:
      return schema::object(schema::properties({{"path", path()}}), {"path"});
    case Op::settings_write:
      return settings_write_schema();
    // The trailing underscore, as in export_ below, is there because `new` and `export` are C++
    // keywords.
    case Op::new_:
    case Op::new_plan:
      return new_document_schema();
    // Changes the stated density and not the pixels: 3000 pixels measure 10 inches at 300 PPI and
    // 20 inches at 150.
    case Op::document_resolution:
      return schema::object(
          schema::properties({{"resolution_ppi",
                               schema::integer({.minimum = 1,
                                                .maximum = 2400,
                                                .description = "Square pixels per inch; replaces imported PNG "
                                                               "density without resampling. Writes physical density "
                                                               "even for an explicit 72 PPI."})}}),
          {"resolution_ppi"});
    // Both sides are required, so changing one still sends the other. The anchor may be left out,
    // and the form gives no default for it.
    case Op::canvas_size:
      return schema::object(schema::properties({
                                {"anchor", schema::string_enum({"top_left", "top", "top_right", "left", "center",
                                                                "right", "bottom_left", "bottom", "bottom_right"})},
                                {"height", schema::integer({.minimum = 1, .maximum = 4096})},
                                {"width", schema::integer({.minimum = 1, .maximum = 4096})},
                            }),
                            {"width", "height"});
    case Op::move_pixels:
      return move_pixels_schema();
    // The plan takes exactly the arguments of the transform, so one request can be used for both.
    case Op::transform_pixels:
    case Op::transform_plan:
      return transform_pixels_schema();
    // The same form again, but nested under a required `parameters` key, so a transform request
    // has to be wrapped before it can be previewed.
    case Op::transform_preview:
      return schema::object(schema::properties({{"parameters", transform_pixels_schema()}}), {"parameters"});
    case Op::liquify:
    case Op::liquify_plan:
    case Op::liquify_preview:
      return liquify_request_schema();
    case Op::liquify_dialog:
      return liquify_dialog_schema();
    case Op::transform_repeat:
      return schema::object(
          schema::properties({{"duplicate", schema::boolean({.default_value = false,
                                                             .description = "Insert a transformed copy above the "
                                                                            "source; selected targets copy selected "
                                                                            "raw pixels only. Outline-only recipes "
                                                                            "cannot duplicate."})}}),
          {});
    case Op::nudge:
      return nudge_schema();
    // The bounds query takes the trim's own arguments, so it can be asked about a trim without
    // changing the request.
    case Op::canvas_trim:
    case Op::trim_bounds:
      return canvas_trim_schema();
    case Op::image_size:
    case Op::image_size_plan:
      return image_size_schema();
    case Op::canvas_geometry_plan:
      return canvas_geometry_plan_schema();
    case Op::crop:
      return crop_schema();
    // export_ is the one operation that passes true; the plan, the preview and the render share
    // the other form, and the export dialog nests that one under an optional `parameters`.
    case Op::export_:
      return output_size_schema(true);
    case Op::export_plan:
    case Op::export_preview:
    case Op::render:
      return output_size_schema(false);
    case Op::export_dialog:
      return schema::object(schema::properties({{"parameters", output_size_schema(false)}}), {});
    case Op::select_tool:
      return select_tool_schema();
    // brush_parameters_input_schema and brush_preset_parameters_schema both ask for this case, so
    // an edit reaches the overlay and the presets. It must not come to depend on the preset form,
    // which is built from it and would call back here without end.
    case Op::parameters:
      return brush_parameters_schema();
    case Op::brush_angle_adjust:
      return brush_angle_adjust_schema();
    case Op::brush_tip_capture:
      return schema::object(
          schema::properties({{"source", schema::string_enum({"alpha", "ink", "selection"},
                                                             {.default_value = "alpha",
                                                              .description = "Active raster alpha, dark-on-white "
                                                                             "ink, or current selection coverage. A "
                                                                             "selection frames and clips the "
                                                                             "raster."})}}),
          {});
    // Erasing "properties" leaves a bare object form, so this one carries a description but no
    // property list.
    case Op::brush_symmetry_place: {
      Value result = schema::object_without_required(Value::object());
      result.erase("properties");
      return schema::described(std::move(result),
                               "Arm one desktop gesture to position brush symmetry axes. Use brush.set with "
                               "symmetry_x and symmetry_y for headless editing.");
    }
    case Op::brush_preview:
      return brush_preview_schema();
    // The seven preset operations go to one builder, which decides by operation which arguments
    // are required.
    case Op::brush_presets_query:
    case Op::brush_preset_upsert:
    case Op::brush_preset_delete:
    case Op::brush_preset_apply:
    case Op::brush_presets_import:
    case Op::brush_presets_export:
    case Op::brush_presets_reload:
      return brush_presets_schema(operation);
    case Op::pointer:
      return pointer_schema();
    case Op::stroke:
      return stroke_schema();
    case Op::add_layer:
      return add_layer_schema();
    // Takes no arguments, but goes through described_object so that the caller is pointed to the
    // headless alternatives. layer_rename_focus, merge_visible and the two selection display
    // commands do the same.
    case Op::layer_find:
      return described_object(Value::object(),
                              "Focus the desktop Layers search field without selecting anything. Use layer.query "
                              "or group.query for headless searches.");
    case Op::layer_rename_focus:
      return described_object(Value::object(),
                              "Edit the inspected folder or adjustment name, or the active painting layer name. Use "
                              "group.set, adjustment.set or layer.rename for headless edits.");
    case Op::rename_layer:
      return rename_layer_schema();
    // With nothing required, an empty call acts on the active layer; that holds for the delete as
    // well.
    case Op::duplicate_layer:
    case Op::delete_layer:
    case Op::merge_down:
    case Op::select_layer:
      return schema::object(layer_target(), {});
    case Op::move_layer:
      return move_layer_schema();
    case Op::merge_layers:
    case Op::merge_selected_layers:
    case Op::merge_selected_layers_plan:
    case Op::open_selected_merge:
      return merge_layers_schema(operation);
    case Op::merge_visible:
      return described_object(Value::object(),
                              "Bake visible artwork. In grouped documents, consume effectively visible rasters and "
                              "retain the top visible raster identity as a Normal/full-opacity root result, "
                              "preserving all hidden rasters, filter branches and group records. Later unhiding can "
                              "interact differently with the baked root. Requires idle input for grouped "
                              "documents.");
    case Op::layer_properties:
      return layer_properties_schema();
    case Op::layer_query:
      return layer_query_filter_schema();
    case Op::arrange_layers:
    case Op::arrange_layers_plan:
      return arrange_layers_schema();
    case Op::layer_links:
      return layer_links_schema();
    case Op::mask_query:
    case Op::mask_create:
    case Op::mask_delete:
    case Op::mask_properties:
    case Op::mask_target:
    case Op::mask_fill:
    case Op::mask_invert:
    case Op::mask_from_selection:
    case Op::mask_to_selection:
    case Op::mask_snapshot:
    case Op::mask_apply:
      return raster_masks_schema(operation);
    case Op::layer_selection:
      return layer_selection_schema();
    case Op::layer_batch:
      return layer_batch_schema();
    // All nine adjustment operations are routed here, including the two for which
    // adjustments_schema has no case and returns the empty form.
    case Op::adjustment_catalog:
    case Op::adjustment_preview:
    case Op::adjustment_query:
    case Op::adjustment_read:
    case Op::adjustment_create:
    case Op::adjustment_set:
    case Op::adjustment_move:
    case Op::adjustment_delete:
    case Op::adjustment_inspect:
      return adjustments_schema(operation);
    case Op::group_query:
    case Op::group_create:
    case Op::group_create_selected:
    case Op::group_properties:
    case Op::group_move:
    case Op::group_ungroup:
    case Op::group_ungroup_parent:
    case Op::group_delete:
    case Op::group_duplicate:
    case Op::group_merge:
    case Op::group_select_layers:
      return groups_schema(operation);
    case Op::selection_shape:
      return selection_shape_schema();
    case Op::select_layer_alpha:
      return select_layer_alpha_schema();
    case Op::expand_selection:
    case Op::contract_selection:
    case Op::feather_selection:
    case Op::smooth_selection:
      return selection_edge_schema();
    case Op::select_color:
      return select_color_schema();
    // These use the sampling fields alone, with no start pixel and no mode, which select_color
    // adds for itself.
    case Op::grow_selection:
    case Op::similar_selection:
      return schema::object(colour_sample_properties(), {});
    // Plain numbers without bounds, so fractions and points off the canvas fit the form, unlike
    // the pixel indices of select_color.
    case Op::pick:
      return schema::object(schema::properties({{"x", schema::number()}, {"y", schema::number()}}), {"x", "y"});
    case Op::view:
      return view_schema();
    // The same bare object as for brush_symmetry_place, here without a description.
    case Op::mirror_view:
    case Op::mirror_view_vertical: {
      Value result = schema::object_without_required(Value::object());
      result.erase("properties");
      return result;
    }
    case Op::selection_overlay:
      return described_object(Value::object(),
                              "Toggle a desktop tint over protected pixels. Selection coverage and the current paint "
                              "target stay unchanged. Use selection.read to inspect coverage without a window.");
    case Op::selection_edges:
      return described_object(Value::object(),
                              "Hide selection feedback or restore its outline on the desktop. Editing stays clipped "
                              "to the active selection.");
    // The control is named by `id`; `value` may be of any type and may be absent.
    case Op::ui:
      return schema::object(schema::properties({{"id", schema::string()}, {"value", schema::any_value()}}), {"id"});
    case Op::window_command:
      return window_command_schema();
    // The layout must be an object, but its inner structure is not described at this level.
    case Op::window_layout:
      return schema::object(schema::properties({{"layout", schema::any_object()}}), {"layout"});
    // `replace` is the one field that sets saving apart from switching and deleting, and it
    // defaults to false.
    case Op::workspace_save:
      return schema::object(
          schema::properties({{"name", workspace_name()}, {"replace", schema::boolean({.default_value = false})}}),
          {"name"});
    case Op::workspace_switch:
    case Op::workspace_delete:
      return schema::object(schema::properties({{"name", workspace_name()}}), {"name"});
    // Like the workspace capture, but the panel must be named as well.
    case Op::window_capture:
      return schema::object(
          schema::properties({
              {"panel", schema::string()},
              {"path", schema::string({.min_length = 1, .description = capture_path_description})},
          }),
          {"panel", "path"});
    case Op::window_drop:
      return window_drop_schema();
    case Op::plugin_plan:
      return plugin_plan_schema();
    // `after` starts at 0 and is optional, so events can be asked for without a starting point.
    case Op::events:
      return schema::object(schema::properties({{"after", schema::integer({.minimum = 0})}}), {});
    // An operation added without a case of its own silently ends here and is described as taking
    // no arguments.
    default:
      // Queries and commands that take no arguments.
      return schema::empty_object();
  }
}

// Works on the raw operation code. An unknown code gets the same empty form as a command without
// arguments, so a caller who must tell the two apart has to check the code first.
Value builtin_input_schema(std::uint8_t code) {
  if (const auto operation = operation_from_code(code)) return builtin_input_schema(*operation);
  return schema::empty_object();
}

}  // namespace tavelu::plugins
