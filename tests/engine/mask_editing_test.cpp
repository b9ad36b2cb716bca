// Raster mask edits: each one's refusals leave the document as it was, each
// change is one step that undo takes back and redo brings again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/derivation.h"
#include "engine/contact/paint_admission.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "engine/masks/mask_editing.h"
#include "engine/render/mask_render_storage.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

// Three layers of 70 x 70, the top one masked by a uniform plane.
struct Masked {
  // At 70 x 70 a plane has 4900 samples and is recorded as four tiles in the tests below.
  Document document = fixtures::layered_document(3, 70, 70);
  // Shared with the document, so a test can still set a render failure or read the recorded calls
  // after handing it over.
  std::shared_ptr<fixtures::TestBackend> backend = std::make_shared<fixtures::TestBackend>();
  uint64_t mask_id = 0;

  Masked() {
    document.compositing.backend = backend;
    for (uint64_t l = 0; l < 3; ++l) {
      for (uint64_t i = 0; i < document.pixel_count(); ++i) {
        // Makes each pixel tell its layer and place: the layer number goes into bits 16 and up,
        // the index into the low 16 bits, where 4899 fits. Pixel 5 of layer index 2 is 0xFF020005.
        // Tiles restored to the wrong layer or place therefore show up as a difference.
        document.layers.rasters[l].pixels[i] = 0xFF000000u | static_cast<uint32_t>(l << 16 | i);
      }
    }
    mask_id = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 3}, 255);
    // A constructor cannot use the ASSERT macros, since they return from the function, so a
    // failure here is reported but the test goes on.
    EXPECT_TRUE(refresh_composition_state(document).ok());
  }
  // Valid only while the document has a plane; after a deletion or a bake the list is empty.
  const MaskPlane& plane() const { return document.masks.planes[0]; }
};

TEST(MaskEditing, EveryEditWaitsForTheContact) {
  Masked m;
  // Opens a contact and leaves it open for the whole test. The edits below name an existing mask,
  // so the contact is what refuses them.
  begin_pending_edit(m.document, 0);
  const std::string guard = "Finish the current contact before changing raster masks";
  EXPECT_EQ(failure_of(set_mask_paint_target(m.document, PaintTarget::mask(m.mask_id))), guard);
  EXPECT_EQ(failure_of(replace_raster_mask_samples(m.document, m.mask_id, MaskPlane::Uniform{1})), guard);
  // These are the mask's current properties, which would otherwise count as no change; the contact
  // is checked before that comparison.
  EXPECT_EQ(failure_of(set_mask_properties(m.document, m.document.masks.state.items[0])), guard);
  EXPECT_EQ(failure_of(delete_raster_mask(m.document, m.mask_id)), guard);
  EXPECT_EQ(failure_of(apply_raster_mask(m.document, m.mask_id)),
            "Finish the current contact before applying a raster mask");
}

TEST(MaskEditing, PaintTarget) {
  Masked m;
  EXPECT_EQ(failure_of(set_mask_paint_target(m.document, PaintTarget::mask(99))),
            "Raster mask painting target does not exist");
  EXPECT_EQ(m.document.masks.state.target.kind, PaintTarget::Kind::kLayerPixels);
  const uint64_t stamp = m.document.masks.storage_stamp;
  ASSERT_TRUE(set_mask_paint_target(m.document, PaintTarget::mask(m.mask_id)).ok());
  EXPECT_EQ(m.document.masks.state.target, PaintTarget::mask(m.mask_id));
  EXPECT_EQ(m.document.history.undo.count, 0u);
  // Choosing what to paint on is neither an undo step nor a change to stored samples, so the stamp
  // stays as it was.
  EXPECT_EQ(m.document.masks.storage_stamp, stamp);
}

