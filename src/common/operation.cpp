/*
 * Translates operations between three forms: the enum value, its numeric code and its text name.
 * One constant table ties them together, since a name's index is its code. Going from operation to
 * name is a single index, going from name to operation a scan, and a raw code is only checked
 * against operation_count. Nothing here changes at run time.
 */
#include "common/operation.h"

#include <array>

namespace tavelu {

namespace {

// Position carries the meaning: the entry at index n names the operation with code n, so the order
// must match the enum's. "rotate_canvas_clockwise" is code 0 and "flip_canvas_horizontal" code 3;
// inserting an entry before them shifts both. Too many entries for operation_count fail to
// compile, but too few compile and leave empty names at the end.
constexpr std::array<std::string_view, operation_count> names = {
    "rotate_canvas_clockwise", "rotate_canvas_counterclockwise", "rotate_canvas_half",
    "flip_canvas_horizontal", "flip_canvas_vertical", "rotate_layer_clockwise",
    "rotate_layer_counterclockwise", "system_clipboard_copy", "system_clipboard_copy_merged",
    "system_clipboard_cut", "system_clipboard_paste", "system_clipboard_paste_in_place",
    "system_clipboard_state", "clipboard_copy", "clipboard_copy_merged", "clipboard_cut", "clipboard_paste",
    "clipboard_paste_in_place", "clipboard_state", "replay_status", "replay_open", "replay_events",
    "replay_verify", "replay_export", "replay_load", "replay_seek", "replay_snapshot", "replay_frames",
    "replay_recover", "node_catalog", "workflow_read", "workflow_set", "workflow_patch", "workflow_validate",
    "workflow_run", "workflow_state", "graph_read", "histogram_query", "hsl_preview", "tonal_preview",
    "hsl_dialog", "tonal_dialog", "grayscale_preview", "grayscale_dialog", "threshold_preview",
    "posterize_preview", "threshold_dialog", "posterize_dialog", "graph_set", "graph_catalog", "describe",
    "context_read", "pipeline_run", "capture_workspace", "settings_read", "settings_write", "state", "new",
    "new_plan", "document_info", "document_resolution", "canvas_size", "move_pixels", "transform_pixels",
    "transform_preview", "transform_plan", "liquify", "liquify_plan", "liquify_preview", "liquify_dialog",
    "transform_repeat", "transform_repeat_copy", "transform_state", "nudge", "canvas_trim", "trim_bounds",
    "image_size", "image_size_plan", "canvas_geometry_plan", "crop", "open", "save", "export", "export_plan",
    "export_preview", "export_dialog", "render", "select_tool", "parameters", "brush_angle_adjust",
    "brush_tip_capture", "brush_symmetry_place", "brush_preview", "brush_presets_query", "brush_preset_upsert",
    "brush_preset_delete", "brush_preset_apply", "brush_presets_import", "brush_presets_export",
    "brush_presets_reload", "pointer", "stroke", "undo", "redo", "add_layer", "layer_find",
    "layer_rename_focus", "rename_layer", "duplicate_layer", "layer_via_copy", "layer_via_cut", "move_layer",
    "delete_layer", "merge_down", "merge_layers", "merge_selected_layers", "merge_selected_layers_plan",
    "open_selected_merge", "merge_visible", "flatten_image", "stamp_visible", "select_layer",
    "layer_properties", "layer_query", "arrange_layers", "arrange_layers_plan", "layer_links",
    "layer_links_query", "mask_query", "mask_create", "mask_delete", "mask_properties", "mask_target",
    "mask_fill", "mask_invert", "mask_from_selection", "mask_to_selection", "mask_snapshot", "mask_apply",
    "layer_selection", "layer_batch", "group_query", "adjustment_catalog", "adjustment_preview",
    "adjustment_query", "adjustment_read", "adjustment_create", "adjustment_set", "adjustment_move",
    "adjustment_delete", "adjustment_inspect", "group_create", "group_create_selected", "group_properties",
    "group_move", "group_ungroup", "group_ungroup_parent", "group_delete", "group_duplicate", "group_merge",
    "group_select_layers", "clear_layer", "selection_shape", "select_layer_alpha", "select_all", "deselect",
    "reselect", "invert_selection", "read_selection", "expand_selection", "contract_selection",
    "feather_selection", "smooth_selection", "select_color", "grow_selection", "similar_selection", "pick",
    "view", "mirror_view", "mirror_view_vertical", "selection_overlay", "selection_edges", "ui",
    "window_command", "window_state", "window_layout", "workspace_save", "workspace_switch",
    "workspace_delete", "workspace_list", "window_capture", "window_drop", "plugins", "plugin_plan", "events",
};

}  // namespace

// The cast does no range check of its own, so the code is tested first. Valid codes run from 0 to
// operation_count - 1, which makes operation_count itself the first one refused.
std::optional<Operation> operation_from_code(std::uint32_t code) {
  if (code >= operation_count) return std::nullopt;
  return static_cast<Operation>(code);
}

// Indexes without a bounds check, so the operation's code must be below operation_count, as it is
// for results of operation_from_code and operation_from_name. The view refers to a string literal
// and stays valid for the whole run.
std::string_view operation_name(Operation operation) { return names[operation_code(operation)]; }

// Compares whole names, case included: "undo" is found, "Undo" is not. The loop bound keeps the
// code in range, so the cast needs no further test. Were a name listed twice, the lower code would
// win.
std::optional<Operation> operation_from_name(std::string_view name) {
  for (std::size_t code = 0; code < names.size(); ++code)
    if (names[code] == name) return static_cast<Operation>(code);
  return std::nullopt;
}

// A view of the static table itself, in code order, so it never expires and its index can be used
// as a code.
std::span<const std::string_view> operation_names() { return names; }

}  // namespace tavelu
