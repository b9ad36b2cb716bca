// Publication of owner transform outputs: checked against the captured
// scope, written with the new stored transform as one undo step, and
// nothing recorded when nothing differs.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "engine/result_text.h"
#include "engine/transform/owner_affine.h"
#include "owner_fixtures.h"

namespace tavelu::engine {
namespace {

using namespace fixtures;

// Layers 1 and 2, each with a linked mask (ids 1 and 2).
struct Published {
  Document document = owner_document(2);
  OwnerScope scope;
  // Mask 1 is stored as a uniform 255 and mask 2 as 64 explicit zero bytes, so the tests meet both
  // forms of a plane. The fixture ends with no undo step and no stored transform, which the undo
  // counts of 0 and 1 further down rely on.
  Published() {
    add_owned_mask(document, 1, MaskPlane::Uniform{255});
    add_owned_mask(document, 2, MaskPlane::Explicit(64, 0));
    settle(document);
    scope.layer_ids = {1, 2};
    // The id lists have fixed slots and the counts say how many are in use, so ids and counts must
    // be set together.
    scope.layer_count = 2;
    scope.mask_ids = {1, 2};
    scope.mask_count = 2;
  }
  // Gives one output per layer in scope order. The id is added to the pixel value, so 0xFF001000
  // becomes 0xFF001001 for layer 1 and 0xFF001002 for layer 2, and swapped layers would show. The
  // same id serves for layer and mask because masks 1 and 2 belong to layers 1 and 2.
  std::vector<OwnerSampleResult> outputs(uint32_t pixel, uint8_t mask) const {
    std::vector<OwnerSampleResult> out;
    for (uint64_t id : {uint64_t{1}, uint64_t{2}})
      out.push_back(OwnerSampleResult{id, filled(document, pixel + static_cast<uint32_t>(id)),
                                      MaskOutput{id, MaskPlane::Explicit(document.pixel_count(), mask)}});
    return out;
  }
  // The matrix is two rows of three, so recipe(5) moves x to x + 5 and leaves y alone. The outputs
  // are not computed from it: publication takes samples and recipe separately, and the shift just
  // tells recipes apart.
  StoredTransform recipe(double shift) const {
    StoredTransform stored;
    stored.matrix = {1, 0, shift, 0, 1, 0};
    stored.target = StoredTransform::Target::kOwners;
    stored.method = StoredTransform::Method::kBilinear;
    stored.owners = scope;
    return stored;
  }
  // The outputs the document already holds.
  std::vector<OwnerSampleResult> current() const {
    std::vector<OwnerSampleResult> out;
    out.push_back({1, document.layers.rasters[0].pixels, MaskOutput{1, MaskPlane::Uniform{255}}});
    // A uniform 0 over a plane of zero bytes is the same content.
    out.push_back({2, document.layers.rasters[1].pixels, MaskOutput{2, MaskPlane::Uniform{0}}});
    return out;
  }
};

TEST(PublishOwnerTransform, OneUndoRestoresEveryPlaneAndTheStoredTransform) {
  Published p;
  const StoredTransform before_recipe = p.recipe(2);
  // An older recipe is stored first, so undo has a value to bring back and cannot pass by merely
  // clearing the field.
  p.document.last_transform = before_recipe;
  const auto before = plane_digests(p.document);
  // Mask value 9 differs from both 255 and 0, so both mask planes change along with the rasters.
  // The loop below needs that, since it expects every digest to move.
  auto changed = publish_owner_transform(p.document, p.outputs(0xFF001000u, 9), std::nullopt, p.scope, p.recipe(5));
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_TRUE(*changed);
  // Two rasters, two masks and the recipe share a single step. With separate steps, one undo would
  // leave the document half restored.
  EXPECT_EQ(p.document.history.undo.count, 1u);
  const auto after = plane_digests(p.document);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE(after[i], before[i]) << "plane " << i;
  EXPECT_EQ(p.document.last_transform, p.recipe(5));
  undo_document_edit(p.document);
  EXPECT_EQ(plane_digests(p.document), before);
  EXPECT_EQ(p.document.last_transform, before_recipe);
  redo_document_edit(p.document);
  EXPECT_EQ(plane_digests(p.document), after);
  EXPECT_EQ(p.document.last_transform, p.recipe(5));
}

TEST(PublishOwnerTransform, NothingDifferentRecordsNothing) {
  Published p;
  p.document.last_transform = p.recipe(3);
  // The outputs hold what the document holds and recipe(3) equals the stored one, so the call
  // succeeds but yields false. Success and change are separate answers.
  auto changed = publish_owner_transform(p.document, p.current(), std::nullopt, p.scope, p.recipe(3));
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_FALSE(*changed);
  EXPECT_EQ(p.document.history.undo.count, 0u);
  // Only the recipe differs: still one step, which undo takes back.
  changed = publish_owner_transform(p.document, p.current(), std::nullopt, p.scope, p.recipe(4));
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_TRUE(*changed);
  undo_document_edit(p.document);
  EXPECT_EQ(p.document.last_transform, p.recipe(3));
}

TEST(StoredTransformsEqual, ComparesEntriesAsNumbers) {
  Published p;
  StoredTransform a = p.recipe(0);
  StoredTransform negative_zero = a;
  // -0.0 and 0.0 differ in their bits but are equal as numbers, so a bytewise comparison would
  // fail here.
  negative_zero.matrix[2] = -0.0;
  EXPECT_TRUE(stored_transforms_equal(a, negative_zero));
  a.matrix[1] = std::numeric_limits<double>::quiet_NaN();
  // NaN is not equal to itself, so even one object on both sides must compare unequal. A shortcut
  // for identical addresses would break this.
  EXPECT_FALSE(stored_transforms_equal(a, a));
  StoredTransform other_scope = p.recipe(0);
  // The slots still hold ids 1 and 2 and just the counts drop, so the comparison has to take the
  // counts into account.
  other_scope.owners->layer_count = 1;
  other_scope.owners->mask_count = 1;
  EXPECT_FALSE(stored_transforms_equal(p.recipe(0), other_scope));
}

TEST(PublishOwnerTransform, RefusesOutputsThatDoNotMatchTheScope) {
  struct Case {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. Each change spoils one
    // thing in the document, the outputs or the mask-only output.
    void (*change)(Published&, std::vector<OwnerSampleResult>&, std::optional<MaskOutput>&);
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"outputs in reverse order",
       [](Published&, std::vector<OwnerSampleResult>& o, std::optional<MaskOutput>&) {
         std::vector<OwnerSampleResult> reversed;
         reversed.push_back(std::move(o[1]));
         reversed.push_back(std::move(o[0]));
         o = std::move(reversed);
       },
       "Owner publication requires the exact captured raster output order"},
      {"an output missing", [](Published&, std::vector<OwnerSampleResult>& o, std::optional<MaskOutput>&) { o.pop_back(); },
       "Owner publication requires the exact captured raster output order"},
      {"a mask-only output beside rasters",
       [](Published&, std::vector<OwnerSampleResult>&, std::optional<MaskOutput>& m) { m = MaskOutput{1, MaskPlane::Uniform{1}}; },
       "Owner publication requires the exact captured raster output order"},
      {"a mask output left out",
       [](Published&, std::vector<OwnerSampleResult>& o, std::optional<MaskOutput>&) { o[1].mask.reset(); },
       "Owner transform output does not match its captured linked mask"},
      {"a mask plane of the wrong size",
       [](Published&, std::vector<OwnerSampleResult>& o, std::optional<MaskOutput>&) {
         // The mask id still matches, so the refusal comes from the plane's length of 3 and not
         // from the pairing.
         o[0].mask->content = MaskPlane::Explicit(3, 0);
       },
       "Invalid raster mask sample count"},
      {"a mask unlinked after capture",
       [](Published& p, std::vector<OwnerSampleResult>&, std::optional<MaskOutput>&) {
         // Index 1 is mask 2. The scope still lists it, so the captured pairing no longer agrees
         // with the document.
         p.document.masks.state.items[1].linked = false;
       },
       "Captured owned linked raster-mask pairings have changed"},
      {"a pixel-locked layer",
       [](Published& p, std::vector<OwnerSampleResult>&, std::optional<MaskOutput>&) {
         p.document.layers.records[1].pixel_locked = true;
       },
       "Unlock layer pixels before moving them"},
      {"an edit still pending",
       [](Published& p, std::vector<OwnerSampleResult>&, std::optional<MaskOutput>&) { begin_pending_edit(p.document, 0); },
       "Finish the current contact before transforming raster owners"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new fixture, so an unlinked mask or a locked layer does not carry over to
    // the next one.
    Published p;
    std::vector<OwnerSampleResult> outputs = p.outputs(0xFF002000u, 3);
    std::optional<MaskOutput> mask_only;
    c.change(p, outputs, mask_only);
    // Taken after the change, so the comparison below sees only what the refused publication
    // itself did.
    const auto before = plane_digests(p.document);
    EXPECT_EQ(failure_of(publish_owner_transform(p.document, std::move(outputs), std::move(mask_only), p.scope,
                                                 p.recipe(1))),
              c.failure);
    // A refusal leaves planes, undo history and stored transform as they were. Writing the first
    // layer before the second output is checked would show here.
    EXPECT_EQ(plane_digests(p.document), before);
    EXPECT_EQ(p.document.history.undo.count, 0u);
    EXPECT_FALSE(p.document.last_transform);
  }
}

TEST(PublishOwnerTransform, AMaskOutputForALayerWithoutLinkedMask) {
  Document document = owner_document(1);
  OwnerScope scope;
  scope.layer_ids[0] = 1;
  scope.layer_count = 1;
  std::vector<OwnerSampleResult> outputs;
  // The scope captures layer 1 and no mask, yet the output brings one. Pairing is checked in both
  // directions: a mask too many gives the same message as a missing one in the table above.
  outputs.push_back({1, filled(document, 0xFF0000FFu), MaskOutput{1, MaskPlane::Uniform{0}}});
  EXPECT_EQ(failure_of(publish_owner_transform(document, std::move(outputs), std::nullopt, scope, std::nullopt)),
            "Owner transform output does not match its captured linked mask");
}

TEST(PublishOwnerTransform, ALoneMaskTakesExactlyItsOutput) {
  Published p;
  OwnerScope lone;
  lone.mask_ids[0] = 2;
  lone.mask_count = 1;
  // In the mask-only form the layer list stays empty and this id names the layer that owns the
  // mask.
  lone.mask_owner_layer_id = 2;
  // Mask 1 exists in the document but is refused, because the scope captured mask 2. The same
  // document then accepts the right output.
  EXPECT_EQ(failure_of(publish_owner_transform(p.document, {}, MaskOutput{1, MaskPlane::Uniform{4}}, lone, std::nullopt)),
            "Mask-only publication requires exactly its captured raw mask output");
  auto changed = publish_owner_transform(p.document, {}, MaskOutput{2, MaskPlane::Uniform{4}}, lone, std::nullopt);
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_TRUE(*changed);
  // Mask 2 began as explicit bytes and now holds the uniform form it was given. std::get throws if
  // the variant holds another form.
  EXPECT_EQ(std::get<MaskPlane::Uniform>(p.document.masks.planes[1].samples).value, 4);
  EXPECT_FALSE(p.document.last_transform);  // a publication without recipe leaves it
}

TEST(PublishOwnerTransformRecipe, NeedsAnOwnerRecipe) {
  Published p;
  StoredTransform plain = p.recipe(1);
  plain.target = StoredTransform::Target::kLayer;
  plain.owners.reset();
  // This recipe lacks both the owner target and the scope, and the message about the target wins,
  // so the target is checked first.
  EXPECT_EQ(failure_of(publish_owner_transform_recipe(p.document, p.current(), std::nullopt, plain)),
            "Owner publication requires an owner-scoped repeat recipe");
  // This function has no scope argument and takes the scope from the recipe, so an owner target
  // without one leaves nothing to check the outputs against.
  StoredTransform scopeless = p.recipe(1);
  scopeless.owners.reset();
  EXPECT_EQ(failure_of(publish_owner_transform_recipe(p.document, p.current(), std::nullopt, scopeless)),
            "Owner transforms require a captured affine scope");
}

}  // namespace
}  // namespace tavelu::engine
