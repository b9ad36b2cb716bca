/*
 * Takes back an edit by undoing the history steps added since a mark, then restoring the stacks
 * and counters the mark copied. render_committed_edit joins the two: it renders, and on an error
 * rolls back and renders again. The mark must be taken before the edit.
 */
#include "application/session/edit_rollback.h"

#include <utility>

#include "application/session/painting_session.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "engine/render/display_render.h"

namespace tavelu::application {

EditRollbackPoint mark_edit_rollback(const engine::Document& document) {
  const engine::DocumentHistory& history = document.history;
  return EditRollbackPoint{history.undo,
                           history.redo,
                           engine::newest_history_entry(history.undo),
                           history.open_group ? history.open_group->entries.size() : 0,
                           document.modified,
                           document.layers.next_layer_id,
                           document.layers.next_group_id,
                           document.layers.next_adjustment_id,
                           document.masks.state.next_id};
}

void roll_back_edit(engine::Document& document, const EditRollbackPoint& mark) {
  engine::DocumentHistory& history = document.history;
  // Closes the entry still pending, so that the edit's last step is among those undone below.
  engine::commit_pending_history_entry(document);
  if (history.open_group) {
    auto& entries = history.open_group->entries;
    // While a group is open, steps collect there and not on the undo stack. With 2 entries at the
    // mark and 5 now, the newest three are undone, last first.
    while (entries.size() > mark.group_entries) {
      engine::DocumentState entry = std::move(entries.back());
      entries.pop_back();
      (void)engine::apply_history_entry(document, std::move(entry));
    }
  } else {
    // Trimming drops only the oldest steps, so the marked newest one is
    // either still there or everything above it is the edit's.
    while (history.undo.count > 0 && engine::newest_history_entry(history.undo) != mark.newest) {
      std::optional<engine::DocumentState> entry = engine::pop_history_entry(history.undo);
      (void)engine::apply_history_entry(document, std::move(*entry));
    }
    // Undoing has restored the content; the copied stack also brings back old steps that the edit
    // pushed out by trimming.
    history.undo = mark.undo;
  }
  history.redo = mark.redo;
  document.modified = mark.modified;
  document.layers.next_layer_id = mark.next_layer_id;
  document.layers.next_group_id = mark.next_group_id;
  // A tree that undo made to hold an adjustment allocator keeps it.
  auto& tree = document.layers.groups;
  if (mark.next_adjustment_id != 0 || !tree || tree->version != 3) {
    document.layers.next_adjustment_id = mark.next_adjustment_id;
    if (tree) tree->next_adjustment_id = mark.next_adjustment_id;
  }
  document.masks.state.next_id = mark.next_mask_id;
  // The undone steps may have touched any part, so the whole display is drawn anew.
  engine::mark_document_fully_damaged(document);
}

Status render_committed_edit(PaintingSession& session, const EditRollbackPoint& mark, std::string_view code) {
  engine::Document& document = session.document;
  engine::render_display_damage(document);
  if (!document.display.render_error) return {};
  // Copied before the rollback, because the second render may change the stored error.
  std::string text = *document.display.render_error;
  roll_back_edit(document, mark);
  // The display shows the document as it is again, or keeps the error.
  engine::render_display_damage(document);
  return fail(make_action_error(code, std::move(text)));
}

}  // namespace tavelu::application
