// Native plugin pixel edits through the host: refusals (with and without an
// error for the caller), the three modes, alpha lock, the selection mix, and
// the one undoable step an edit leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

// Plays the plugin's side of an edit. The request carries a pointer to this object as its data,
// and the static callbacks use it to record the views they receive and then run the replaceable
// body. The default body writes 0xFF0000FF over the whole target and answers 0 for success.
struct Kernel {
  std::function<int32_t(const RasterView*, const RasterView*)> body = [](const RasterView*, const RasterView* t) {
    auto* pixels = static_cast<uint32_t*>(t->data);
    for (uint64_t i = 0; i < t->len; ++i) pixels[i] = 0xFF0000FFu;
    return 0;
  };
  // Only the view descriptors are copied, not the pixels, so after the edit the sizes, positions
  // and pointer values can be checked, but target data should not be read through them.
  std::vector<RasterView> targets;
  std::vector<RasterView> sources;
  // Static, so it converts to the plain function pointer the request needs. The body gets a null
  // source here, so a body used for a fill must not read its first argument.
  static int32_t fill(void* data, const RasterView* target) {
    auto* self = static_cast<Kernel*>(data);
    self->targets.push_back(*target);
    return self->body(nullptr, target);
  }
  static int32_t paint(void* data, const RasterView* source, const RasterView* target) {
    auto* self = static_cast<Kernel*>(data);
    self->sources.push_back(*source);
    self->targets.push_back(*target);
    return self->body(source, target);
  }
};

// A two-layer 6 by 4 document with a ready context and kernel. The context points at members of
// this object and its callback captures this, so an Edit must stay where it was built; a copy
// would still refer to the first one.
struct Edit {
  Document document = fixtures::layered_document(2, 6, 4);
  uint64_t revision = 10;
  int finished_contacts = 0;
  HostEditContext context;
  Kernel kernel;

  Edit() {
    // 24 is 6 * 4 pixels. The half-transparent alpha 0x80 lets the alpha lock and composite tests
    // tell a kept alpha from a changed one.
    for (auto& raster : document.layers.rasters) raster.pixels.assign(24, 0x80102030u);
    // Index 1 is the layer with id 2. Regions and pixels are checked by index, whereas mask owners
    // and reference layers are named by id.
    document.layers.active = 1;
    context.document = &document;
    context.pixel_access = PixelAccess::pixel_edit;
    context.revision = &revision;
    context.finish_active_contact_quietly = [this] { ++finished_contacts; };
  }
  // Sets just the callback that the mode calls and leaves the other null. The kernel is passed by
  // address, so a body assigned later still takes effect.
  PixelEditRequest request(PixelEditMode mode, uint64_t reference = 0) {
    PixelEditRequest r;
    r.mode = mode;
    r.fill = mode == PixelEditMode::fill ? Kernel::fill : nullptr;
    r.paint = mode == PixelEditMode::fill ? nullptr : Kernel::paint;
    r.data = &kernel;
    r.reference_layer_id = reference;
    return r;
  }
  const std::vector<uint32_t>& active_pixels() const { return document.layers.rasters[1].pixels; }
};

