/*
 * Inserts, changes, moves and deletes adjustments by editing a copy of the document's effective
 * group tree. Each edit first passes the contact guard and validates the stored state. Insertion
 * and deletion also stage the mask state, derive the composition from both staged parts and commit
 * everything as one structural step. Moves and changes to an adjustment's settings hand the new
 * tree to apply_group_tree_edit, while a pure rename goes through the metadata history. The check
 * without insertion shares prepare_insertion with the real one, so the two agree on the tree,
 * identity and composition rules.
 */
#include "engine/edits/adjustment_edits.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/composition/derivation.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/edits/group_tree_edit.h"
#include "engine/edits/mask_owners.h"
#include "engine/edits/structural_edit.h"
#include "engine/groups/group_validation.h"
#include "engine/groups/group_walks.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

// Exclusive bound for ids: 4294967295 can still be given out, after which the next id equals this
// limit and further insertions are refused.
constexpr uint64_t kAdjustmentIdLimit = 4294967296;

// Group id 0 becomes an empty optional, the form in which find_group_children is asked for the
// roots. The list belongs to the tree passed in, so edits through the pointer change that tree.
Result<std::vector<GroupItem>*, std::string> destination_list(GroupTree& tree, uint64_t group_id) {
  return find_group_children(tree, group_id == 0 ? std::nullopt : std::optional<uint64_t>(group_id));
}

// The list that holds the adjustment's item: the roots, or its group's children.
Result<std::vector<GroupItem>*, std::string> holding_list(GroupTree& tree, uint64_t adjustment_id) {
  auto parent = find_item_parent(tree, adjustment_id, GroupItemKind::kAdjustment);
  if (!parent.ok()) return fail(std::move(parent).error());
  return find_group_children(tree, parent.value());
}

// An insertion worked out in full but not yet applied. The composition is derived from exactly
// this tree and mask state, so the three must be committed together; dropping the value leaves the
// document as it was.
struct PreparedInsertion {
  GroupTree tree;
  StagedMaskEdit masks;
  CompositionState state;
  uint64_t adjustment_id = 0;
};

// Does all its work on copies, so a failure at any step needs no undoing. The caller's contact
// guard is not part of it, and neither is the sample count of a mask.
Result<PreparedInsertion, std::string> prepare_insertion(const Document& document, const AdjustmentBody& body,
                                                         TreeDestination destination, bool with_mask) {
  TAVELU_TRY(check_adjustment_fields(body));
  TAVELU_TRY(validate_document_state(document));
  const auto& stored = document.layers.groups;
  // A document without a stored tree has no adjustments to count, so only the identity limit
  // applies to it.
  if (document.layers.next_adjustment_id >= kAdjustmentIdLimit ||
      (stored && stored->adjustments.size() >= kMaxAdjustments)) {
    return fail(std::string("Adjustment count or identity limit reached"));
  }
  PreparedInsertion prepared;
  prepared.tree = effective_group_tree(document);
  auto list = destination_list(prepared.tree, destination.group_id);
  if (!list.ok()) return fail(std::move(list).error());
  // An index equal to the size is allowed and appends: a list of three children takes 0 to 3.
  if (destination.index > list.value()->size()) {
    return fail(std::string("Adjustment destination exceeds the children"));
  }
  // A next id of 0 means that none has been given out, and numbering starts at 1. A stored 7 gives
  // this adjustment id 7 and leaves 8 as the next.
  const uint64_t id = document.layers.next_adjustment_id == 0 ? 1 : document.layers.next_adjustment_id;
  prepared.adjustment_id = id;
  list.value()->insert(list.value()->begin() + static_cast<ptrdiff_t>(destination.index),
                       GroupItem{id, GroupItemKind::kAdjustment});
  prepared.tree.adjustments.push_back(Adjustment{id, body});
  prepared.tree.next_adjustment_id = id + 1;
  prepared.tree.version = 3;
  prepared.masks.masks = document.masks.state;
  if (with_mask) {
    MaskState& masks = prepared.masks.masks;
    // Checked before the allocation below; kMaskIdLimit - 1 is the last id that can still be
    // allocated.
    if (masks.next_id > kMaskIdLimit - 1) return fail(std::string("Raster mask identity limit reached"));
    const MaskMetadata item = allocate_mask_metadata(masks, {MaskOwnerKind::kAdjustment, id});
    masks.items.push_back(item);
    masks.version = 2;
    // This outcome makes commit_tree_and_masks publish the mask plane along with the state; with
    // kUnchanged the plane would be ignored.
    prepared.masks.outcome = MaskOwnerOutcome::kAdded;
    prepared.masks.new_mask_id = item.id;
  }
  // Derived from the staged tree and masks, not from those in the document, so a composition that
  // cannot be derived is refused before anything is committed.
  auto state = derive_adjustment_composition(document, prepared.tree, prepared.masks.masks);
  if (!state.ok()) return fail(std::move(state).error());
  prepared.state = std::move(state).value();
  return prepared;
}