TEST(MaskEditing, ReplacingSamples) {
  Masked m;
  // All 255 in place of a uniform 255 changes nothing.
  auto same = replace_raster_mask_samples(m.document, m.mask_id, MaskPlane::Explicit(4900, 255));
  ASSERT_TRUE(same.ok());
  // The returned value tells whether anything changed. The comparison goes by sample values and
  // not by form, since an explicit plane equals a uniform one here.
  EXPECT_FALSE(same.value());
  EXPECT_EQ(m.document.history.undo.count, 0u);
  // The count is checked before the mask is looked up.
  EXPECT_EQ(failure_of(replace_raster_mask_samples(m.document, 99, MaskPlane::Explicit(5, 0))),
            "Invalid raster mask sample count");
  // A uniform plane has no count to get wrong, so this call gets as far as the lookup of mask 99.
  EXPECT_EQ(failure_of(replace_raster_mask_samples(m.document, 99, MaskPlane::Uniform{0})),
            "Raster mask does not exist");

  MaskPlane::Explicit ramp(4900);
  // The cast wraps at 256, so the ramp repeats: sample 256 is 0 again and the last one, 4899, is
  // 35.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
  const uint64_t stamp = m.document.masks.storage_stamp;
  auto changed = replace_raster_mask_samples(m.document, m.mask_id, ramp);
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_TRUE(changed.value());
  EXPECT_EQ(m.plane().samples, (decltype(MaskPlane::samples)(ramp)));
  EXPECT_EQ(m.plane().revision, 1u);
  EXPECT_NE(m.document.masks.storage_stamp, stamp);
  EXPECT_EQ(m.document.history.undo.count, 1u);
  EXPECT_EQ(m.document.replay.mask_tiles.size(), 4u);

  undo_document_edit(m.document);
  // Undo brings back the uniform form itself, not 4900 explicit samples of 255.
  EXPECT_EQ(m.plane().samples, (decltype(MaskPlane::samples)(MaskPlane::Uniform{255})));
  EXPECT_EQ(m.plane().revision, 0u);
  redo_document_edit(m.document);
  EXPECT_EQ(m.plane().samples, (decltype(MaskPlane::samples)(ramp)));
  // Redo returns to the recorded revision 1 and does not count on to 2.
  EXPECT_EQ(m.plane().revision, 1u);
}

TEST(MaskEditing, Properties) {
  Masked m;
  MaskMetadata properties = m.document.masks.state.items[0];
  auto unchanged = set_mask_properties(m.document, properties);
  ASSERT_TRUE(unchanged.ok());
  EXPECT_FALSE(unchanged.value());

  // Owner 1 is an existing layer, so the refusal is about moving the mask and not about a missing
  // owner.
  properties.owner.id = 1;
  EXPECT_EQ(failure_of(set_mask_properties(m.document, properties)), "Mask property edits cannot change ownership");
  // Starts again from the stored properties, so that each refusal below has a single cause.
  properties = m.document.masks.state.items[0];
  properties.id = 42;
  EXPECT_EQ(failure_of(set_mask_properties(m.document, properties)), "Raster mask does not exist");
  properties = m.document.masks.state.items[0];
  properties.feather_radius_px = 257;
  EXPECT_TRUE(failure_of(set_mask_properties(m.document, properties)).has_value());
  // None of the refused edits, nor the unchanged one before them, has left an undo step.
  EXPECT_EQ(m.document.history.undo.count, 0u);

  // Only `linked`: a metadata step.
  properties = m.document.masks.state.items[0];
  properties.linked = false;
  ASSERT_TRUE(set_mask_properties(m.document, properties).value());
  ASSERT_EQ(m.document.history.undo.count, 1u);
  EXPECT_FALSE(m.document.masks.state.items[0].linked);
  undo_document_edit(m.document);
  EXPECT_TRUE(m.document.masks.state.items[0].linked);

  // Density: a full state step that invalidates the prepared effects.
  ASSERT_TRUE(prepare_mask_render_storage(m.document).ok());
  // Replaces the prepared entries with one whose effects are filled in, so the density edit has
  // something to invalidate. The entry must carry this mask's ID to be matched to it.
  m.document.masks.render_entries.clear();
  MaskRenderEntry entry;
  entry.mask_id = m.mask_id;
  entry.prepared = std::make_shared<PreparedMaskEffects>();
  m.document.masks.render_entries.push_back(entry);
  properties = m.document.masks.state.items[0];
  properties.density = 120;
  const uint64_t generation = m.document.compositing.generation;
  ASSERT_TRUE(set_mask_properties(m.document, properties).value());
  EXPECT_EQ(m.document.masks.state.items[0].density, 120u);
  // Density affects each sample, so the refresh covers the full 70 x 70 canvas and not just a
  // part.
  EXPECT_EQ(m.document.masks.render_entries[0].effect_refresh.rects[0], (DamageRect{0, 0, 70, 70}));
  EXPECT_GT(m.document.compositing.generation, generation);
  undo_document_edit(m.document);
  EXPECT_EQ(m.document.masks.state.items[0].density, 255u);
}

