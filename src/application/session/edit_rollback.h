#pragma once
// An edit whose display render fails is taken back: the handler marks the
// history before it edits, renders at once after the edit committed, and on
// a render error every step recorded since the mark is undone and dropped,
// undo and redo sides as they were. An error then always means nothing
// changed, whether or not the executor holds a snapshot of the document
// (nested calls and pipeline steps have none).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/document/document.h"
#include "engine/history/history_stack.h"

namespace tavelu::application {

struct PaintingSession;

struct EditRollbackPoint {
  engine::HistoryStack undo;
  engine::HistoryStack redo;
  const engine::DocumentState* newest = nullptr;
  // Entries of the open layer history group, when one is open.
  std::size_t group_entries = 0;
  bool modified = false;
  // Undo keeps allocators past the ids it takes back; an edit that is
  // dropped handed its ids to no one, so they return.
  std::uint64_t next_layer_id = 0;
  std::uint64_t next_group_id = 0;
  std::uint64_t next_adjustment_id = 0;
  std::uint64_t next_mask_id = 0;
};

// Taken after anything that must stay (a finished contact) and before the edit.
EditRollbackPoint mark_edit_rollback(const engine::Document& document);

// Renders the pending display damage; after a render error the edit is
// rolled back and the answer is `code` with the render error's text.
Status render_committed_edit(PaintingSession& session, const EditRollbackPoint& mark, std::string_view code);

// Undoes and drops every step recorded since the mark.
void roll_back_edit(engine::Document& document, const EditRollbackPoint& mark);

}  // namespace tavelu::application
