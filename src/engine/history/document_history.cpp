/*
 * Copies a history by cloning its move-only parts and sharing the chunk handles of both stacks.
 */
#include "engine/history/document_history.h"

namespace tavelu::engine {

DocumentHistory::DocumentHistory(const DocumentHistory& other) : undo(other.undo), redo(other.redo) {
  if (other.pending) pending = clone_document_state(*other.pending);
  if (other.open_group) open_group = clone_layer_history_group(*other.open_group);
}

DocumentHistory& DocumentHistory::operator=(const DocumentHistory& other) {
  // The copy is complete before the noexcept move, so a throwing clone leaves this history
  // unchanged.
  if (this != &other) *this = DocumentHistory(other);
  return *this;
}

}  // namespace tavelu::engine
