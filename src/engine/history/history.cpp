/*
 * Turns edits of a document into undo steps. An edit in progress lives in the pending
 * before-state; committing it sends it to the open group if there is one, otherwise onto the undo
 * side, which drops the redo side and trims itself to the budget. Metadata edits skip the pending
 * stage: they are swapped into the document and the old value is recorded at once. Opening a
 * group, closing it, beginning an edit and pushing metadata all commit what is pending first, so
 * steps keep the order in which they were made.
 */
#include "engine/history/history.h"

#include <algorithm>
#include <utility>

#include "engine/detail/invariant.h"
#include "engine/history/history_costs.h"
#include "engine/history/history_stack.h"

namespace tavelu::engine {
namespace {

void reset_contact_bookkeeping(Document& document) {
  document.contact.bookkeeping.contact.reset();
  document.contact.bookkeeping.flag.reset();
  document.contact.admitted.admitted = false;
}

// Step 2 of committing: a recording entry goes into the open group or onto undo.
void commit_recorded_entry(Document& document, DocumentState entry) {
  // Set when the entry is recorded, even if it waits in a group that has yet to reach undo.
  document.modified = true;
  if (document.history.open_group) {
    document.history.open_group->entries.push_back(std::move(entry));
  } else {
    push_history_entry(document, std::move(entry));
  }
}

// The returned reference points into the groups vector, so it holds only until that vector
// changes. A recorded group id must still exist in the tree when its edit is exchanged.
Group& group_for_history(Document& document, uint64_t group_id) {
  detail::require(document.layers.groups.has_value(), "Group history owns a tree");
  auto& groups = document.layers.groups->groups;
  auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.id == group_id; });
  detail::require(found != groups.end(), "Group history owns this group: Group does not exist");
  return *found;
}

Adjustment& adjustment_for_history(Document& document, uint64_t adjustment_id) {
  detail::require(document.layers.groups.has_value(), "Adjustment history owns a tree");
  auto& adjustments = document.layers.groups->adjustments;
  auto found = std::find_if(adjustments.begin(), adjustments.end(),
                            [&](const Adjustment& a) { return a.id == adjustment_id; });
  detail::require(found != adjustments.end(), "Adjustment history owns this adjustment");
  return *found;
}

}  // namespace

void push_history_entry(Document& document, DocumentState entry) {
  append_history_entry(document.history.undo, std::move(entry));
  // A fresh stack replaces the old one instead of being emptied in place, so a history copy
  // sharing its chunks keeps them.
  if (document.history.redo.count > 0) document.history.redo = HistoryStack{};
  // Trimming comes after the append and leaves at least one entry, so the new step survives even
  // when it alone exceeds the budget.
  trim_history(document.history.undo, kUndoBudgetBytes);
}

void commit_pending_history_entry(Document& document) {
  std::optional<DocumentState> pending = std::move(document.history.pending);
  // A moved-from optional still holds a value; without the reset the document would seem to have
  // an edit open.
  document.history.pending.reset();
  if (pending && pending->records_change()) commit_recorded_entry(document, std::move(*pending));
  reset_contact_bookkeeping(document);
}

void begin_pending_edit(Document& document, uint64_t layer) {
  commit_pending_history_entry(document);
  DocumentState fresh;
  fresh.active_layer = layer;
  document.history.pending = std::move(fresh);
}

DocumentState new_metadata_history_entry(Composition composition, std::optional<RasterPart> raster_part,
                                         uint64_t active_layer) {
  DocumentState entry;
  // Measured before the move on the next line empties the composition.
  entry.payload_cost = composition_estimate(composition);
  entry.state_part = std::make_unique<StatePart>(std::move(composition));
  entry.raster_part = std::move(raster_part);
  entry.active_layer = active_layer;
  return entry;
}

// A swap is its own inverse: with "A" in the document and "B" in the edit, one call leaves "B" in
// the document and "A" in the edit, and a second call restores both. The same edit therefore
// serves for applying and for reverting.
void exchange_metadata_edit(Document& document, MetadataEdit& edit) {
  struct Exchange {
    Document& document;
    void operator()(LastTransformEdit& e) const { std::swap(e.value, document.last_transform); }
    void operator()(SelectionEdit& e) const { std::swap(e.value, document.selection); }
    void operator()(DocumentInfoEdit& e) const { std::swap(e.value, document.document_info); }
    void operator()(WorkflowEdit& e) const { std::swap(e.value, document.workflow); }
    void operator()(LayerRecordEdit& e) const {
      // The index was taken when the edit was made, so the record list must still reach that far.
      detail::require(e.index < document.layers.records.size(), "assertion failed: the layer record exists");
      std::swap(e.value, document.layers.records[e.index]);
    }
    void operator()(LayerListEdit& e) const { std::swap(e.value, document.layers.records); }
    void operator()(GroupNameEdit& e) const { std::swap(e.name, group_for_history(document, e.group_id).name); }
    void operator()(AdjustmentNameEdit& e) const {
      std::swap(e.name, adjustment_for_history(document, e.adjustment_id).body.name);
    }
    void operator()(MaskLinkEdit& e) const {
      auto& items = document.masks.state.items;
      auto found = std::find_if(items.begin(), items.end(),
                                [&](const MaskMetadata& item) { return item.id == e.mask_id; });
      detail::require(found != items.end(), "Mask history owns this mask");
      std::swap(e.linked, found->linked);
    }
  };
  std::visit(Exchange{document}, edit);
  if (metadata_edit_is_structural(edit)) ++document.compositing.generation;
}

void push_metadata_history(Document& document, MetadataEdit& edit) {
  // Must precede the exchange, so that the earlier edit becomes a step of its own below this one.
  commit_pending_history_entry(document);
  exchange_metadata_edit(document, edit);
  // After the exchange the edit holds the old value, which is what undo needs; the caller's edit
  // is copied and keeps that value as well.
  MetadataState state{document.masks.state.target, edit, document.layers.selected_ids};
  DocumentState entry;
  entry.payload_cost = metadata_estimate(state);
  entry.state_part = std::make_unique<StatePart>(std::move(state));
  entry.active_layer = document.layers.active;
  commit_recorded_entry(document, std::move(entry));
  reset_contact_bookkeeping(document);
}

Result<void, std::string> open_layer_history_group(Document& document) {
  if (document.history.open_group) return fail(std::string("A layer history group is already open"));
  // Runs while no group is open, so an edit begun earlier stays outside the new group.
  commit_pending_history_entry(document);
  document.history.open_group = std::make_unique<LayerHistoryGroup>();
  document.history.open_group->selected_layer_ids = document.layers.selected_ids;
  document.history.open_group->active_layer = document.layers.active;
  return {};
}

Result<void, std::string> close_layer_history_group(Document& document) {
  if (!document.history.open_group) return fail(std::string("No layer history group is open"));
  // The group is still open here, so the last pending edit joins it; moving the group out first
  // would make that edit a separate undo step.
  commit_pending_history_entry(document);
  // The move leaves open_group null, which closes the group even when it is empty and gets
  // dropped.
  std::unique_ptr<LayerHistoryGroup> group = std::move(document.history.open_group);
  if (!group->entries.empty()) {
    DocumentState entry;
    entry.group_part = std::move(group);
    entry.active_layer = document.layers.active;
    // Goes straight to undo without asking records_change, which does not look at the group part.
    push_history_entry(document, std::move(entry));
  }
  return {};
}

}  // namespace tavelu::engine
