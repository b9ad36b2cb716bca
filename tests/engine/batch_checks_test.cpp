// What a layer batch checks before its first layer changes: deleting or
// duplicating every target at once, and whether a transform would change a
// transparency-locked layer's transparency.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/batch_checks.h"

namespace tavelu::engine {
namespace {

TEST(BatchChecks, DeleteAndDuplicateRefusals) {
  // build is a plain function pointer, so the lambdas below cannot capture; each case makes its
  // own document and nothing carries over to the next.
  struct Case {
    const char* name;
    Document (*build)();
    bool duplicate;
    std::vector<uint64_t> targets;
    const char* message;  // none: accepted
  };
  // Pairs of cases mark the limits: of three layers two may go but not three, and fifteen layers
  // may grow to 16 but not to 17.
  const Case cases[] = {
      {"delete every layer", [] { return fixtures::editable_document(3); }, false, {1, 2, 3},
       "The final layer cannot be deleted"},
      {"delete two of three", [] { return fixtures::editable_document(3); }, false, {1, 3}, nullptr},
      {"delete a layer an image node shows", [] { return fixtures::free_graph_document(3); }, false, {2},
       "Layer is referenced by an image node; remove that node first"},
      {"delete beside an adjustment",
       [] {
         // The adjustment is not among the targets; its presence in the stack is enough to refuse
         // deleting layer 1.
         Document d = fixtures::editable_document(3);
         fixtures::put_adjustment(d, fixtures::levels_body());
         return d;
       },
       false, {1}, "This operation does not support non-raster adjustment stack items"},
      {"duplicate beside a mask",
       [] {
         // The mask belongs to layer 3 while layer 1 is the target, so a mask elsewhere in the
         // document also blocks duplication.
         Document d = fixtures::editable_document(3);
         fixtures::add_mask(d, {MaskOwnerKind::kLayer, 3});
         return d;
       },
       true, {1}, "This operation requires mask-aware editing support; the document and raster masks are unchanged"},
      {"duplicate two beside fifteen", [] { return fixtures::editable_document(15); }, true, {1, 2},
       "Layer count, document pixel or identity limit reached"},
      {"duplicate one beside fifteen", [] { return fixtures::editable_document(15); }, true, {15}, nullptr},
      {"duplicate inside a group",
       [] {
         // Layer 1 stays at the root beside group 1, which holds both targets. Layer and group
         // numbers are separate, so the two items numbered 1 do not clash.
         Document d = fixtures::editable_document(3);
         GroupTree tree;
         tree.version = 2;
         tree.roots = {fixtures::layer_item(1), fixtures::group_item(1)};
         tree.groups = {fixtures::make_group(1, {fixtures::layer_item(2), fixtures::layer_item(3)})};
         fixtures::put_tree(d, tree, 2);
         return d;
       },
       true, {2, 3}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = c.build();
    // Taken before the check and compared after it for accepted and refused cases alike, because a
    // check must leave the document as it was.
    const std::string before = fixtures::composition_text(snapshot_document_state(document));
    const auto checked = c.duplicate ? check_batch_duplicate(document, c.targets) : check_batch_delete(document, c.targets);
    if (c.message) {
      // An assertion rather than an expectation, since error() is read next and has a meaning only
      // on failure.
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), c.message);
    } else {
      EXPECT_TRUE(checked.ok()) << checked.error();
    }
    EXPECT_EQ(fixtures::composition_text(snapshot_document_state(document)), before);
  }
}

// Alpha is the top byte, so this red is opaque; the constant below has the same colour bytes with
// alpha 0.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kClearRed = 0x00FF0000u;  // transparent, with colour

TEST(BatchChecks, TransformsOfLockedTransparency) {
  // The smallest int64_t has no positive counterpart, so negating it, or subtracting it from a
  // coordinate of 0 or more, would overflow. The function has to cope with such an offset without
  // doing either.
  constexpr int64_t kFar = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* name;
    std::vector<uint32_t> pixels;  // 3 x 2, row-major
    BatchTransform transform;
    int64_t dx, dy;
    bool changes;
  };
  // Swapping opaque red and opaque blue counts as no change, but moving the colour of a clear
  // pixel does. In the 3 x 2 layout, dots at indices 0 and 5 trade places under a half turn, while
  // a vertical flip sends them to 3 and 2. Moving a full layer right by 1 uncovers its first
  // column, whereas an empty layer looks the same after a move of any size.
  const Case cases[] = {
      {"a mirror-symmetric row flipped", {kRed, 0, kRed, 0, kRed, 0}, BatchTransform::flip_horizontal, 0, 0, false},
      {"an off-centre dot flipped", {kRed, 0, 0, 0, 0, 0}, BatchTransform::flip_horizontal, 0, 0, true},
      {"a clear pixel's colour flipped away", {kClearRed, 0, 0, 0, 0, 0}, BatchTransform::flip_horizontal, 0, 0, true},
      {"no offset", {kRed, 0, 0, 0, 0xFF00FF00u, 0}, BatchTransform::translate, 0, 0, false},
      {"an opaque layer moved right", std::vector<uint32_t>(6, kRed), BatchTransform::translate, 1, 0, true},
      {"a clear layer moved far", std::vector<uint32_t>(6, 0u), BatchTransform::translate, kFar, kFar, false},
      {"an opaque layer moved far", std::vector<uint32_t>(6, kRed), BatchTransform::translate, kFar, 3, true},
      {"point-symmetric dots turned", {kRed, 0, 0, 0, 0, kRed}, BatchTransform::rotate_180, 0, 0, false},
      {"the same dots flipped upside down", {kRed, 0, 0, 0, 0, kRed}, BatchTransform::flip_vertical, 0, 0, true},
      {"opacity changes with the same alpha", {kRed, 0, 0xFF0000FFu, 0, 0, 0}, BatchTransform::flip_horizontal, 0, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = fixtures::editable_document(1, 3, 2);
    // Replaces the fixture's pixels directly; each list must have 3 * 2 = 6 entries to match the
    // document. The 0 passed below is the position of this raster.
    document.layers.rasters[0].pixels = c.pixels;
    EXPECT_EQ(transform_changes_transparency(document, 0, c.transform, c.dx, c.dy), c.changes);
  }
}

}  // namespace
}  // namespace tavelu::engine
