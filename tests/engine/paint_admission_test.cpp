// Paint admission: the edit kinds against paint target, masks and locks; the
// pixel target of moves and transforms; admitting a contact on a mask.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "composition_fixtures.h"
#include "engine/composition/derivation.h"
#include "engine/contact/paint_admission.h"
#include "engine/history/history.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

// Folds a check's outcome into one comparable value: nullopt when the edit is admitted, the
// error's code when it is refused. A table row can then state either outcome in its last column.
std::optional<std::string> code_of(const Result<void, ActionError>& result) {
  if (result.ok()) return std::nullopt;
  return result.error().code;
}

// The rows fix which refusal wins when several apply. A mask target is reported ahead of the mere
// presence of masks, and in a transform the pixel lock is reported ahead of the position lock.
// Kind none passes with both locks and a mask target set, and a pixel edit passes under a position
// lock or beside a mask that is not the target.
TEST(PaintAdmission, EditKindsAgainstTargetMasksAndLocks) {
  struct Case {
    const char* name;
    EditKind kind;
    bool mask_target, has_mask, pixel_locked, position_locked;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"none on a locked layer with a mask target", EditKind::none, true, true, true, true, std::nullopt},
      {"pixel edit with a mask target", EditKind::pixel_edit, true, true, false, false, "mask_target_pending"},
      {"transform with a mask target", EditKind::pixel_transform, true, true, false, false, "mask_target_pending"},
      {"transform with masks", EditKind::pixel_transform, false, true, false, false, "mask_editing_pending"},
      {"pixel edit with masks", EditKind::pixel_edit, false, true, false, false, std::nullopt},
      {"pixel edit, pixel lock", EditKind::pixel_edit, false, false, true, false, "pixel_locked"},
      {"pixel edit, position lock", EditKind::pixel_edit, false, false, false, true, std::nullopt},
      {"transform, position lock", EditKind::pixel_transform, false, false, false, true, "position_locked"},
      {"transform, both locks", EditKind::pixel_transform, false, false, true, true, "pixel_locked"},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so that masks, target and locks set by one row do not reach the
    // next.
    Document document = fixtures::layered_document(2);
    if (c.has_mask) {
      // The mask belongs to layer id 1, while the locks and the check below use index 1, which is
      // layer id 2. The "transform with masks" row is thus refused over a mask on another layer.
      const uint64_t id = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 1});
      // The target needs the id that add_mask returned, so a row with mask_target set must set
      // has_mask too; without it the document would keep the fixture's target.
      if (c.mask_target) document.masks.state.target = PaintTarget::mask(id);
    }
    document.layers.records[1].pixel_locked = c.pixel_locked;
    document.layers.records[1].position_locked = c.position_locked;
    EXPECT_EQ(code_of(check_layer_edit_admission(c.kind, document, 1)), c.code) << c.name;
  }
}

TEST(PaintAdmission, MessagesOfTheRefusals) {
  Document document = fixtures::layered_document(1);
  document.layers.records[0].pixel_locked = true;
  EXPECT_EQ(check_layer_edit_admission(EditKind::pixel_edit, document, 0).error().message,
            "Unlock layer pixels before editing them");
  // The pixel lock has to go first: under both locks a transform reports the pixel lock, which
  // would hide the position message expected next.
  document.layers.records[0].pixel_locked = false;
  document.layers.records[0].position_locked = true;
  EXPECT_EQ(check_layer_edit_admission(EditKind::pixel_transform, document, 0).error().message,
            "Unlock layer position before transforming its pixels");
  // The position lock stays on from here, so the next expectation also shows that the mask refusal
  // comes ahead of the lock.
  const uint64_t id = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 1});
  EXPECT_EQ(check_layer_edit_admission(EditKind::pixel_transform, document, 0).error().message,
            "This operation requires mask-aware editing support; the document and raster masks are unchanged");
  document.masks.state.target = PaintTarget::mask(id);
  EXPECT_EQ(check_layer_edit_admission(EditKind::pixel_edit, document, 0).error().message,
            "This operation edits layer pixels. Select Pixels before continuing.");
}