// Each case starts from a fresh Edit and spoils one condition. A refusal answers 1, never runs the
// kernel, and leaves pixels, undo stack and revision alone.
TEST(HostPixelEdits, RefusalsLeaveTheLayerAndHistory) {
  struct Case {
    const char* name;
    void (*change)(Edit&);
    EditRegion region;
    PixelEditMode mode;
    // Null means a silent refusal: the caller gets 1 and no pending error is set.
    const char* code;  // the pending error's code, or none
  };
  // Regions are x, y, width, height. At x = 5 a width of 2 ends at 7, past the canvas width of 6.
  // For x = 0xFFFFFFFF the 32-bit sum with 2 wraps to 1, which would look valid, so the bounds
  // check must not add in 32 bits.
  const Case cases[] = {
      {"busy", [](Edit& e) { e.context.busy = true; }, {0, 0, 2, 2}, PixelEditMode::fill, nullptr},
      {"nested in a pipeline", [](Edit& e) { e.context.pipeline_nesting = 1; }, {0, 0, 2, 2}, PixelEditMode::fill,
       nullptr},
      {"no permission", [](Edit& e) { e.context.pixel_access = PixelAccess::none; }, {0, 0, 2, 2}, PixelEditMode::fill,
       "pixel_access"},
      {"pixel lock", [](Edit& e) { e.document.layers.records[1].pixel_locked = true; }, {0, 0, 2, 2},
       PixelEditMode::fill, "pixel_locked"},
      {"mask target", [](Edit& e) {
         const uint64_t id = fixtures::add_mask(e.document, MaskOwner{MaskOwnerKind::kLayer, 2});
         e.document.masks.state.target = PaintTarget::mask(id);
       },
       {0, 0, 2, 2}, PixelEditMode::fill, "mask_target_pending"},
      {"zero width", [](Edit&) {}, {1, 1, 0, 2}, PixelEditMode::fill, nullptr},
      {"past the canvas", [](Edit&) {}, {5, 0, 2, 2}, PixelEditMode::fill, nullptr},
      {"wrapping in 32 bits", [](Edit&) {}, {0xFFFFFFFFu, 0, 2, 2}, PixelEditMode::fill, nullptr},
      {"hidden layer", [](Edit& e) { e.document.layers.rasters[1].visible = 0; }, {0, 0, 2, 2}, PixelEditMode::fill,
       nullptr},
      {"composite of part of the canvas", [](Edit&) {}, {0, 0, 6, 3}, PixelEditMode::composite, nullptr},
      {"reference of part of the canvas", [](Edit&) {}, {1, 0, 5, 4}, PixelEditMode::reference, nullptr},
  };
  for (const Case& c : cases) {
    Edit e;
    c.change(e);
    const std::vector<uint32_t> pixels = e.active_pixels();
    // Reference id 1 is a valid layer other than the target, so the reference case can be refused
    // only for its partial region.
    EXPECT_EQ(host_edit_pixels(&e.context, c.region, e.request(c.mode, 1)), 1u) << c.name;
    EXPECT_EQ(e.context.pending_error.has_value(), c.code != nullptr) << c.name;
    if (c.code) {
      EXPECT_EQ(e.context.pending_error->code, c.code) << c.name;
    }
    EXPECT_TRUE(e.kernel.targets.empty()) << c.name;
    EXPECT_EQ(e.active_pixels(), pixels) << c.name;
    EXPECT_EQ(e.document.history.undo.count, 0u) << c.name;
    EXPECT_EQ(e.revision, 10u) << c.name;
  }
  Edit e;
  EXPECT_EQ(host_edit_pixels(nullptr, {0, 0, 1, 1}, e.request(PixelEditMode::fill)), 1u);
  // A null context and a request without the callback for its mode are also answered 1 rather than
  // dereferenced or called.
  PixelEditRequest missing = e.request(PixelEditMode::fill);
  missing.fill = nullptr;
  EXPECT_EQ(host_edit_pixels(&e.context, {0, 0, 1, 1}, missing), 1u);
}

TEST(HostPixelEdits, AFillIsOneUndoableStep) {
  Edit e;
  const std::vector<uint32_t> before = e.active_pixels();
  ASSERT_EQ(host_edit_pixels(&e.context, {2, 1, 3, 2}, e.request(PixelEditMode::fill)), 0u);
  EXPECT_FALSE(e.context.busy);
  EXPECT_EQ(e.finished_contacts, 1);
  ASSERT_EQ(e.kernel.targets.size(), 1u);
  // The kernel sees a packed buffer of just the region: stride 3 instead of the canvas's 6, and 3
  // * 2 = 6 pixels. The x and y fields tell it where that buffer lies on the canvas.
  const RasterView& target = e.kernel.targets[0];
  EXPECT_EQ(target.width, 3u);
  EXPECT_EQ(target.stride, 3u);
  EXPECT_EQ(target.len, 6u);
  EXPECT_EQ(target.x, 2u);
  EXPECT_EQ(target.y, 1u);
  EXPECT_EQ(e.active_pixels()[1 * 6 + 2], 0xFF0000FFu);
  // Pixel (1, 1) lies directly left of the region, so it shows that the packed rows are written
  // back at the right column.
  EXPECT_EQ(e.active_pixels()[1 * 6 + 1], 0x80102030u);
  EXPECT_EQ(e.document.history.undo.count, 1u);
  EXPECT_EQ(e.revision, 11u);
  undo_document_edit(e.document);
  EXPECT_EQ(e.active_pixels(), before);

  // Inside a layer history group the group's close counts, not the edit.
  ASSERT_TRUE(open_layer_history_group(e.document).ok());
  ASSERT_EQ(host_edit_pixels(&e.context, {0, 0, 1, 1}, e.request(PixelEditMode::fill)), 0u);
  EXPECT_EQ(e.revision, 11u);
}

