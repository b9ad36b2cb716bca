/*
 * Undo and redo are one routine with the two history stacks swapped: the popped entry is exchanged
 * with the document, then pushed on the other stack, ready for the reverse step.
 */
#include "application/session/history_steps.h"

#include <optional>
#include <utility>
#include <variant>

#include "engine/history/history.h"
#include "engine/history/history_stack.h"
#include "engine/history/tile_exchange.h"

namespace tavelu::application {

namespace {

bool applicable(const engine::DocumentState& entry) {
  return !entry.group_part && !entry.raster_part && !entry.mask_part &&
         !std::holds_alternative<engine::Composition>(entry.state_part);
}

void step(engine::Document& document, engine::HistoryStack& from, engine::HistoryStack& to) {
  // Has to come before the pop, or an edit still pending would be missed as the newest step.
  engine::commit_pending_history_entry(document);
  std::optional<engine::DocumentState> entry = engine::pop_history_entry(from);
  if (!entry) return;
  if (!applicable(*entry)) {
    // Put back with the document untouched, so an entry refused here also holds back the older
    // ones beneath it.
    engine::append_history_entry(from, std::move(*entry));
    return;
  }
  if (auto* metadata = std::get_if<engine::MetadataState>(&entry->state_part))
    engine::exchange_metadata_edit(document, metadata->edit);
  engine::exchange_captured_tiles(document, *entry);
  document.modified = true;
  engine::append_history_entry(to, std::move(*entry));
}

}  // namespace

void undo_document_edit(engine::Document& document) { step(document, document.history.undo, document.history.redo); }

void redo_document_edit(engine::Document& document) { step(document, document.history.redo, document.history.undo); }

}  // namespace tavelu::application
