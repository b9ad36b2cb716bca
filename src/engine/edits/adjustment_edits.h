#pragma once
// Adjustment layers as items of the group tree: inserting one (with a mask
// when samples are given), editing, moving and deleting it (with its mask).
// The operations work on the effective tree and write back a whole new tree.

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "engine/groups/group_tree.h"
#include "engine/masks/mask_plane.h"

namespace tavelu::engine {

struct Document;

using MaskSamples = MaskPlane::Samples;

// Where an item goes: a group's children (group id 0: the roots) at an index.
struct TreeDestination {
  uint64_t group_id = 0;
  uint64_t index = 0;
};

struct InsertedAdjustment {
  uint64_t adjustment_id = 0;
  bool mask_created = false;
  uint64_t mask_id = 0;
};

struct DeletedAdjustment {
  bool mask_removed = false;
  uint64_t mask_id = 0;
};

// No contact or edit is open on the document: "Finish the current contact
// before editing adjustments".
Result<void, std::string> check_adjustment_guard(const Document& document);
Result<const Adjustment*, std::string> find_adjustment(const Document& document, uint64_t adjustment_id);
Result<InsertedAdjustment, std::string> insert_adjustment_item(Document& document, const AdjustmentBody& body,
                                                               TreeDestination destination,
                                                               std::optional<MaskSamples> mask);
// The checks of an insertion, without inserting.
Result<void, std::string> check_adjustment_insertion(const Document& document, const AdjustmentBody& body,
                                                     TreeDestination destination, bool with_mask);
// False when nothing changed; a change of the name alone is a metadata step.
Result<bool, std::string> set_adjustment(Document& document, uint64_t adjustment_id, const AdjustmentBody& body);
// False when the adjustment already stands there.
Result<bool, std::string> move_adjustment(Document& document, uint64_t adjustment_id, TreeDestination destination);
Result<DeletedAdjustment, std::string> delete_adjustment(Document& document, uint64_t adjustment_id);

}  // namespace tavelu::engine