// A nonzero kernel answer is handed back to the caller unchanged and the edit is dropped, though
// the kernel has already written to its target. The 7 appears only if the nested call was refused
// with 1; otherwise the body answers 0 and the outer check fails.
TEST(HostPixelEdits, KernelAnswersAndNestedEdits) {
  Edit e;
  e.kernel.body = [&](const RasterView*, const RasterView* target) {
    static_cast<uint32_t*>(target->data)[0] = 0;
    // A kernel that calls back into a pixel slot is answered 1.
    Kernel inner;
    PixelEditRequest nested = e.request(PixelEditMode::fill);
    // The nested request gets its own kernel, so if it did run it would do a plain fill instead of
    // entering this body again.
    nested.data = &inner;
    return host_edit_pixels(&e.context, {0, 0, 1, 1}, nested) == 1 ? 7 : 0;
  };
  const std::vector<uint32_t> before = e.active_pixels();
  EXPECT_EQ(host_edit_pixels(&e.context, {0, 0, 2, 2}, e.request(PixelEditMode::fill)), 7u);
  EXPECT_EQ(e.active_pixels(), before);
  // The busy flag has to be released on the failure path too, or later edits would be refused.
  EXPECT_FALSE(e.context.busy);
}

TEST(HostPixelEdits, AlphaLockLetsOnlyColoursChange) {
  Edit e;
  e.document.layers.records[1].alpha_locked = true;
  e.kernel.body = [](const RasterView*, const RasterView* target) {
    static_cast<uint32_t*>(target->data)[0] = 0x80FFFFFFu;  // same alpha
    return 0;
  };
  EXPECT_EQ(host_edit_pixels(&e.context, {0, 0, 2, 2}, e.request(PixelEditMode::fill)), 0u);
  EXPECT_EQ(e.active_pixels()[0], 0x80FFFFFFu);
  e.kernel.body = [](const RasterView*, const RasterView* target) {
    // Alpha 0x81 differs from the layer's 0x80, and one such pixel refuses the whole edit; the
    // layer keeps its old value instead of taking part of the result.
    static_cast<uint32_t*>(target->data)[1] = 0x81FFFFFFu;
    return 0;
  };
  EXPECT_EQ(host_edit_pixels(&e.context, {0, 0, 2, 2}, e.request(PixelEditMode::fill)), 1u);
  EXPECT_EQ(e.active_pixels()[1], 0x80102030u);
}

// Mixes by taking the edit where the selection is above 127.
uint32_t threshold_mix(const MaskView* mask, const RasterView* base, RasterView* out) {
  auto* edited = static_cast<uint32_t*>(out->data);
  const auto* layer = static_cast<const uint32_t*>(base->data);
  for (uint32_t r = 0; r < out->height; ++r) {
    for (uint32_t c = 0; c < out->width; ++c) {
      // The mask covers the whole canvas, while base and out hold only the region, so the region's
      // origin is added for the mask alone. With origin (2, 1), r = 0 and c = 1 reads mask index 1
      // * 6 + 3 = 9, the one selected pixel of the test below.
      const uint8_t coverage = mask->data[(out->y + r) * mask->stride + out->x + c];
      // The out buffer arrives holding the edited pixels, so only unselected ones need the layer's
      // value put back.
      if (coverage <= 127) edited[r * out->stride + c] = layer[r * base->stride + c];
    }
  }
  return 0;
}
uint32_t failing_mix(const MaskView*, const RasterView*, RasterView*) { return 1; }