TEST(MaskEditing, DeletingTheTargetMask) {
  Masked m;
  ASSERT_TRUE(set_mask_paint_target(m.document, PaintTarget::mask(m.mask_id)).ok());
  EXPECT_EQ(failure_of(delete_raster_mask(m.document, 7)), "Raster mask does not exist");
  ASSERT_TRUE(delete_raster_mask(m.document, m.mask_id).ok());
  EXPECT_TRUE(m.document.masks.planes.empty());
  EXPECT_TRUE(m.document.masks.state.items.empty());
  // The deleted mask was the paint target, and a target must not name a mask that is gone, so it
  // falls back to the layer pixels.
  EXPECT_EQ(m.document.masks.state.target.kind, PaintTarget::Kind::kLayerPixels);
  undo_document_edit(m.document);
  ASSERT_EQ(m.document.masks.planes.size(), 1u);
  EXPECT_EQ(m.document.masks.planes[0].id, m.mask_id);
  // Selecting the target made no undo step of its own, yet undoing the deletion restores it along
  // with the mask.
  EXPECT_EQ(m.document.masks.state.target, PaintTarget::mask(m.mask_id));
}

TEST(MaskEditing, ApplyingRefusals) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing and work on
    // the fixture passed to them.
    void (*change)(Masked&);
    const char* message;
  };
  // `records[2]` is the layer with ID 3, the owner of the mask. With both locks set the pixel lock
  // is the one reported, so it is checked first. The backend's own failure text is expected back
  // unaltered.
  const Case cases[] = {
      {"missing", [](Masked& m) { m.mask_id = 99; }, "Raster mask does not exist"},
      {"both locks", [](Masked& m) {
         m.document.layers.records[2].pixel_locked = true;
         m.document.layers.records[2].alpha_locked = true;
       },
       "Unlock layer pixels before applying its raster mask"},
      {"alpha lock", [](Masked& m) { m.document.layers.records[2].alpha_locked = true; },
       "Unlock layer transparency before applying its raster mask"},
      {"masked render failure", [](Masked& m) { m.backend->render_failure = "Masked compositor execution failed: 1"; },
       "Masked compositor execution failed: 1"},
  };
  for (const Case& c : cases) {
    Masked m;
    c.change(m);
    // Copied after the change and before the call, so that even a render failing midway is shown
    // to leave the owner's pixels as they were.
    const std::vector<uint32_t> pixels = m.document.layers.rasters[2].pixels;
    EXPECT_EQ(failure_of(apply_raster_mask(m.document, m.mask_id)), c.message) << c.name;
    EXPECT_EQ(m.document.layers.rasters[2].pixels, pixels) << c.name;
    EXPECT_EQ(m.document.masks.planes.size(), 1u) << c.name;
    EXPECT_EQ(m.document.history.undo.count, 0u) << c.name;
  }
  // The group and adjustment masks exist, so these two refusals rest on the kind of owner alone.
  auto [grouped, group_mask, adjustment_mask] = fixtures::group_and_adjustment_masks(8, 8);
  EXPECT_EQ(failure_of(apply_raster_mask(grouped, group_mask)),
            "Applying a group mask requires mask-aware subtree baking");
  EXPECT_EQ(failure_of(apply_raster_mask(grouped, adjustment_mask)),
            "Applying an adjustment mask requires a dedicated baking operation");
}

