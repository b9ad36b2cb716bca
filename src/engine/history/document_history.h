#pragma once
// A document's history: the pending before-state of the edit in progress, the
// open layer history group and the two history sides.

#include <memory>
#include <optional>

#include "engine/history/document_state.h"
#include "engine/history/history_stack.h"

namespace tavelu::engine {

struct DocumentHistory {
  // While present an edit or contact is open.
  std::optional<DocumentState> pending;
  std::unique_ptr<LayerHistoryGroup> open_group;
  HistoryStack undo;
  HistoryStack redo;

  DocumentHistory() = default;
  DocumentHistory(DocumentHistory&&) noexcept = default;
  DocumentHistory& operator=(DocumentHistory&&) noexcept = default;
  // A copy for rolling a document back: the pending state and the open group
  // cloned, both sides shared until either copy changes them.
  DocumentHistory(const DocumentHistory& other);
  DocumentHistory& operator=(const DocumentHistory& other);
  ~DocumentHistory() = default;
};

}  // namespace tavelu::engine