// The last two arguments of resolve_paint_target go together: the flag tells whether a mask id is
// given, and the id follows. The document changes step by step, and later expectations rely on the
// selection and the mask target set before them.
TEST(PaintAdmission, ResolvingTheTargetOfAMove) {
  using Kind = ResolvedPaintTarget::Kind;
  Document document = fixtures::layered_document(3);
  // The active layer is an index and not an id: index 1 is the layer with id 2, which is why the
  // mask for owner 2 turns up as the linked one.
  document.layers.active = 1;
  const uint64_t layer_mask = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 2});
  const uint64_t orphan = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 3});
  document.layers.groups = fixtures::flat_tree(document);
  const uint64_t group_mask = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kGroup, 1});

  auto pixels = resolve_paint_target(document, TargetRequest::default_target, false, 0);
  ASSERT_TRUE(pixels.ok());
  EXPECT_EQ(pixels.value().kind, Kind::layer_pixels);
  EXPECT_EQ(pixels.value().layer_id, 2u);
  EXPECT_EQ(pixels.value().linked_mask_id, std::optional<uint64_t>(layer_mask));
  // Item 0 is the mask added first, the active layer's own. Once it is unlinked, a move of the
  // layer no longer takes it along.
  document.masks.state.items[0].linked = false;
  EXPECT_EQ(resolve_paint_target(document, TargetRequest::layer, false, 0).value().linked_mask_id, std::nullopt);

  EXPECT_EQ(resolve_paint_target(document, TargetRequest::selection, false, 0).value().kind, Kind::layer_selection);
  EXPECT_EQ(resolve_paint_target(document, TargetRequest::selection_mask, false, 0).value().kind,
            Kind::selection_mask);
  // With a selection present the default request turns from layer_pixels to layer_selection. The
  // two requests above named their targets and resolved before this selection was set.
  document.selection.current = std::make_shared<const SelectionWire>(SelectionWire{{1, 2, 3, 4, 5, 6, 7, 8}, "", 8, 1});
  EXPECT_EQ(resolve_paint_target(document, TargetRequest::default_target, false, 0).value().kind,
            Kind::layer_selection);

  // A mask id given by the caller decides the target even though the request says layer, and the
  // result names the mask's owner as well.
  auto mask = resolve_paint_target(document, TargetRequest::layer, true, layer_mask);
  ASSERT_TRUE(mask.ok());
  EXPECT_EQ(mask.value().kind, Kind::raster_mask);
  EXPECT_EQ(mask.value().mask_id, layer_mask);
  EXPECT_EQ(mask.value().layer_id, 2u);
  // The selection is still set here, so this also shows that a mask target in the document
  // outranks it for the default request.
  document.masks.state.target = PaintTarget::mask(layer_mask);
  EXPECT_EQ(resolve_paint_target(document, TargetRequest::default_target, false, 0).value().kind, Kind::raster_mask);

  EXPECT_EQ(resolve_paint_target(document, TargetRequest::layer, true, 99).error().message,
            "Raster mask does not exist");
  EXPECT_EQ(resolve_paint_target(document, TargetRequest::layer, true, group_mask).error().code,
            "mask_editing_pending");
  document.layers.records.pop_back();  // layer 3 goes; its mask stays behind
  // The raster leaves with its record, to keep the two lists equally long.
  document.layers.rasters.pop_back();
  EXPECT_EQ(resolve_paint_target(document, TargetRequest::layer, true, orphan).error().message,
            "Raster-mask owner does not exist");
}

TEST(PaintAdmission, AdmittingAMaskContact) {
  Document document = fixtures::layered_document(2, 10, 10);
  auto backend = std::make_shared<fixtures::TestBackend>();
  document.compositing.backend = backend;
  const uint64_t id = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 2}, 90);
  ASSERT_TRUE(refresh_composition_state(document).ok());
  // Read before the first admission so that tokens are checked as steps from here. Two admissions
  // give +1 and +2; the refused attempt between them uses up no token.
  const uint64_t token = document.contact.token;

  auto admitted = select_mask_paint_target(document, id);
  ASSERT_TRUE(admitted.ok()) << admitted.error();
  // Refers into `admitted`, not into the document, so the first contact's stamp can still be
  // compared after the second admission has replaced the document's contact.
  const AdmittedContact& contact = admitted.value().contact;
  EXPECT_TRUE(contact.admitted);
  EXPECT_EQ(contact.token, token + 1);
  EXPECT_EQ(document.contact.token, token + 1);
  EXPECT_EQ(contact.mask_id, id);
  EXPECT_EQ(contact.plane_index, 0u);
  EXPECT_EQ(contact.mask_storage_stamp, document.masks.storage_stamp);
  EXPECT_FALSE(admitted.value().cache_reused);
  ASSERT_TRUE(document.history.pending);
  EXPECT_EQ(document.history.pending->active_layer, document.layers.active);
  // The plane can now be leased.
  EXPECT_EQ(std::get<MaskPlane::Explicit>(document.masks.planes[0].samples), MaskPlane::Explicit(100, 90));

  EXPECT_EQ(failure_of(select_mask_paint_target(document, id)),
            "Finish the current contact before changing raster masks");
  // Committing the pending entry ends the contact, which clears the admitted flag and lets the
  // same mask be selected again.
  commit_pending_history_entry(document);
  EXPECT_FALSE(document.contact.admitted.admitted);
  auto again = select_mask_paint_target(document, id);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().contact.token, token + 2);
  // The second admission carries a new storage stamp and yet reuses the cache, so a changed stamp
  // alone does not rule out reuse.
  EXPECT_NE(again.value().contact.mask_storage_stamp, contact.mask_storage_stamp);
  EXPECT_TRUE(again.value().cache_reused);
  // Without this commit the refusals below would report the unfinished contact instead of the
  // missing mask and the hidden owner.
  commit_pending_history_entry(document);

  EXPECT_EQ(failure_of(select_mask_paint_target(document, 77)), "Raster mask does not exist");
  document.layers.rasters[1].visible = 0;
  EXPECT_EQ(failure_of(select_mask_paint_target(document, id)), "Raster mask owner is hidden");
  EXPECT_FALSE(document.history.pending);
}

TEST(PaintAdmission, GroupAndAdjustmentOwnersMustBeVisible) {
  auto [document, group_mask, adjustment_mask] = fixtures::group_and_adjustment_masks(10, 10);
  ASSERT_TRUE(refresh_composition_state(document).ok());
  // Both masks are first admitted while their owners are visible, which ties the later refusals to
  // visibility. Each admission is committed before the next, since an open contact blocks a new
  // one.
  ASSERT_TRUE(select_mask_paint_target(document, group_mask).ok());
  commit_pending_history_entry(document);
  ASSERT_TRUE(select_mask_paint_target(document, adjustment_mask).ok());
  commit_pending_history_entry(document);
  document.layers.groups->groups[0].visible = false;
  EXPECT_EQ(failure_of(select_mask_paint_target(document, group_mask)), "Raster mask owner is hidden");
  document.layers.groups->adjustments[0].body.visible = false;
  EXPECT_EQ(failure_of(select_mask_paint_target(document, adjustment_mask)), "Raster mask owner is hidden");
}

}  // namespace
}  // namespace tavelu::engine