// The mask belongs to layer 2 while layer 0 is active: undo must give the
// tiles back to layer 2.
TEST(MaskEditing, ApplyingBakesIntoTheOwnerAndUndoRestoresThatLayer) {
  Masked m;
  // Keeps the active layer apart from the mask's owner; with the two equal, a bake or undo that
  // used the active layer would pass unnoticed.
  m.document.layers.active = 0;
  const std::vector<std::vector<uint32_t>> before = {m.document.layers.rasters[0].pixels,
                                                     m.document.layers.rasters[1].pixels,
                                                     m.document.layers.rasters[2].pixels};
  ASSERT_TRUE(apply_raster_mask(m.document, m.mask_id).ok());
  ASSERT_EQ(m.backend->renders.size(), 1u);
  const auto& call = m.backend->renders[0];
  ASSERT_EQ(call.steps.size(), 4u);
  EXPECT_EQ(call.steps[1].kind, TAVELU_STEP_MASK_SOURCE);
  EXPECT_EQ(call.steps[2].kind, TAVELU_STEP_APPLY_MASK);
  EXPECT_EQ(call.steps[2].value, 1.0f);
  ASSERT_EQ(call.layers.size(), 1u);
  // Compares addresses, not contents: the render reads the owner's pixels in place, and the bake
  // has written its result back into the same buffer.
  EXPECT_EQ(call.layers[0].pixels, m.document.layers.rasters[2].pixels.data());
  ASSERT_EQ(call.masks.size(), 1u);
  EXPECT_EQ(call.masks[0].fill, 255u);
  // The test backend fills its output with one value, so finding it in all 4900 pixels shows that
  // the render result replaced the whole layer.
  EXPECT_EQ(m.document.layers.rasters[2].pixels, std::vector<uint32_t>(4900, m.backend->render_fill));
  EXPECT_TRUE(m.document.masks.planes.empty());
  // The new pixels and the removal of the mask form a single step, so one undo takes back both.
  EXPECT_EQ(m.document.history.undo.count, 1u);

  undo_document_edit(m.document);
  for (size_t l = 0; l < 3; ++l) EXPECT_EQ(m.document.layers.rasters[l].pixels, before[l]) << "layer " << l;
  ASSERT_EQ(m.document.masks.planes.size(), 1u);
  redo_document_edit(m.document);
  EXPECT_EQ(m.document.layers.rasters[2].pixels, std::vector<uint32_t>(4900, m.backend->render_fill));
  EXPECT_EQ(m.document.layers.rasters[0].pixels, before[0]);
  EXPECT_TRUE(m.document.masks.planes.empty());
}

// What a refused creation must leave alone.
std::string mask_model_text(const Document& document) {
  // Puts the version, the allocator, the target, the mask and plane IDs and the undo count into
  // one string for comparison. A mask 1 with its plane adds ` 1` and ` p1`. Samples and mask
  // properties are not included, so a change to those alone does not show.
  const MaskState& state = document.masks.state;
  std::string text = std::to_string(state.version) + " " + std::to_string(state.next_id) + " " +
                     std::to_string(static_cast<int>(state.target.kind)) + " " + std::to_string(state.target.mask_id);
  for (const MaskMetadata& item : state.items) text += " " + std::to_string(item.id);
  for (const MaskPlane& plane : document.masks.planes) text += " p" + std::to_string(plane.id);
  return text + " undo " + std::to_string(document.history.undo.count);
}

TEST(MaskCreation, TheNewMaskTakesTheAllocatorDefaultsAndTarget) {
  Masked m;
  // Empties the mask model and sets the allocator to 0. Even so the first ID handed out is 1, and
  // the allocator then stands at 2.
  m.document.masks.state.next_id = 0;
  m.document.masks.state.items.clear();
  m.document.masks.planes.clear();
  auto created = create_raster_mask(m.document, {MaskOwnerKind::kLayer, 2}, MaskPlane::Uniform{0}, true);
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(created.value(), 1u);
  const MaskState& state = m.document.masks.state;
  EXPECT_EQ(state.next_id, 2u);
  EXPECT_EQ(state.items.back(), (MaskMetadata{{MaskOwnerKind::kLayer, 2}, 1, 0, true, true, 255}));
  EXPECT_EQ(state.target, PaintTarget::mask(1));
  EXPECT_EQ(m.document.masks.planes.back().samples, MaskPlane::Samples(MaskPlane::Uniform{0}));
  EXPECT_EQ(m.document.history.undo.count, 1u);
  // Even a uniform plane is recorded for replay as its four tiles.
  EXPECT_EQ(m.document.replay.mask_tiles.size(), 4u);

  // Without selecting it, the target stays where it was.
  auto second = create_raster_mask(m.document, {MaskOwnerKind::kLayer, 1}, MaskPlane::Uniform{255}, false);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), 2u);
  // The last argument decides whether the new mask becomes the paint target. Here it is false, so
  // mask 1 remains selected.
  EXPECT_EQ(m.document.masks.state.target, PaintTarget::mask(1));
}