// Puts the new tree (and mask state) in as one step.
void commit_tree_and_masks(Document& document, GroupTree tree, StagedMaskEdit masks, std::optional<MaskPlane> plane,
                           CompositionState state) {
  commit_structural_edit(document, std::move(state), [&](Document& d) {
    // The counter is held both in the layers and in the tree, so both take the same value here,
    // read before the tree is moved away.
    d.layers.next_adjustment_id = tree.next_adjustment_id;
    d.layers.groups = std::move(tree);
    StorageChange change;
    // Without a change of mask owner only the state is put in place and the storage change stays
    // empty. Otherwise publishing returns the mask part that the structural step records.
    if (masks.outcome == MaskOwnerOutcome::kUnchanged) {
      d.masks.state = std::move(masks.masks);
    } else {
      change.mask_part = publish_mask_owner_change(d, std::move(masks), std::move(plane));
    }
    return change;
  });
}

}  // namespace

Result<void, std::string> check_adjustment_guard(const Document& document) {
  // Any one of the three is enough to refuse: pending history, an admitted contact or an open
  // history group.
  if (document.history.pending || document.contact.admitted.admitted || document.history.open_group) {
    return fail(std::string("Finish the current contact before editing adjustments"));
  }
  return {};
}

// Searches the stored tree, not the effective one. The pointer must not be kept across an edit,
// since a commit replaces the whole tree.
Result<const Adjustment*, std::string> find_adjustment(const Document& document, uint64_t adjustment_id) {
  if (!document.layers.groups) return fail(std::string("Adjustment does not exist"));
  return lookup_adjustment(document.layers.groups->adjustments, adjustment_id);
}

Result<void, std::string> check_adjustment_insertion(const Document& document, const AdjustmentBody& body,
                                                     TreeDestination destination, bool with_mask) {
  auto prepared = prepare_insertion(document, body, destination, with_mask);
  if (!prepared.ok()) return fail(std::move(prepared).error());
  return {};
}

Result<InsertedAdjustment, std::string> insert_adjustment_item(Document& document, const AdjustmentBody& body,
                                                               TreeDestination destination,
                                                               std::optional<MaskSamples> mask) {
  TAVELU_TRY(check_adjustment_guard(document));
  auto prepared = prepare_insertion(document, body, destination, mask.has_value());
  if (!prepared.ok()) return fail(std::move(prepared).error());
  // Only explicit samples have a count to compare, one for each pixel; samples held in another
  // form pass without this check.
  const auto* samples = mask ? std::get_if<MaskPlane::Explicit>(&*mask) : nullptr;
  if (samples && samples->size() != document.pixel_count()) {
    return fail(std::string("Invalid raster mask sample count"));
  }
  // The ids are copied out now because the commit below moves the prepared parts away.
  InsertedAdjustment inserted{prepared->adjustment_id, mask.has_value(), prepared->masks.new_mask_id};
  std::optional<MaskPlane> plane;
  if (mask) {
    plane.emplace();
    plane->samples = std::move(*mask);
    // The plane takes the id already allocated for its metadata, which ties the samples to that
    // item.
    plane->id = inserted.mask_id;
  }
  commit_tree_and_masks(document, std::move(prepared->tree), std::move(prepared->masks), std::move(plane),
                        std::move(prepared->state));
  return inserted;
}

