// Owners and their movement: the owner checks, the staging limit, and
// several owners written as one undo step.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/groups/group_tree.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "engine/result_text.h"
#include "engine/transform/owner_movement.h"
#include "owner_fixtures.h"

namespace tavelu::engine {
namespace {

using namespace fixtures;

// Checks which layers and masks may move, how many staged bytes one move may take, and that a move
// of several owners enters the history as a single step. The target checks use the layers, group
// and masks built by owners(), and the writes use Moved, two layers with one linked mask. Staged
// outputs, pixels with an optional mask, go in through move_raster_owners or the commit calls; the
// tests then read the undo count and compare planes before the move, after it and across undo.
// Refusals are compared as optional messages, with nullopt for success.
struct TargetCase {
  const char* name;
  void (*edit)(Document&);
  bool whole_layer;
  uint64_t layer_id;
  bool has_mask;
  uint64_t mask_id;
  std::optional<std::string> failure;
};

// Layer 1 with linked mask 1, layer 2 with unlinked mask 2, layer 3 bare,
// a group mask 3 and an adjustment mask 4.
Document owners() {
  Document document = owner_document(3);
  // The rows name masks by id and ids follow the order of the add calls, so a mask inserted
  // between them would shift the numbers the rows rely on.
  add_owned_mask(document, 1, MaskPlane::Uniform{255});
  add_owned_mask(document, 2, MaskPlane::Uniform{255}, false);
  GroupTree tree = flat_tree(document);
  tree.roots = {layer_item(1), group_item(1)};
  tree.groups.push_back(make_group(1, {layer_item(2), layer_item(3)}, GroupCompositing::kIsolated));
  document.layers.groups = std::move(tree);
  add_mask(document, {MaskOwnerKind::kGroup, 1});
  add_mask(document, {MaskOwnerKind::kAdjustment, 9});
  return document;
}

TEST(OwnerMovementTarget, ChecksInOrder) {
  // Positions in records and rasters are one below the layer id, so the edits at [2] act on layer
  // 3 and those at [0] on layer 1. A pixel lock does not stop the layer's mask from moving alone,
  // while a position lock does.
  const std::vector<TargetCase> cases = {
      {"layer with its linked mask", nullptr, true, 1, true, 1, std::nullopt},
      {"layer without its linked mask", nullptr, true, 1, false, 0, "Layer movement requires only its owned linked raster mask"},
      {"layer whose mask is not linked moves alone", nullptr, true, 2, false, 0, std::nullopt},
      {"an unlinked mask is not the layer's owner mask", nullptr, true, 2, true, 2,
       "Layer movement requires only its owned linked raster mask"},
      {"nothing named", nullptr, false, 0, false, 0, "Owner movement requires a raster layer or raster mask"},
      {"missing mask", nullptr, false, 0, true, 99, "Raster mask does not exist"},
      {"group mask", nullptr, false, 0, true, 3, "Group raster-mask geometry is not supported"},
      {"adjustment mask", nullptr, false, 0, true, 4, "Adjustment raster-mask geometry is not supported"},
      {"missing layer", nullptr, true, 7, false, 0, "Layer does not exist"},
      {"require active", nullptr, true, 3, false, 0, std::nullopt},
      {"pixel lock", [](Document& d) { d.layers.records[2].pixel_locked = true; }, true, 3, false, 0,
       "Unlock layer pixels before moving them"},
      {"pixel lock does not hold a lone mask", [](Document& d) { d.layers.records[0].pixel_locked = true; }, false, 0,
       true, 1, std::nullopt},
      {"position lock holds a lone mask", [](Document& d) { d.layers.records[0].position_locked = true; }, false, 0,
       true, 1, "Unlock layer position before moving its geometry"},
      {"hidden layer", [](Document& d) { d.layers.rasters[2].visible = 0; }, true, 3, false, 0,
       "Make the raster owner visible before moving it"},
      {"hidden parent group", [](Document& d) { d.layers.groups->groups[0].visible = false; }, true, 3, false, 0,
       "Make the raster owner visible before moving it"},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = owners();
    if (c.edit) c.edit(document);
    // The row's name is the switch for this argument, so the text here and in the row must stay
    // the same.
    const bool require_active = std::string(c.name) == "require active";
    // A position, not an id: 2 is layer 3, the one the row moves.
    if (require_active) document.layers.active = 2;
    EXPECT_EQ(failure_of(validate_owner_movement_target(document, c.whole_layer, c.layer_id, c.has_mask, c.mask_id,
                                                        require_active)),
              c.failure);
  }
  Document document = owners();
  EXPECT_EQ(failure_of(validate_owner_movement_target(document, true, 3, false, 0, true)),
            "Whole-layer movement requires the active raster layer");
}

TEST(OwnerMovementStaging, LimitsTheBytesOfOneMove) {
  struct Case {
    uint64_t side, rasters, masks;
    std::optional<std::string> failure;
  };
  // A raster takes 4 bytes per pixel and a mask 1. 4096 x 4096 x 4 x 3 is exactly 192 MiB and
  // passes, so the limit itself is allowed; one mask adds 16,777,216 bytes and is refused. In the
  // last row 2^31 squared is 2^62, which still fits 64 bits, but times 16 x 4 + 16 = 80 it does
  // not, and the refusal names the overflow rather than the limit.
  const std::vector<Case> cases = {
      {4096, 3, 0, std::nullopt},  // exactly 201,326,592 bytes
      {4096, 3, 1, "Owner movement staging exceeds the 192 MiB limit"},
      {4096, 4, 4, "Owner movement staging exceeds the 192 MiB limit"},  // 335,544,320
      {2048, 3, 3, std::nullopt},                                          // 62,914,560
      {8, 0, 0, "Owner movement requires between one and sixteen raster outputs"},
      {8, 17, 0, "Owner movement requires between one and sixteen raster outputs"},
      {8, 1, 2, "Owner movement requires between one and sixteen raster outputs"},
      {uint64_t{1} << 31, 16, 16, "Owner movement staging size overflows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " " + std::to_string(c.rasters) + " " + std::to_string(c.masks));
    auto staged = check_owner_movement_staging(c.side, c.side, c.rasters, c.masks);
    EXPECT_EQ(failure_of(staged), c.failure);
    if (staged.ok()) {
      EXPECT_EQ(*staged, c.side * c.side * (4 * c.rasters + c.masks));
    }
  }
  EXPECT_EQ(*check_owner_movement_staging(2048, 2048, 3, 3), 62914560u);
}

TEST(OwnerMovementIds, ListEachLayerWithItsLinkedMask) {
  Document document = owners();
  document.layers.groups.reset();
  // The group and adjustment masks go along with the tree, since mask 3 would otherwise name a
  // group that is gone. Items and planes are parallel lists and are cut to the same length.
  document.masks.state.items.resize(2);
  document.masks.planes.resize(2);
  settle(document);
  auto owners_of = resolve_owner_movement_ids(document, std::vector<uint64_t>{3, 1, 2});
  ASSERT_TRUE(owners_of.ok()) << owners_of.error();
  ASSERT_EQ(owners_of->size(), 3u);
  EXPECT_EQ((*owners_of)[0].layer_id, 3u);
  EXPECT_FALSE((*owners_of)[0].has_linked_mask);
  EXPECT_TRUE((*owners_of)[1].has_linked_mask);
  EXPECT_EQ((*owners_of)[1].mask_id, 1u);
  // Layer 2 does own a mask, but an unlinked one, which is not listed with the layer.
  EXPECT_FALSE((*owners_of)[2].has_linked_mask);
  for (const std::vector<uint64_t>& ids : {std::vector<uint64_t>{}, std::vector<uint64_t>{1, 1},
                                           std::vector<uint64_t>{1, 9}}) {
    EXPECT_EQ(failure_of(resolve_owner_movement_ids(document, ids)),
              "Owner movement requires one to sixteen unique existing raster IDs");
  }
}

// Two layers 1 and 2, layer 1 with a linked mask: the fixture of the writes.
struct Moved {
  Document document = owner_document(2);
  Moved() {
    add_owned_mask(document, 1, MaskPlane::Uniform{200});
    settle(document);
  }
  OwnerSampleResult output(uint64_t layer, uint32_t pixel, std::optional<uint8_t> mask) {
    OwnerSampleResult result{layer, filled(document, pixel), std::nullopt};
    // The mask id is fixed at 1, the one mask of this fixture. The samples are explicit while the
    // stored mask is uniform, so a check for changes has to go by content.
    if (mask) result.mask = MaskOutput{1, MaskPlane::Explicit(document.pixel_count(), *mask)};
    return result;
  }
};

TEST(MoveRasterOwners, OneUndoStepRevertsEveryOwner) {
  Moved moved;
  Document& document = moved.document;
  const auto before = plane_digests(document);
  std::vector<OwnerSampleResult> outputs;
  outputs.push_back(moved.output(1, 0xFF123456u, 9));
  // Layer 2 ends up as it was: written nowhere, yet the move is one step.
  outputs.push_back(OwnerSampleResult{2, document.layers.rasters[1].pixels, std::nullopt});
  auto changed = move_raster_owners(document, std::move(outputs));
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_TRUE(*changed);
  ASSERT_EQ(document.history.undo.count, 1u);
  const auto after = plane_digests(document);
  // The digests list the rasters first and the masks after them: 0 and 1 are layers 1 and 2, and 2
  // is the mask.
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_NE(after[2], before[2]);
  undo_document_edit(document);
  // The old mask digest is the text "uniform 200", so undo has to bring back the uniform form and
  // not merely a plane of equal samples.
  EXPECT_EQ(plane_digests(document), before);
  redo_document_edit(document);
  EXPECT_EQ(plane_digests(document), after);
}

TEST(MoveRasterOwners, NothingChangedRecordsNothing) {
  Moved moved;
  Document& document = moved.document;
  std::vector<OwnerSampleResult> outputs;
  // Equal to what is stored: layer 1 was filled with 0xFF000000 | 0x10, and a plane of 200 matches
  // the uniform 200.
  outputs.push_back(moved.output(1, 0xFF000010u, 200));
  auto changed = move_raster_owners(document, std::move(outputs));
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_FALSE(*changed);
  EXPECT_EQ(document.history.undo.count, 0u);
}

TEST(MoveRasterOwners, RefusesOutputsThatDoNotMatchTheOwners) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint64_t, std::optional<uint8_t>>> outputs;  // layer, mask content
    std::optional<std::string> failure;
  };
  const std::vector<Case> cases = {
      {"linked mask left out", {{1, std::nullopt}}, "Layer movement requires only its owned linked raster mask"},
      {"mask given to a bare layer", {{2, 3}}, "Layer movement requires only its owned linked raster mask"},
      {"a layer twice", {{2, std::nullopt}, {2, std::nullopt}},
       "Owner movement requires one to sixteen unique existing raster IDs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Moved moved;
    std::vector<OwnerSampleResult> outputs;
    for (const auto& [layer, mask] : c.outputs) outputs.push_back(moved.output(layer, 0xFF777777u, mask));
    if (c.outputs[0].second && c.outputs[0].first == 2) outputs[0].mask->mask_id = 1;
    EXPECT_EQ(failure_of(move_raster_owners(moved.document, std::move(outputs))), c.failure);
    // The outputs differ from the stored pixels, so an accepted move would have been recorded; a
    // count of 0 shows that the refusal left no step.
    EXPECT_EQ(moved.document.history.undo.count, 0u);
  }
}

TEST(MoveRasterOwners, APendingContactIsCommittedApartWhenAGroupOpens) {
  Moved moved;
  Document& document = moved.document;
  // An edit left pending before the group opens stays its own step.
  begin_pending_edit(document, 1);
  // Opening the group ends the pending edit, so that it cannot be mixed with what the group
  // collects.
  ASSERT_TRUE(open_layer_history_group(document).ok());
  EXPECT_FALSE(document.history.pending.has_value());
  commit_owner_movement(document, OwnerMovementTarget{true, 1, false, 0}, filled(document, 0xFF010203u), std::nullopt,
                        true, false);
  ASSERT_TRUE(close_layer_history_group(document).ok());
  EXPECT_EQ(document.history.undo.count, 1u);
  undo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[1].pixels[0], 0xFF000020u);
}

TEST(CommitSingleOwnerMove, ALoneMaskOfAPixelLockedLayerMoves) {
  Moved moved;
  Document& document = moved.document;
  document.layers.records[0].pixel_locked = true;
  // The pixel lock guards the layer's pixels, and this move stages a mask alone, so it passes.
  auto changed = commit_single_owner_move(document, false, 0, std::nullopt,
                                          MaskOutput{1, MaskPlane::Uniform{10}});
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_TRUE(*changed);
  EXPECT_EQ(std::get<MaskPlane::Uniform>(document.masks.planes[0].samples).value, 10);
  undo_document_edit(document);
  EXPECT_EQ(std::get<MaskPlane::Uniform>(document.masks.planes[0].samples).value, 200);
  EXPECT_EQ(failure_of(commit_single_owner_move(document, true, 1, std::nullopt, std::nullopt)),
            "Layer movement requires exactly one staged raster output");
}

TEST(MaskContents, PlanesAndValuesCompareByTheirSamples) {
  const MaskContent zeros = MaskPlane::Explicit(6, 0);
  // Tried in both argument orders, because the result must not depend on which side holds the
  // single value.
  EXPECT_TRUE(mask_contents_equal(zeros, MaskPlane::Uniform{0}));
  EXPECT_TRUE(mask_contents_equal(MaskPlane::Uniform{0}, zeros));
  EXPECT_FALSE(mask_contents_equal(zeros, MaskPlane::Uniform{1}));
  // The difference sits in the last sample, so a comparison that stopped early would miss it.
  EXPECT_FALSE(mask_contents_equal(zeros, MaskPlane::Explicit{0, 0, 0, 0, 0, 1}));
  // Planes of different length are unequal even though the samples they share agree.
  EXPECT_FALSE(mask_contents_equal(zeros, MaskPlane::Explicit(5, 0)));
}

}  // namespace
}  // namespace tavelu::engine
