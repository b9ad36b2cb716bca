// Merge down, merge visible, flatten and stamp visible: the admission of
// their candidate layers here, the merge itself in the engine.

#include <utility>
#include <vector>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_operations.h"
#include "application/layers/layer_results.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/document.h"
#include "engine/edits/stack_merges.h"

namespace tavelu::application {

namespace {

// The default branch takes stamp_visible and also any other operation, so callers must pass only
// the four merge operations.
engine::StackMerge merge_kind(Operation operation) {
  switch (operation) {
    case Operation::merge_down:
      return engine::StackMerge::merge_down;
    case Operation::merge_visible:
      return engine::StackMerge::merge_visible;
    case Operation::flatten_image:
      return engine::StackMerge::flatten;
    default:
      return engine::StackMerge::stamp_visible;
  }
}

// A missing group table and an empty one both count as having no groups.
bool has_groups(const engine::Document& document) {
  return document.layers.groups && !document.layers.groups->groups.empty();
}

// The layers the merge would bake, bottom to top, whose locks and paint
// target are checked before anything else.
std::vector<std::uint64_t> candidate_layers(const engine::Document& document, engine::StackMerge kind,
                                            std::uint64_t target) {
  std::vector<std::uint64_t> candidates;
  const std::uint64_t count = document.layers.rasters.size();
  switch (kind) {
    case engine::StackMerge::merge_down:
      // Target 3 gives layers 2 and 3. The bottom layer has none below it, so the list stays empty
      // and the decision is left to the engine.
      if (target > 0) candidates = {target - 1, target};
      break;
    case engine::StackMerge::merge_visible:
      for (std::uint64_t index = 0; index < count; ++index)
        if (document.layers.rasters[index].visible && engine::layer_effectively_visible(document, index))
          candidates.push_back(index);
      // A lone visible layer has nothing to merge with, so it is not held to the lock checks. With
      // groups in the document it stays a candidate.
      if (candidates.size() == 1 && !has_groups(document)) candidates.clear();
      break;
    case engine::StackMerge::flatten:
      for (std::uint64_t index = 0; index < count; ++index) candidates.push_back(index);
      break;
    // No layer is listed for a stamp, so the caller's lock checks do not run for it.
    case engine::StackMerge::stamp_visible:
      break;
  }
  return candidates;
}

}  // namespace

// Settles the target, refuses or admits, and only then calls the engine. args matters to
// merge_down alone; the other kinds pass the active layer as target.
Result<json::Value> merge_layer_stack_action(PaintingSession& session, Operation operation, const json::Value& args) {
  engine::Document& document = session.document;
  const engine::StackMerge kind = merge_kind(operation);
  std::uint64_t target = document.layers.active;
  if (kind == engine::StackMerge::merge_down) {
    auto resolved = resolve_target_layer_index(args, document);
    if (!resolved.ok()) return fail(std::move(resolved).error());
    target = *resolved;
  }
  // Only a visible merge with groups refuses an open contact outright. The other cases go on and
  // hand the contact to the engine call below.
  if (kind == engine::StackMerge::merge_visible && has_groups(document) && !session_is_idle(session))
    return fail(stroke_active_error("Finish the current contact before merging grouped layers"));
  // The first layer that fails ends the action before the merge is attempted. Locked transparency
  // is tested here in addition to the engine's admission for a pixel edit.
  for (const std::uint64_t index : candidate_layers(document, kind, target)) {
    auto admitted = engine::check_layer_edit_admission(engine::EditKind::pixel_edit, document, index);
    if (!admitted.ok()) return fail(std::move(admitted).error());
    if (document.layers.records[index].alpha_locked)
      return fail(new_action_error("alpha_locked", "Unlock layer transparency before merging these layers"));
  }
  auto merged = engine::merge_layer_stack(document, kind, target, finish_contact_before_change(session));
  if (!merged.ok()) return fail(layer_merge_error(std::move(merged).error()));
  return canvas_state_with(session);
}

}  // namespace tavelu::application
