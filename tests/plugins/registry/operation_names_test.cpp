/*
 * Pins the operation names to their codes in both directions, going through the manifest reader.
 * An entry's index in the table is its code; one test reads each name from a small manifest and
 * maps the code back, the other builds the full refusal message from the same table. Inserting,
 * removing or reordering an operation therefore needs the same change in the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/operation.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {
namespace {

// The operation names in code order, as an action's "operation" names them.
const std::string_view part_names[] = {
    // 0 to 9
    "rotate_canvas_clockwise", "rotate_canvas_counterclockwise", "rotate_canvas_half", "flip_canvas_horizontal", "flip_canvas_vertical", "rotate_layer_clockwise", "rotate_layer_counterclockwise", "system_clipboard_copy", "system_clipboard_copy_merged", "system_clipboard_cut",
    // 10 to 19
    "system_clipboard_paste", "system_clipboard_paste_in_place", "system_clipboard_state", "clipboard_copy", "clipboard_copy_merged", "clipboard_cut", "clipboard_paste", "clipboard_paste_in_place", "clipboard_state", "replay_status",
    // 20 to 29
    "replay_open", "replay_events", "replay_verify", "replay_export", "replay_load", "replay_seek", "replay_snapshot", "replay_frames", "replay_recover", "node_catalog",
    // 30 to 39
    "workflow_read", "workflow_set", "workflow_patch", "workflow_validate", "workflow_run", "workflow_state", "graph_read", "histogram_query", "hsl_preview", "tonal_preview",
    // 40 to 49
    "hsl_dialog", "tonal_dialog", "grayscale_preview", "grayscale_dialog", "threshold_preview", "posterize_preview", "threshold_dialog", "posterize_dialog", "graph_set", "graph_catalog",
    // 50 to 59
    "describe", "context_read", "pipeline_run", "capture_workspace", "settings_read", "settings_write", "state", "new", "new_plan", "document_info",
    // 60 to 69
    "document_resolution", "canvas_size", "move_pixels", "transform_pixels", "transform_preview", "transform_plan", "liquify", "liquify_plan", "liquify_preview", "liquify_dialog",
    // 70 to 79
    "transform_repeat", "transform_repeat_copy", "transform_state", "nudge", "canvas_trim", "trim_bounds", "image_size", "image_size_plan", "canvas_geometry_plan", "crop",
    // 80 to 89
    "open", "save", "export", "export_plan", "export_preview", "export_dialog", "render", "select_tool", "parameters", "brush_angle_adjust",
    // 90 to 99
    "brush_tip_capture", "brush_symmetry_place", "brush_preview", "brush_presets_query", "brush_preset_upsert", "brush_preset_delete", "brush_preset_apply", "brush_presets_import", "brush_presets_export", "brush_presets_reload",
    // 100 to 109
    "pointer", "stroke", "undo", "redo", "add_layer", "layer_find", "layer_rename_focus", "rename_layer", "duplicate_layer", "layer_via_copy",
    // 110 to 119
    "layer_via_cut", "move_layer", "delete_layer", "merge_down", "merge_layers", "merge_selected_layers", "merge_selected_layers_plan", "open_selected_merge", "merge_visible", "flatten_image",
    // 120 to 129
    "stamp_visible", "select_layer", "layer_properties", "layer_query", "arrange_layers", "arrange_layers_plan", "layer_links", "layer_links_query", "mask_query", "mask_create",
    // 130 to 139
    "mask_delete", "mask_properties", "mask_target", "mask_fill", "mask_invert", "mask_from_selection", "mask_to_selection", "mask_snapshot", "mask_apply", "layer_selection",
    // 140 to 149
    "layer_batch", "group_query", "adjustment_catalog", "adjustment_preview", "adjustment_query", "adjustment_read", "adjustment_create", "adjustment_set", "adjustment_move", "adjustment_delete",
    // 150 to 159
    "adjustment_inspect", "group_create", "group_create_selected", "group_properties", "group_move", "group_ungroup", "group_ungroup_parent", "group_delete", "group_duplicate", "group_merge",
    // 160 to 169
    "group_select_layers", "clear_layer", "selection_shape", "select_layer_alpha", "select_all", "deselect", "reselect", "invert_selection", "read_selection", "expand_selection",
    // 170 to 179
    "contract_selection", "feather_selection", "smooth_selection", "select_color", "grow_selection", "similar_selection", "pick", "view", "mirror_view", "mirror_view_vertical",
    // 180 to 189
    "selection_overlay", "selection_edges", "ui", "window_command", "window_state", "window_layout", "workspace_save", "workspace_switch", "workspace_delete", "workspace_list",
    // 190 to 194
    "window_capture", "window_drop", "plugins", "plugin_plan", "events",
};

// Codes run from 0 to 194. An entry lost or added while editing the table stops the build here;
// two swapped entries do not, and show only when the tests run.
static_assert(std::size(part_names) == 195);

// The argument goes in as raw JSON, so the caller supplies the quotes and may pass an object
// instead of a string. The rest of the manifest is fixed, which leaves the operation as the only
// thing that can change the outcome.
std::string action_with_operation(std::string_view operation_json) {
  return R"({"api_version":1,"id":"p","name":"P","actions":[{"id":"a","title":"A","operation":)" +
         std::string(operation_json) + "}]}";
}

// Each name read from a manifest gives its code, and the code writes back as
// the name.
TEST(OperationNames, EveryNameReadsAsItsCodeAndWritesBack) {
  // The loop walks the test's own table, so without this count a name known only to the library
  // would be missed.
  ASSERT_EQ(operation_names().size(), std::size(part_names));
  for (std::size_t code = 0; code < std::size(part_names); ++code) {
    const std::string name(part_names[code]);
    std::string quoted(1, '"');
    quoted.append(name);
    quoted += '"';
    // An operation may be a plain string or an object with the name as its one key and null as its
    // value: "undo" and {"undo":null} must both give code 102.
    for (const std::string& form : {quoted, "{" + quoted + ":null}"}) {
      auto manifest = parse_manifest(action_with_operation(form));
      ASSERT_TRUE(manifest.ok()) << manifest.error().message();
      // The operation is optional in an action, so its presence is asserted before it is
      // dereferenced.
      ASSERT_TRUE(manifest->actions[0].operation) << name;
      EXPECT_EQ(operation_code(*manifest->actions[0].operation), code) << form;
    }
    // The way back does not depend on the form that was read, so once per code is enough.
    EXPECT_EQ(operation_name(*operation_from_code(static_cast<std::uint32_t>(code))), name);
  }
}

TEST(OperationNames, AnyOtherTextIsRefusedWithEveryNameInCodeOrder) {
  std::string names;
  for (std::string_view name : part_names) {
    // The string is empty only before the first name, which is how that name gets no separator in
    // front of it.
    names += names.empty() ? "`" : ", `";
    names.append(name);
    names += '`';
  }
  // The refusal is positioned just behind the offending string.
  for (std::string_view text : {"Events", "events ", "", "new_", "add-layer", "export_"}) {
    // The text is put between the quotes unescaped, so a case added here must not contain a quote
    // or a backslash.
    std::string json(1, '"');
    json.append(text);
    json += '"';
    const std::string manifest = action_with_operation(json);
    // The offset of the opening quote plus the quoted length gives the 1-based column of the
    // closing quote. For "Events" that is 82 + 8 = 90, and for the empty text 82 + 2 = 84. This
    // works because the quoted text occurs nowhere earlier in the manifest.
    const std::size_t column = manifest.find(json) + json.size();
    auto read = parse_manifest(manifest);
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_EQ(read.error().message(), "unknown variant `" + std::string(text) + "`, expected one of " + names +
                                          " at line 1 column " + std::to_string(column));
  }
  // An escape is decoded before the comparison.
  auto escaped = parse_manifest(action_with_operation(R"("und\u006f")"));
  ASSERT_TRUE(escaped.ok());
  EXPECT_EQ(escaped->actions[0].operation, Operation::undo);
}

}  // namespace
}  // namespace tavelu::plugins
