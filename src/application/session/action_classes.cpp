/*
 * Classifies action definitions by two questions: may the action join an atomic document group,
 * and what may it do to pixels. Both answers come from the built-in operation when the definition
 * has one, and from the native action's own flags otherwise. The built-in atomic set is a sorted
 * compile-time array searched by bisection.
 */
#include "application/session/action_classes.h"

#include <algorithm>
#include <array>

#include "plugins/definitions/action_rules.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Entries must follow the order of the Operation values, because the lookup bisects this array. An
// entry out of place could be missed even though it is listed.
constexpr std::array document_atomic = {
    Op::rotate_canvas_clockwise,
    Op::rotate_canvas_counterclockwise,
    Op::rotate_canvas_half,
    Op::flip_canvas_horizontal,
    Op::flip_canvas_vertical,
    Op::rotate_layer_clockwise,
    Op::rotate_layer_counterclockwise,
    Op::clipboard_copy,
    Op::clipboard_copy_merged,
    Op::clipboard_cut,
    Op::clipboard_paste,
    Op::clipboard_paste_in_place,
    Op::workflow_set,
    Op::workflow_patch,
    Op::graph_set,
    Op::document_resolution,
    Op::canvas_size,
    Op::move_pixels,
    Op::transform_pixels,
    Op::liquify,
    Op::transform_repeat,
    Op::transform_repeat_copy,
    Op::nudge,
    Op::canvas_trim,
    Op::image_size,
    Op::crop,
    Op::select_tool,
    Op::parameters,
    Op::brush_angle_adjust,
    Op::brush_tip_capture,
    Op::brush_preset_apply,
    Op::stroke,
    Op::undo,
    Op::redo,
    Op::add_layer,
    Op::rename_layer,
    Op::duplicate_layer,
    Op::layer_via_copy,
    Op::layer_via_cut,
    Op::move_layer,
    Op::delete_layer,
    Op::merge_down,
    Op::merge_layers,
    Op::merge_selected_layers,
    Op::merge_visible,
    Op::flatten_image,
    Op::stamp_visible,
    Op::select_layer,
    Op::layer_properties,
    Op::arrange_layers,
    Op::layer_links,
    Op::mask_create,
    Op::mask_delete,
    Op::mask_properties,
    Op::mask_target,
    Op::mask_fill,
    Op::mask_invert,
    Op::mask_from_selection,
    Op::mask_to_selection,
    Op::mask_apply,
    Op::layer_selection,
    Op::layer_batch,
    Op::adjustment_create,
    Op::adjustment_set,
    Op::adjustment_move,
    Op::adjustment_delete,
    Op::group_create,
    Op::group_create_selected,
    Op::group_properties,
    Op::group_move,
    Op::group_ungroup,
    Op::group_ungroup_parent,
    Op::group_delete,
    Op::group_duplicate,
    Op::group_merge,
    Op::group_select_layers,
    Op::clear_layer,
    Op::selection_shape,
    Op::select_layer_alpha,
    Op::select_all,
    Op::deselect,
    Op::reselect,
    Op::invert_selection,
    Op::expand_selection,
    Op::contract_selection,
    Op::feather_selection,
    Op::smooth_selection,
    Op::select_color,
    Op::grow_selection,
    Op::similar_selection,
    Op::pick,
    Op::view,
};

// Adding or removing an operation means changing this count too, so the set cannot change size
// unnoticed.
static_assert(document_atomic.size() == 92);
// Stops the build when the order is broken. Equal neighbours still count as sorted, so this line
// alone does not reject a duplicate.
static_assert(std::is_sorted(document_atomic.begin(), document_atomic.end()));

}  // namespace

bool operation_is_document_atomic(Operation operation) {
  return std::binary_search(document_atomic.begin(), document_atomic.end(), operation);
}

std::span<const Operation> document_atomic_operations() { return document_atomic; }

// For a definition with an operation the set decides alone and its document_atomic flag is not
// consulted. A definition with neither an operation nor a native action gets false.
bool action_is_document_atomic(const plugins::ActionDefinition& definition) {
  if (definition.operation) return operation_is_document_atomic(*definition.operation);
  return definition.native.has_value() && definition.document_atomic;
}

// The read-only tests run before the declared access is looked at, so a read-only native action
// that declares geometry still yields none. An action that writes and declares nothing gets
// geometry.
plugins::PixelAccess effective_pixel_access(const plugins::ActionDefinition& definition) {
  if (definition.operation && plugins::operation_is_read_only(*definition.operation)) return plugins::PixelAccess::none;
  if (!definition.operation && definition.native && definition.read_only) return plugins::PixelAccess::none;
  return definition.pixel_access.value_or(plugins::PixelAccess::geometry);
}

}  // namespace tavelu::application
