/*
 * Decides whether an action may run in an atomic group by finding what it is made of. A built-in
 * operation is looked up in a sorted list of exclusions, a native action goes by its own flags,
 * and a macro passes when each of its steps does, down to a level limit. The check only reads the
 * registry and changes nothing.
 */
#include "application/pipelines/atomic_nesting.h"

#include <algorithm>
#include <array>
#include <string>

#include "application/session/painting_session.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Every operation that writes a file is here: archives, frames and recovered
// journals, projects, PNG exports, captures, settings and the preset library
// inside them, preset bundles and named workspace layouts.
constexpr std::array non_atomic = {
    Op::system_clipboard_copy,
    Op::system_clipboard_copy_merged,
    Op::system_clipboard_cut,
    Op::system_clipboard_paste,
    Op::system_clipboard_paste_in_place,
    Op::replay_open,
    Op::replay_export,
    Op::replay_load,
    Op::replay_frames,
    Op::replay_recover,
    Op::hsl_dialog,
    Op::tonal_dialog,
    Op::grayscale_dialog,
    Op::threshold_dialog,
    Op::posterize_dialog,
    Op::capture_workspace,
    Op::settings_write,
    Op::new_,
    Op::transform_preview,
    Op::liquify_dialog,
    Op::open,
    Op::save,
    Op::export_,
    Op::export_dialog,
    Op::brush_symmetry_place,
    Op::brush_preset_upsert,
    Op::brush_preset_delete,
    Op::brush_presets_import,
    Op::brush_presets_export,
    Op::brush_presets_reload,
    Op::pointer,
    Op::layer_find,
    Op::layer_rename_focus,
    Op::open_selected_merge,
    Op::adjustment_inspect,
    Op::mirror_view,
    Op::mirror_view_vertical,
    Op::selection_overlay,
    Op::selection_edges,
    Op::ui,
    Op::window_command,
    Op::window_layout,
    Op::workspace_save,
    Op::workspace_switch,
    Op::workspace_delete,
    Op::window_capture,
    Op::window_drop,
};

// The binary search needs this order. A new entry goes where its enumerator's value puts it, or
// the build fails here.
static_assert(std::is_sorted(non_atomic.begin(), non_atomic.end()));

ActionError non_atomic_action(std::string_view action_id) {
  return make_action_error("non_atomic_action",
                           std::string(action_id) + " does not support atomic document execution");
}

}  // namespace

std::span<const Operation> non_atomic_operations() { return non_atomic; }

// An operation missing from the list is allowed, so a new one that reaches outside the document
// must be added by hand.
bool operation_allowed_in_atomic_group(Operation operation) {
  return !std::binary_search(non_atomic.begin(), non_atomic.end(), operation);
}

Status check_atomic_nesting(const PaintingSession& session, std::string_view action_id, std::uint64_t level) {
  // Levels 0 to 16 are looked into and 17 is refused. This also ends a macro that calls itself,
  // and coming before the lookup it wins over unknown_action.
  if (level > max_atomic_nesting)
    return fail(new_action_error("execution_limit", "Atomic action nesting limit exceeded"));
  const plugins::ActionDefinition* definition =
      session.registry != nullptr ? session.registry->find_action(action_id) : nullptr;
  if (definition == nullptr) return fail(new_action_error("unknown_action", action_id));
  if (definition->operation) {
    if (!operation_allowed_in_atomic_group(*definition->operation)) return fail(non_atomic_action(action_id));
    return {};
  }
  if (definition->native) {
    if (definition->read_only || definition->document_atomic) return {};
    return fail(non_atomic_action(action_id));
  }
  // The first failing step ends the check, and a non_atomic_action error names that step's action,
  // not the macro. A macro without steps passes.
  for (const Action& step : definition->steps) TAVELU_TRY(check_atomic_nesting(session, step.action, level + 1));
  return {};
}

}  // namespace tavelu::application