Result<bool, std::string> set_adjustment(Document& document, uint64_t adjustment_id, const AdjustmentBody& body) {
  TAVELU_TRY(check_adjustment_guard(document));
  TAVELU_TRY(check_adjustment_fields(body));
  TAVELU_TRY(validate_document_state(document));
  GroupTree tree = effective_group_tree(document);
  auto& adjustments = tree.adjustments;
  const auto found = std::find_if(adjustments.begin(), adjustments.end(),
                                  [&](const Adjustment& adjustment) { return adjustment.id == adjustment_id; });
  if (found == adjustments.end()) return fail(std::string("Adjustment does not exist"));
  if (adjustment_body_eq(found->body, body)) return false;
  // Puts the new name on the old body: if that equals the requested body, the name is the only
  // difference and no new tree is needed. A new name together with a changed setting fails the
  // comparison and takes the tree edit below.
  AdjustmentBody renamed = found->body;
  renamed.name = body.name;
  if (adjustment_body_eq(renamed, body)) {
    MetadataEdit edit = AdjustmentNameEdit{adjustment_id, body.name};
    push_metadata_history(document, edit);
    return true;
  }
  found->body = body;
  // No group is created, so the next group id is passed through as it stands.
  TAVELU_TRY(apply_group_tree_edit(document, std::move(tree), document.layers.next_group_id));
  return true;
}

Result<bool, std::string> move_adjustment(Document& document, uint64_t adjustment_id, TreeDestination destination) {
  TAVELU_TRY(check_adjustment_guard(document));
  TAVELU_TRY(validate_document_state(document));
  GroupTree tree = effective_group_tree(document);
  TAVELU_TRY(lookup_adjustment(tree.adjustments, adjustment_id));
  // Group id 0 names the roots, for which there is no group to look up.
  if (destination.group_id != 0) TAVELU_TRY(find_group(tree.groups, destination.group_id));
  auto holder = holding_list(tree, adjustment_id);
  if (!holder.ok()) return fail(std::move(holder).error());
  // Removed before the destination is measured, so the index counts the remaining children. In [A,
  // B, C], moving A to index 2 gives [B, C, A], while index 3 is refused because only two children
  // remain.
  std::erase(*holder.value(), GroupItem{adjustment_id, GroupItemKind::kAdjustment});
  auto list = destination_list(tree, destination.group_id);
  if (!list.ok()) return fail(std::move(list).error());
  if (destination.index > list.value()->size()) {
    return fail(std::string("Adjustment destination exceeds the remaining children"));
  }
  list.value()->insert(list.value()->begin() + static_cast<ptrdiff_t>(destination.index),
                       GroupItem{adjustment_id, GroupItemKind::kAdjustment});
  // Putting the item back where it stood rebuilds an equal tree, and returning here keeps such a
  // move from being applied as an edit.
  if (document.layers.groups && group_tree_eq(*document.layers.groups, tree)) return false;
  TAVELU_TRY(apply_group_tree_edit(document, std::move(tree), document.layers.next_group_id));
  return true;
}

Result<DeletedAdjustment, std::string> delete_adjustment(Document& document, uint64_t adjustment_id) {
  TAVELU_TRY(check_adjustment_guard(document));
  TAVELU_TRY(validate_document_state(document));
  GroupTree tree = effective_group_tree(document);
  TAVELU_TRY(lookup_adjustment(tree.adjustments, adjustment_id));
  auto holder = holding_list(tree, adjustment_id);
  if (!holder.ok()) return fail(std::move(holder).error());
  // The tree holds an adjustment twice, as an item in a list of children and as a body in
  // adjustments. Both must go, or one would refer to something that no longer exists.
  std::erase(*holder.value(), GroupItem{adjustment_id, GroupItemKind::kAdjustment});
  std::erase_if(tree.adjustments, [&](const Adjustment& adjustment) { return adjustment.id == adjustment_id; });
  StagedMaskEdit masks =
      stage_owner_mask_removal(document.masks.state, {MaskOwnerKind::kAdjustment, adjustment_id});
  auto state = derive_adjustment_composition(document, tree, masks.masks);
  if (!state.ok()) return fail(std::move(state).error());
  DeletedAdjustment deleted;
  // The position refers to the mask list before the removal, so the id is read from the document's
  // own state, and before the commit replaces that state.
  if (masks.outcome == MaskOwnerOutcome::kRemoved) {
    deleted.mask_removed = true;
    deleted.mask_id = document.masks.state.items[masks.position].id;
  }
  commit_tree_and_masks(document, std::move(tree), std::move(masks), std::nullopt, std::move(state).value());
  return deleted;
}

}  // namespace tavelu::engine