TEST(HostPixelEdits, TheSelectionKeepsUnselectedPixels) {
  Edit e;
  std::vector<uint8_t> coverage(24, 0);
  coverage[1 * 6 + 3] = 255;
  e.document.selection.current = std::make_shared<const SelectionWire>(SelectionWire{coverage, "", 6, 4});
  // With a selection present and no mix function, the edit is refused rather than applied outside
  // the selection. A mix function that answers nonzero has the same outcome, and neither attempt
  // leaves an undo step.
  EXPECT_EQ(host_edit_pixels(&e.context, {2, 1, 3, 2}, e.request(PixelEditMode::fill)), 1u);  // no mix entry
  e.context.mix_masked = failing_mix;
  EXPECT_EQ(host_edit_pixels(&e.context, {2, 1, 3, 2}, e.request(PixelEditMode::fill)), 1u);
  EXPECT_EQ(e.document.history.undo.count, 0u);
  e.context.mix_masked = threshold_mix;
  ASSERT_EQ(host_edit_pixels(&e.context, {2, 1, 3, 2}, e.request(PixelEditMode::fill)), 0u);
  EXPECT_EQ(e.active_pixels()[1 * 6 + 3], 0xFF0000FFu);
  EXPECT_EQ(e.active_pixels()[1 * 6 + 2], 0x80102030u);
  // Pixel (3, 2) was inside the edited region but is not selected, so it must come back unchanged.
  EXPECT_EQ(e.active_pixels()[2 * 6 + 3], 0x80102030u);

  // The region needs 3 * 2 = 6 pixels and the buffer has 5, which fails the size check. The next
  // call passes exactly one pixel for a 1 by 1 region, so the missing mix function is what fails
  // there.
  std::vector<uint32_t> buffer(5);
  EXPECT_EQ(failure_of(mix_selection_region(e.document, {2, 1, 3, 2}, buffer, threshold_mix)),
            "Invalid selection clipping region");
  EXPECT_EQ(failure_of(mix_selection_region(e.document, {0, 0, 1, 1}, std::span(buffer).first(1), nullptr)),
            "Painting library does not support selection blending");
}

TEST(HostPixelEdits, CompositeAndReferenceSources) {
  Edit e;
  e.document.layers.rasters[0].pixels.assign(24, 0xFF00FF00u);
  ASSERT_EQ(host_edit_pixels(&e.context, {0, 0, 6, 4}, e.request(PixelEditMode::composite)), 0u);
  ASSERT_EQ(e.kernel.sources.size(), 1u);
  // Equal pointers show that the kernel reads the composite in place, not a copy of it.
  EXPECT_EQ(e.kernel.sources[0].data, e.document.display.composite.data());
  EXPECT_EQ(e.kernel.sources[0].stride, 6u);
  EXPECT_EQ(e.kernel.sources[0].len, 24u);
  // The composite was rendered first: the active layer's 0x80102030 over
  // opaque green gives t = 128, a = 255 and (r, g, b) = (8, 143, 24).
  EXPECT_EQ(e.document.display.composite[0], 0xFF088F18u);

  ASSERT_EQ(host_edit_pixels(&e.context, {0, 0, 6, 4}, e.request(PixelEditMode::reference, 1)), 0u);
  // The second recorded source belongs to this edit. Layer id 1 is raster index 0, and its pixels
  // are also passed without a copy.
  EXPECT_EQ(e.kernel.sources[1].data, e.document.layers.rasters[0].pixels.data());

  // Id 2 is the active layer, which can't be source and target at once; id 9 below matches no
  // layer. Both refusals set an error with its own code and message.
  EXPECT_EQ(host_edit_pixels(&e.context, {0, 0, 6, 4}, e.request(PixelEditMode::reference, 2)), 1u);
  EXPECT_EQ(e.context.pending_error->code, "reference_is_target");
  EXPECT_EQ(e.context.pending_error->message, "Choose a different layer to paint below the line art.");
  EXPECT_EQ(host_edit_pixels(&e.context, {0, 0, 6, 4}, e.request(PixelEditMode::reference, 9)), 1u);
  EXPECT_EQ(e.context.pending_error->code, "reference_missing");
  EXPECT_EQ(e.context.pending_error->message, "The line art layer no longer exists. Choose another reference.");

  // A composite that cannot be rendered refuses the edit.
  e.document.layers.rasters[0].blend_mode = 3;
  // Marks everything as out of date, so the edit has to render the composite again and meets the
  // blend mode it can't draw.
  mark_document_fully_damaged(e.document);
  EXPECT_EQ(host_edit_pixels(&e.context, {0, 0, 6, 4}, e.request(PixelEditMode::composite)), 1u);
  EXPECT_FALSE(e.context.busy);
}

}  // namespace
}  // namespace tavelu::engine