TEST(MaskCreation, AnAdjustmentOwnerRaisesTheVersion) {
  auto [document, group_mask, adjustment_mask] = fixtures::group_and_adjustment_masks(8, 8);
  // An owner can have only one mask, so the fixture's own is deleted before a new one is made for
  // adjustment 1.
  ASSERT_TRUE(delete_raster_mask(document, adjustment_mask).ok());
  // Set back to 1 so that the rise to 2 can come only from the creation below.
  document.masks.state.version = 1;
  auto created = create_raster_mask(document, {MaskOwnerKind::kAdjustment, 1}, MaskPlane::Uniform{255}, true);
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(document.masks.state.version, 2u);
}

TEST(MaskCreation, RefusalsLeaveMasksAllocatorAndHistoryAlone) {
  struct Case {
    const char* name;
    MaskOwner owner;
    MaskPlane::Samples samples;
    void (*change)(Document&);
    const char* message;
  };
  const Case cases[] = {
      {"a second mask for the owner", {MaskOwnerKind::kLayer, 3}, MaskPlane::Uniform{255}, [](Document&) {},
       "Invalid or duplicate raster mask identity, owner or properties"},
      {"an owner that does not exist", {MaskOwnerKind::kLayer, 9}, MaskPlane::Uniform{255}, [](Document&) {},
       "Raster mask owner does not exist"},
      {"the allocator at its ceiling", {MaskOwnerKind::kLayer, 1}, MaskPlane::Uniform{255},
       [](Document& d) { d.masks.state.next_id = kMaskIdLimit; }, "Raster mask identity limit reached"},
      {"a sample count that is not the canvas", {MaskOwnerKind::kLayer, 1}, MaskPlane::Explicit(12, 0),
       [](Document&) {}, "Invalid raster mask sample count"},
      {"an open contact", {MaskOwnerKind::kLayer, 1}, MaskPlane::Uniform{255},
       [](Document& d) { begin_pending_edit(d, 0); }, "Finish the current contact before changing raster masks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Masked m;
    c.change(m.document);
    // Taken after the case's change, so an allocator at its limit or an open contact is already
    // part of the text to compare with.
    const std::string before = mask_model_text(m.document);
    // Asks for selection as well, so a refused call that had already switched the paint target
    // would show in the text.
    const auto created = create_raster_mask(m.document, c.owner, c.samples, true);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error(), c.message);
    EXPECT_EQ(mask_model_text(m.document), before);
  }
}

TEST(MaskCreation, UndoTakesTheMaskAwayAndRedoBringsItWithItsSamples) {
  Masked m;
  // Frees layer 3 for a new mask. The deletion is an undo step of its own, and the single undo
  // below takes back only the creation.
  ASSERT_TRUE(delete_raster_mask(m.document, m.mask_id).ok());
  MaskPlane::Explicit ramp(4900);
  // Wraps at 256 as well: sample 37 is 259 - 256 = 3. The pattern is not uniform, so samples lost
  // on redo would be noticed.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 7);
  auto created = create_raster_mask(m.document, {MaskOwnerKind::kLayer, 3}, ramp, true);
  ASSERT_TRUE(created.ok()) << created.error();
  const std::string after = mask_model_text(m.document);
  undo_document_edit(m.document);
  // The allocator stays past the id handed out, so it is never handed out twice.
  EXPECT_TRUE(m.document.masks.planes.empty());
  EXPECT_TRUE(m.document.masks.state.items.empty());
  EXPECT_EQ(m.document.masks.state.next_id, created.value() + 1);
  redo_document_edit(m.document);
  // The text includes the undo count and the paint target, so redo must bring those back too; the
  // samples are compared separately below.
  EXPECT_EQ(mask_model_text(m.document), after);
  EXPECT_EQ(m.document.masks.planes.back().samples, MaskPlane::Samples(ramp));
}

}  // namespace
}  // namespace tavelu::engine
