/*
 * Pins the rules for raster mask metadata, the byte-plane budget, state equality, change costs,
 * plane storage and effect invalidation. A table of named states drives the metadata rules: a row
 * takes the default or the two-mask state, changes what it needs, and states the exact refusal
 * text or that there is none. The other tests build small values of their own and call the engine
 * functions directly. Failures are compared as optional strings, where an empty optional means the
 * check passed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/masks/mask_change.h"
#include "engine/masks/mask_invariants.h"
#include "engine/masks/mask_plane.h"
#include "engine/masks/mask_state.h"
#include "engine/render/mask_render_storage.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

// Sets only the id and the owner. The other properties keep their defaults, so a row that then
// changes one field is refused for that field alone.
MaskMetadata item(uint64_t id, MaskOwnerKind kind, uint64_t owner_id) {
  MaskMetadata metadata;
  metadata.id = id;
  metadata.owner = {kind, owner_id};
  return metadata;
}

// Two layer masks (ids 1 and 3) on layers 1 and 2, allocator at 4.
MaskState two_masks() {
  MaskState state;
  state.next_id = 4;
  state.items = {item(1, MaskOwnerKind::kLayer, 1), item(3, MaskOwnerKind::kLayer, 2)};
  return state;
}

// Owners that exist, by kind in the order layers, groups, adjustments. The rows rely on group 7
// and adjustment 9 being present and on layer 5 being absent.
const MaskOwnerIds kOwners{{1, 2, 3}, {7}, {9}};

struct MetadataCase {
  const char* name;
  MaskState state;
  // An empty optional means the state must be accepted.
  std::optional<std::string> expected;
};

// Takes the state by value, so the change works on the row's own copy and rows cannot affect one
// another.
MaskState with(MaskState state, auto&& change) {
  change(state);
  return state;
}

class MaskMetadataValidation : public testing::TestWithParam<MetadataCase> {};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const MetadataCase& c, std::ostream* os) { *os << c.name; }

TEST_P(MaskMetadataValidation, AnswersTheFirstRuleThatFails) {
  EXPECT_EQ(failure_of(validate_raster_mask_metadata(GetParam().state, kOwners)), GetParam().expected);
}

constexpr const char* kCount = "Invalid raster mask version, count or allocator";
constexpr const char* kAllocator = "Raster mask identities require an allocator";
constexpr const char* kIdentity = "Invalid or duplicate raster mask identity, owner or properties";
constexpr const char* kOwner = "Raster mask owner does not exist";
constexpr const char* kTarget = "Raster mask painting target does not exist";

// Several rows also fix the order of the rules. With next_id 0, ids 1 and 3 are not below the
// allocator either, yet the missing allocator is what gets reported. An id must be strictly below
// next_id: id 4 with the allocator at 4 is refused. Ids must also strictly increase, so 1 followed
// by 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskMetadataValidation,
    testing::Values(
        MetadataCase{"new_document_state", MaskState{}, std::nullopt},
        MetadataCase{"two_layer_masks", two_masks(), std::nullopt},
        MetadataCase{"version_three", with(two_masks(), [](MaskState& s) { s.version = 3; }), kCount},
        MetadataCase{"allocator_past_two_to_the_32",
                     with(two_masks(), [](MaskState& s) { s.next_id = 4294967297u; }), kCount},
        MetadataCase{"thirty_three_items",
                     with(MaskState{}, [](MaskState& s) {
                       // The allocator is well above the ids 1 to 33, so it cannot be the reason
                       // for the refusal. All the items share layer 1, which a later rule would
                       // refuse, so the row also shows that the count is checked first.
                       s.next_id = 40;
                       for (uint64_t i = 1; i <= 33; ++i) s.items.push_back(item(i, MaskOwnerKind::kLayer, 1));
                     }),
                     kCount},
        MetadataCase{"items_without_allocator",
                     with(two_masks(), [](MaskState& s) { s.next_id = 0; }), kAllocator},
        MetadataCase{"mask_target_without_allocator",
                     with(MaskState{}, [](MaskState& s) { s.target = PaintTarget::mask(1); }), kAllocator},
        MetadataCase{"ids_not_increasing",
                     with(two_masks(), [](MaskState& s) { s.items[1].id = 1; }), kIdentity},
        MetadataCase{"id_at_allocator",
                     with(two_masks(), [](MaskState& s) { s.items[1].id = 4; }), kIdentity},
        MetadataCase{"feather_above_256",
                     with(two_masks(), [](MaskState& s) { s.items[0].feather_radius_px = 257; }), kIdentity},
        MetadataCase{"shared_owner",
                     with(two_masks(), [](MaskState& s) { s.items[1].owner.id = 1; }), kIdentity},
        MetadataCase{"missing_layer_owner",
                     with(two_masks(), [](MaskState& s) { s.items[1].owner.id = 5; }), kOwner},
        MetadataCase{"group_owner",
                     with(two_masks(), [](MaskState& s) { s.items[1].owner = {MaskOwnerKind::kGroup, 7}; }),
                     std::nullopt},
        MetadataCase{"adjustment_owner_needs_version_two",
                     with(two_masks(), [](MaskState& s) { s.items[1].owner = {MaskOwnerKind::kAdjustment, 9}; }),
                     kOwner},
        MetadataCase{"adjustment_owner_in_version_two",
                     with(two_masks(), [](MaskState& s) {
                       // The same adjustment owner is refused in the row above; only the version
                       // differs.
                       s.version = 2;
                       s.items[1].owner = {MaskOwnerKind::kAdjustment, 9};
                     }),
                     std::nullopt},
        MetadataCase{"target_names_missing_mask",
                     with(two_masks(), [](MaskState& s) { s.target = PaintTarget::mask(2); }), kTarget},
        MetadataCase{"target_names_a_mask",
                     with(two_masks(), [](MaskState& s) { s.target = PaintTarget::mask(3); }), std::nullopt}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(MaskModel, NewMaskTakesTheAllocatorAndDefaults) {
  MaskState state;
  // The call advances the allocator in the state it is given: from a default state the ids come
  // out as 1 and then 2.
  const MaskMetadata first = allocate_mask_metadata(state, {MaskOwnerKind::kLayer, 1});
  EXPECT_EQ(first.id, 1u);
  EXPECT_EQ(state.next_id, 2u);
  EXPECT_TRUE(first.enabled);
  EXPECT_TRUE(first.linked);
  EXPECT_EQ(first.feather_radius_px, 0);
  EXPECT_EQ(first.density, 255);
  EXPECT_EQ(allocate_mask_metadata(state, {MaskOwnerKind::kLayer, 2}).id, 2u);
}

TEST(MaskModel, BudgetAndPlaneChecks) {
  constexpr const char* kBudget = "Raster masks exceed the logical byte-plane budget";
  // Four planes of 4096 x 4096 bytes are 67108864 bytes and just fit; a fifth is refused.
  EXPECT_EQ(failure_of(check_mask_budget(4096, 4096, 4)), std::nullopt);
  EXPECT_EQ(failure_of(check_mask_budget(4096, 4096, 5)), kBudget);
  // The sides are checked even when there are no planes: 4097 is one too long, and a height of 0
  // is refused as well.
  EXPECT_EQ(failure_of(check_mask_budget(4097, 1, 0)), kBudget);
  EXPECT_EQ(failure_of(check_mask_budget(1, 0, 0)), kBudget);

  MaskState state = two_masks();
  std::vector<MaskPlane> planes(2);
  planes[0].id = 1;
  planes[1].id = 3;
  EXPECT_EQ(failure_of(check_mask_planes(state, planes, 8, 8)), std::nullopt);
  // An 8 x 8 plane needs 64 samples, so 63 is one short.
  planes[1].samples = MaskPlane::Explicit(63, 0);
  EXPECT_EQ(failure_of(check_mask_planes(state, planes, 8, 8)), "Invalid raster mask sample count");
  // The short sample list is still in place, so this also shows that identities are compared
  // before sample counts.
  planes[1].id = 2;
  EXPECT_EQ(failure_of(check_mask_planes(state, planes, 8, 8)),
            "Raster mask metadata and raw plane identities differ");
  // The plane that is left matches its item, so only the difference in number, one plane for two
  // items, causes this refusal.
  planes.pop_back();
  EXPECT_EQ(failure_of(check_mask_planes(state, planes, 8, 8)),
            "Raster mask metadata and raw plane identities differ");
}

TEST(MaskModel, EqualityLooksAtEveryCompositingProperty) {
  MaskState a = two_masks();
  MaskState b = two_masks();
  EXPECT_TRUE(mask_state_equal(a, b));
  b.items[1].density = 254;
  EXPECT_FALSE(mask_state_equal(a, b));
  EXPECT_TRUE(mask_state_equal(MaskState{}, MaskState{}));
  MaskState c = two_masks();
  // The paint target takes part in equality too, although it belongs to the state and not to a
  // single mask.
  c.target = PaintTarget::mask(3);
  EXPECT_FALSE(mask_state_equal(a, c));
}

TEST(MaskModel, ChangeCostsCountSavedPlanes) {
  auto plane = [](std::variant<MaskPlane::Uniform, MaskPlane::Explicit> samples) {
    auto shared = std::make_shared<MaskPlane>();
    shared->samples = std::move(samples);
    return shared;
  };
  EXPECT_EQ(mask_change_cost(MaskPlaneToggle{0, nullptr}), 0u);
  // A uniform plane costs one byte whatever its value, an explicit plane one byte per sample, and
  // a null plane nothing.
  EXPECT_EQ(mask_change_cost(MaskPlaneToggle{0, plane(MaskPlane::Uniform{9})}), 1u);
  EXPECT_EQ(mask_change_cost(MaskSampleSwap{0, plane(MaskPlane::Explicit(100, 0))}), 100u);
  auto record = std::make_shared<MaskBatchRecord>();
  // The 8 is charged per removal position and the 16 per saved plane entry, on top of the bytes of
  // the planes themselves.
  record->removal_positions = {0, 2};
  record->saved_planes = {{1, plane(MaskPlane::Explicit(10, 0))}, {3, plane(MaskPlane::Uniform{0})}};
  // 48 + 8 * 2 + 16 * 2 + 10 + 1
  EXPECT_EQ(mask_change_cost(MaskBatch{record}), 107u);
}

TEST(MaskModel, UniformPlaneTurnsExplicitAndStampsGrow) {
  MaskPlane plane;
  plane.samples = MaskPlane::Uniform{200};
  EXPECT_EQ(plane.size_bytes(), 1u);
  // Going explicit repeats the uniform value for each sample, so the mask looks the same before
  // and after.
  plane.make_explicit(6);
  EXPECT_EQ(std::get<MaskPlane::Explicit>(plane.samples), MaskPlane::Explicit(6, 200));
  const uint64_t first = take_mask_storage_stamp();
  // Only the order of the two stamps is compared, so the test does not depend on how many were
  // taken before it.
  EXPECT_GT(take_mask_storage_stamp(), first);
}

TEST(MaskModel, InvalidatingEffectsTouchesOnlyPreparedEntries) {
  std::vector<MaskRenderEntry> entries(2);
  entries[0].mask_id = 1;
  entries[1].mask_id = 2;
  entries[1].prepared = std::make_shared<PreparedMaskEffects>();
  // A small rectangle is set beforehand so that a call which wrongly touched this entry would
  // show.
  entries[1].effect_refresh = DisplayDamage::single({1, 1, 2, 2});
  invalidate_mask_effects(entries, 1, 50, 40);
  EXPECT_EQ(entries[0].effect_refresh.count, 0u);  // not prepared
  invalidate_mask_effects(entries, 9, 50, 40);      // no entry: nothing happens
  EXPECT_EQ(entries[1].effect_refresh.rects[0], (DamageRect{1, 1, 2, 2}));
  // The matching entry ends with one rectangle covering the full 50 x 40 area in place of the
  // small one.
  invalidate_mask_effects(entries, 2, 50, 40);
  ASSERT_EQ(entries[1].effect_refresh.count, 1u);
  EXPECT_EQ(entries[1].effect_refresh.rects[0], (DamageRect{0, 0, 50, 40}));
}

}  // namespace
}  // namespace tavelu::engine
