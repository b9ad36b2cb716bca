// Rendering the pending damage: the direct route's values, what reaches the
// compositor and what comes back, failures and their recovery, and the mask
// render storage the compositor route prepares.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/render/display_render.h"
#include "engine/history/history.h"
#include "engine/render/mask_render_storage.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

using fixtures::TestBackend;

// Pixels are 32-bit words with alpha in the top byte, then red, green and blue, so this value is
// alpha 255 with red 255.
constexpr uint32_t kOpaqueRed = 0xFFFF0000u;

// A rendered document whose damage lists are then emptied.
Document rendered_document(uint64_t layers, uint64_t width, uint64_t height) {
  Document document = fixtures::layered_document(layers, width, height);
  render_display_damage(document);
  // The first render consumes the pending damage but can leave upload rectangles and replay tiles
  // behind. Both are emptied so that later counts and tile lists reflect just what the test itself
  // marks and renders.
  document.display.upload.clear();
  (void)collect_damaged_tiles(document.replay.damage, document.width);
  return document;
}

// The returned pointer shares ownership with the document, so a test can read the recorded calls,
// or set a failure, on the same object the render uses.
std::shared_ptr<TestBackend> attach_backend(Document& document) {
  auto backend = std::make_shared<TestBackend>();
  document.compositing.backend = backend;
  return backend;
}

struct DirectCase {
  const char* name;
  std::vector<Raster> layers;  // one pixel each, bottom first
  uint32_t expected;
};

// The blend mode keeps its default, which leaves these layers on the direct route; no backend is
// attached in the test that uses them.
Raster pixel_layer(uint32_t pixel, uint8_t opacity = 255, uint8_t visible = 1) {
  Raster raster;
  raster.pixels = {pixel};
  raster.opacity = opacity;
  raster.visible = visible;
  return raster;
}

TEST(DisplayRender, DirectRouteValues) {
  // The rows cover both the blend arithmetic and the skips. With opacity 128 the alpha becomes 255
  // x 128 / 255 = 128, which is 0x80, while the colour bytes stay as they are because they are not
  // premultiplied. A pixel whose alpha is 0 loses its colour as well and comes out as the plain
  // word 0.
  const DirectCase cases[] = {
      // t = 128, u = 255 x 127, a = 255; red 127, blue 128.
      {"half blue over red", {pixel_layer(kOpaqueRed), pixel_layer(0x800000FFu)}, 0xFF7F0080u},
      // t = floor(1 x 200 / 255) = 0: skipped.
      {"opacity 1 over alpha 200", {pixel_layer(0xFF00FF00u), pixel_layer(0xC8FF0000u, 1)}, 0xFF00FF00u},
      {"hidden layer", {pixel_layer(0xFF00FF00u), pixel_layer(kOpaqueRed, 255, 0)}, 0xFF00FF00u},
      {"single layer keeps its pixel", {pixel_layer(0x80123456u)}, 0x80123456u},
      {"single clear pixel becomes 0", {pixel_layer(0x00123456u)}, 0u},
      {"opacity scales the alpha", {pixel_layer(0xFF123456u, 128)}, 0x80123456u},
      {"nothing visible", {pixel_layer(kOpaqueRed, 255, 0)}, 0u},
  };
  for (const DirectCase& c : cases) {
    Document document = fixtures::layered_document(c.layers.size(), 1, 1);
    document.layers.rasters = c.layers;
    // Assigning the rasters records no damage by itself, and a render without pending bounds
    // returns without drawing, so the whole canvas is marked here.
    mark_document_fully_damaged(document);
    render_display_damage(document);
    EXPECT_EQ(document.display.composite[0], c.expected) << c.name;
  }
}

// The pending bounds are the gate for a render. A rectangle in the pending list is not enough: it
// stays queued, nothing is uploaded and the red pixels do not reach the composite.
TEST(DisplayRender, NothingHappensWithoutPendingBounds) {
  Document document = rendered_document(1, 8, 8);
  document.layers.rasters[0].pixels.assign(64, kOpaqueRed);
  // This adds to the list alone, unlike mark_region_damaged, which also sets the bounds.
  add_display_damage_rect(document.display.pending_render, {0, 0, 8, 8});
  render_display_damage(document);
  EXPECT_EQ(document.display.composite[0], 0u);
  EXPECT_EQ(document.display.upload.count, 0u);
  EXPECT_EQ(document.display.pending_render.count, 1u);
}

TEST(DisplayRender, DirectRouteUploadsTheDamageAndLeavesReplayTiles) {
  Document document = rendered_document(2, 130, 70);
  document.layers.rasters[0].pixels.assign(130 * 70, kOpaqueRed);
  // A stored error means the composite can't be relied on, so the next render widens its work to
  // the whole canvas, however small the marked region is.
  document.display.render_error = "old";
  // Marking the region also marks replay tiles. They are drained on the next line, so tiles found
  // after the render must have been put there by the render.
  mark_region_damaged(document, {10, 10, 20, 20});
  (void)collect_damaged_tiles(document.replay.damage, document.width);
  render_display_damage(document);
  EXPECT_FALSE(document.display.render_error);
  EXPECT_FALSE(document.display.pending_bounds);
  EXPECT_EQ(document.display.pending_render.count, 0u);
  // The stored error made it redo the whole canvas; replay tiles were reset too.
  ASSERT_EQ(document.display.upload.count, 1u);
  EXPECT_EQ(document.display.upload.rects[0], (DamageRect{0, 0, 130, 70}));
  // The index is 129 + 69 x 130 = 9099, the last of the 9100 pixels and far outside the marked
  // region, which proves that the whole canvas was redone.
  EXPECT_EQ(document.display.composite[129 * 1 + 69 * 130], kOpaqueRed);
  // Tiles are 64 pixels wide and high, so 130 x 70 needs 3 columns and 2 rows, 6 tiles in all.
  EXPECT_EQ(collect_damaged_tiles(document.replay.damage, document.width).size(), 6u);

  // The same region again, now without a stored error: the upload is the region itself, and the
  // direct route adds no replay tiles of its own.
  mark_region_damaged(document, {10, 10, 20, 20});
  (void)collect_damaged_tiles(document.replay.damage, document.width);
  document.display.upload.clear();
  render_display_damage(document);
  ASSERT_EQ(document.display.upload.count, 1u);
  EXPECT_EQ(document.display.upload.rects[0], (DamageRect{10, 10, 20, 20}));
  EXPECT_TRUE(collect_damaged_tiles(document.replay.damage, document.width).empty());
}

TEST(DisplayRender, RectanglesAreClippedToTheCanvasAndEmptyOnesDropped) {
  Document document = rendered_document(2, 40, 30);
  document.layers.rasters[0].blend_mode = 1;  // through the compositor
  auto backend = attach_backend(document);
  // The bounds are set by hand because add_display_damage_rect fills just the list. They reach
  // past the 40 x 30 canvas on purpose.
  document.display.pending_bounds = DamageRect{0, 0, 50, 50};
  add_display_damage_rect(document.display.pending_render, {30, 20, 50, 50});
  add_display_damage_rect(document.display.pending_render, {0, 0, 0, 5});
  // Writing into the array directly puts an empty rectangle in the list whatever
  // add_display_damage_rect does with empty input, so the render itself has to drop it.
  document.display.pending_render.rects[document.display.pending_render.count++] = {5, 5, 5, 9};
  render_display_damage(document);
  // The streamed message is evaluated just when the assertion fails, that is when an error is
  // present, so reading the optional is valid there.
  ASSERT_FALSE(document.display.render_error) << *document.display.render_error;
  ASSERT_EQ(backend->renders.size(), 1u);
  // The damage {30, 20, 50, 50} is cut to {30, 20, 40, 30}, a view of 10 x 10 pixels inside the
  // full composite.
  const RasterView& view = backend->renders[0].destination;
  EXPECT_EQ(view.x, 30u);
  EXPECT_EQ(view.y, 20u);
  EXPECT_EQ(view.width, 10u);
  EXPECT_EQ(view.height, 10u);
  EXPECT_EQ(view.stride, 40u);
  // The length runs from the first to the last pixel of the view: nine full strides of 40 and the
  // 10 pixels of the last row, 370 in all. Ten full strides would run past the end of the
  // composite.
  EXPECT_EQ(view.len, 9u * 40 + 10);
  EXPECT_EQ(view.data, document.display.composite.data() + 20 * 40 + 30);
  ASSERT_EQ(document.display.upload.count, 1u);
  EXPECT_EQ(document.display.upload.rects[0], (DamageRect{30, 20, 40, 30}));
  // Index 29 x 40 + 39 = 1199 is the last pixel of the canvas, so the backend's output reached the
  // far corner of the view.
  EXPECT_EQ(document.display.composite[29 * 40 + 39], backend->render_fill);
}

TEST(DisplayRender, CompositorRouteRecordsReplayTilesAndUploads) {
  Document document = rendered_document(2, 200, 100);
  document.layers.rasters[1].blend_mode = 1;
  document.layers.rasters[1].opacity = 77;
  // A hidden layer is still sent, flagged as not visible, so positions in the call match positions
  // in the raster list.
  document.layers.rasters[0].visible = 0;
  auto backend = attach_backend(document);
  mark_region_damaged(document, {70, 10, 140, 20});
  (void)collect_damaged_tiles(document.replay.damage, document.width);
  render_display_damage(document);
  ASSERT_EQ(backend->renders.size(), 1u);
  const TestBackend::RenderCall& call = backend->renders[0];
  // A linked stack without adjustment nodes goes as a plain stack.
  EXPECT_TRUE(call.steps.empty());
  EXPECT_TRUE(call.masks.empty());
  EXPECT_EQ(call.table_bytes, 0u);
  ASSERT_EQ(call.layers.size(), 2u);
  EXPECT_EQ(call.layers[0].visible, 0u);
  EXPECT_EQ(call.layers[1].opacity, 77u);
  EXPECT_EQ(call.layers[1].blend_mode, 1u);
  EXPECT_EQ(call.layers[1].len, 200u * 100);
  // The call borrows the layer's own pixel storage instead of copying it, so that storage must
  // stay in place while the compositor runs.
  EXPECT_EQ(call.layers[1].pixels, document.layers.rasters[1].pixels.data());
  // Columns 70 to 139 fall in tiles 1 and 2 of row 0. The marks were drained before the render, so
  // the compositor route recorded these tiles itself, which the direct route does not do.
  EXPECT_EQ(collect_damaged_tiles(document.replay.damage, document.width), (std::vector<uint64_t>{1, 2}));
  ASSERT_EQ(document.display.upload.count, 1u);
  EXPECT_EQ(document.display.upload.rects[0], (DamageRect{70, 10, 140, 20}));
}

TEST(DisplayRender, AGroupTreeSendsTheCompiledSteps) {
  Document document = fixtures::layered_document(2, 16, 16);
  auto backend = attach_backend(document);
  fixtures::put_group(document, GroupCompositing::kIsolated);
  // The steps sent to the compositor come from the installed compiled graph, so the graph has to
  // be refreshed after the group is added and before the render.
  ASSERT_TRUE(refresh_composition_state(document).ok());
  mark_document_fully_damaged(document);
  render_display_damage(document);
  ASSERT_FALSE(document.display.render_error) << *document.display.render_error;
  ASSERT_EQ(backend->renders.size(), 1u);
  const auto& compiled = document.compositing.installed.compiled_graph;
  // Equal sizes are asserted first because the loop indexes both lists.
  ASSERT_EQ(backend->renders[0].steps.size(), compiled.size());
  for (size_t i = 0; i < compiled.size(); ++i) {
    EXPECT_EQ(backend->renders[0].steps[i].kind, compiled[i].op);
    EXPECT_EQ(backend->renders[0].steps[i].a, compiled[i].first);
  }
}

// Three renders in a row: one without a compositor, one whose compositor fails and one that
// succeeds. Each marks one pixel, and the error kept from the render before it widens the next one
// to the full canvas.
TEST(DisplayRender, AFailedRenderRedoesTheWholeCanvasNextTime) {
  Document document = rendered_document(2, 130, 130);
  document.layers.rasters[1].blend_mode = 2;
  mark_region_damaged(document, {1, 1, 2, 2});
  (void)collect_damaged_tiles(document.replay.damage, document.width);
  render_display_damage(document);
  EXPECT_EQ(document.display.render_error, std::optional<std::string>("Compositor library is not loaded"));
  // A failed render publishes nothing: no upload and no replay tile, so neither consumer picks up
  // pixels that were not produced.
  EXPECT_EQ(document.display.upload.count, 0u);
  EXPECT_TRUE(collect_damaged_tiles(document.replay.damage, document.width).empty());

  auto backend = attach_backend(document);
  backend->render_failure = "Masked compositor execution failed: 1";
  mark_region_damaged(document, {1, 1, 2, 2});
  render_display_damage(document);
  EXPECT_EQ(document.display.render_error, backend->render_failure);
  ASSERT_EQ(backend->renders.size(), 1u);
  // The marked region is one pixel wide, but the destination has the full width because of the
  // stored error.
  EXPECT_EQ(backend->renders[0].destination.width, 130u);

  backend->render_failure.reset();
  mark_region_damaged(document, {1, 1, 2, 2});
  render_display_damage(document);
  EXPECT_FALSE(document.display.render_error);
  ASSERT_EQ(document.display.upload.count, 1u);
  EXPECT_EQ(document.display.upload.rects[0], (DamageRect{0, 0, 130, 130}));
  // The canvas of 130 x 130 has 3 x 3 tiles, and the recovered render records all 9.
  EXPECT_EQ(collect_damaged_tiles(document.replay.damage, document.width).size(), 9u);
}

// A two-layer document whose top layer owns one mask, installed.
Document masked_document(std::shared_ptr<TestBackend>& backend, uint8_t fill = 255) {
  Document document = fixtures::layered_document(2, 20, 10);
  // Each call makes a new backend and replaces the caller's pointer, while a document made earlier
  // keeps the backend it was given.
  backend = attach_backend(document);
  // The owner is named by layer id 2, which is index 1 in the raster list. The canvas has 20 x 10
  // = 200 pixels, hence the sample planes of 200 bytes in the tests below.
  fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 2}, fill);
  // EXPECT is used because ASSERT macros need a function that returns void.
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}

TEST(DisplayRender, MaskedLayersGoAtFullOpacityWithTheirCoverage) {
  std::shared_ptr<TestBackend> backend;
  Document document = masked_document(backend, 40);
  document.layers.rasters[1].opacity = 90;
  document.layers.rasters[0].opacity = 60;
  mark_document_fully_damaged(document);
  render_display_damage(document);
  ASSERT_FALSE(document.display.render_error) << *document.display.render_error;
  ASSERT_EQ(backend->renders.size(), 1u);
  const TestBackend::RenderCall& call = backend->renders[0];
  EXPECT_EQ(call.layers[0].opacity, 60u);
  // The masked layer's own opacity of 90 is not sent with the layer, while the unmasked layer
  // below keeps its 60.
  EXPECT_EQ(call.layers[1].opacity, 255u);
  ASSERT_EQ(call.masks.size(), 1u);
  // A uniform mask travels as a null pointer and one fill value, with no sample bytes.
  EXPECT_EQ(call.masks[0].data, nullptr);
  EXPECT_EQ(call.masks[0].fill, 40u);
  EXPECT_EQ(call.steps.size(), document.compositing.installed.compiled_graph.size());
}

TEST(DisplayRender, MaskRefusalsBecomeTheRenderError) {
  struct Case {
    const char* name;
    void (*change)(Document&, TestBackend&);
    const char* message;
  };
  const Case cases[] = {
      {"no mask coverage", [](Document&, TestBackend& b) { b.capabilities.mask_coverage = false; },
       "Raster masks require a compositor library with mask coverage support"},
      {"no mask effects",
       [](Document& d, TestBackend& b) {
         // A missing effects capability matters just when a mask uses effects, so the density is
         // lowered as well to make this row fail.
         b.capabilities.mask_effects = false;
         d.masks.state.items[0].density = 10;
       },
       "Raster mask density and feather require compositor mask effects support"},
      {"planes out of step", [](Document& d, TestBackend&) { d.masks.planes[0].id = 99; },
       "Raster mask metadata and raw plane identities differ"},
  };
  for (const Case& c : cases) {
    std::shared_ptr<TestBackend> backend;
    // Every row gets its own document and backend, so a capability switched off in one does not
    // affect the next. The change comes after the composition was installed, which leaves the
    // render to detect it.
    Document document = masked_document(backend);
    c.change(document, *backend);
    mark_document_fully_damaged(document);
    render_display_damage(document);
    EXPECT_EQ(document.display.render_error, std::optional<std::string>(c.message)) << c.name;
    // The refusal comes before any render call reaches the compositor.
    EXPECT_TRUE(backend->renders.empty()) << c.name;
  }
}

TEST(MaskRenderStorage, DensityZeroCoversEverything) {
  std::shared_ptr<TestBackend> backend;
  // The plane holds 0, which alone would hide the layer. A density of 0 removes the mask's
  // influence, so the coverage becomes 255.
  Document document = masked_document(backend, 0);
  document.masks.state.items[0].density = 0;
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  const auto coverage = effective_mask_coverage(document, 0);
  ASSERT_TRUE(coverage.ok()) << coverage.error();
  EXPECT_EQ(coverage.value().data, nullptr);
  EXPECT_EQ(coverage.value().fill, 255u);
}

TEST(MaskRenderStorage, CoverageByMaskState) {
  std::shared_ptr<TestBackend> backend;
  Document document = masked_document(backend);
  // Disabled: everything covered, whatever the samples.
  document.masks.planes[0].samples = MaskPlane::Explicit(200, 9);
  // A disabled mask is answered before its samples or effects are looked at, so nothing needs to
  // be prepared for it.
  document.masks.state.items[0].enabled = false;
  EXPECT_EQ(effective_mask_coverage(document, 0).value().fill, 255u);
  // No effects: the raw plane.
  document.masks.state.items[0].enabled = true;
  const auto raw = effective_mask_coverage(document, 0);
  ASSERT_TRUE(raw.ok());
  // Without effects the view points into the plane's own bytes, so replacing the samples makes the
  // view invalid.
  EXPECT_EQ(raw.value().data, std::get<MaskPlane::Explicit>(document.masks.planes[0].samples).data());
  EXPECT_EQ(raw.value().len, 200u);
  EXPECT_EQ(raw.value().stride, 20u);
  // Effects before preparation.
  document.masks.state.items[0].feather_radius_px = 3;
  // Asking for coverage does not compute effects. It reports an error until
  // prepare_mask_render_storage has run.
  EXPECT_EQ(failure_of(effective_mask_coverage(document, 0)), "Raster mask effects have not been prepared");
  // Prepared: the effects pass wrote the coverage plane.
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  const auto effective = effective_mask_coverage(document, 0);
  ASSERT_TRUE(effective.ok());
  ASSERT_NE(effective.value().data, nullptr);
  // Index 199 is the last of the 200 samples, so the effects pass covered the whole plane.
  EXPECT_EQ(effective.value().data[199], backend->effects_fill);
  ASSERT_EQ(backend->effects.size(), 1u);
  EXPECT_EQ(backend->effects[0].params.radius, 3u);
  EXPECT_EQ(backend->effects[0].destination.width, 20u);
  EXPECT_EQ(backend->effects[0].destination.height, 10u);
  // An entry holding no coverage.
  document.masks.render_entries[0].prepared->coverage = PreparedMaskEffects::Unavailable{};
  // An entry that exists but holds no coverage gives a different error from one that was not
  // prepared.
  EXPECT_EQ(failure_of(effective_mask_coverage(document, 0)), "Raster mask effective coverage is unavailable");
}

TEST(MaskRenderStorage, UpToDateEntriesCallNothing) {
  std::shared_ptr<TestBackend> backend;
  Document document = masked_document(backend);
  document.masks.planes[0].samples = MaskPlane::Explicit(200, 9);
  document.masks.state.items[0].density = 100;
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  // The density of 100 requires effects, so the first preparation makes one call. The second finds
  // the entry current and makes none.
  ASSERT_EQ(backend->effects.size(), 1u);
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  EXPECT_EQ(backend->effects.size(), 1u);
  // A sample change (new revision) recomputes the whole canvas.
  ++document.masks.planes[0].revision;
  // The sample bytes are unchanged. Raising the revision is enough to make the entry stale, so
  // code that edits samples must raise it too.
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  ASSERT_EQ(backend->effects.size(), 2u);
  EXPECT_EQ(backend->effects[1].destination.width, 20u);
}

TEST(MaskRenderStorage, DuringAnEditOnlyRebuildsAndReallocationsAreRefused) {
  std::shared_ptr<TestBackend> backend;
  Document document = masked_document(backend);
  document.masks.planes[0].samples = MaskPlane::Explicit(200, 9);
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  // From here until the commit an edit is pending, and preparation may reuse storage but not
  // allocate or rebuild it. The earlier preparation had no effects to handle and so made no
  // coverage plane.
  begin_pending_edit(document, 0);
  // A feather needs a coverage plane that does not exist yet.
  document.masks.state.items[0].feather_radius_px = 2;
  EXPECT_EQ(failure_of(prepare_mask_render_storage(document)),
            "Prepare raster mask effects before starting the contact");
  EXPECT_TRUE(backend->effects.empty());
  commit_pending_history_entry(document);
  // The same request succeeds once the edit is committed, and it creates the plane that the next
  // edit relies on.
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  ASSERT_EQ(backend->effects.size(), 1u);
  // With the plane in place a new radius is recomputed over the whole canvas.
  begin_pending_edit(document, 0);
  document.masks.state.items[0].feather_radius_px = 5;
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  ASSERT_EQ(backend->effects.size(), 2u);
  EXPECT_EQ(backend->effects[1].params.radius, 5u);
  // Entries out of mask order must be rebuilt: refused.
  document.masks.render_entries[0].mask_id = 42;
  EXPECT_EQ(failure_of(prepare_mask_render_storage(document)),
            "Prepare raster mask effects before starting the contact");
  commit_pending_history_entry(document);
  // Outside an edit the entries are rebuilt, which replaces the mismatched id 42 with the plane's
  // own id.
  ASSERT_TRUE(prepare_mask_render_storage(document).ok());
  ASSERT_EQ(document.masks.render_entries.size(), 1u);
  EXPECT_EQ(document.masks.render_entries[0].mask_id, document.masks.planes[0].id);
}

TEST(MaskRenderStorage, RefreshRegionsMergeOnlyWhenCheap) {
  TestBackend backend;
  PreparedMaskEffects entry;
  entry.coverage = std::vector<uint8_t>(100 * 100, 0);
  const MaskSource source{nullptr, 0, 0, 10};
  // Far apart: two calls. Grown by 2 each is 14 x 14 = 196; bounds are 96 x 96.
  DisplayDamage far;
  add_display_damage_rect(far, {2, 2, 12, 12});
  add_display_damage_rect(far, {88, 88, 98, 98});
  // Two grown rectangles cost 2 x 196 = 392 pixels against 96 x 96 = 9216 for their bounds, so
  // they stay separate.
  ASSERT_TRUE(apply_mask_effects_region(backend, source, 2, 200, 100, 100, entry, far).ok());
  ASSERT_EQ(backend.effects.size(), 2u);
  // The destination starts at 88, the edge of the damage itself. The growth by the radius counts
  // towards the cost but not towards the written area.
  EXPECT_EQ(backend.effects[1].destination.x, 88u);
  EXPECT_EQ(backend.effects[1].destination.len, 9u * 100 + 10);
  EXPECT_EQ(backend.effects[1].params.density, 200u);
  // Side by side: one call over the ungrown bounds.
  backend.effects.clear();
  DisplayDamage near;
  // The rectangles are written straight into the array so that two touching ones surely arrive,
  // and the merge has to happen inside apply_mask_effects_region.
  near.rects[0] = {0, 0, 10, 10};
  near.rects[1] = {10, 0, 20, 10};
  near.count = 2;
  ASSERT_TRUE(apply_mask_effects_region(backend, source, 2, 200, 100, 100, entry, near).ok());
  // Even cut to the canvas, the grown rectangles cost 12 x 12 + 14 x 12 = 312 pixels, more than
  // the 20 x 10 = 200 of their bounds, so one call is cheaper.
  ASSERT_EQ(backend.effects.size(), 1u);
  EXPECT_EQ(backend.effects[0].destination.width, 20u);
  EXPECT_EQ(backend.effects[0].destination.height, 10u);
  // A constant coverage is its one byte.
  backend.effects.clear();
  entry.coverage = uint8_t{0};
  DisplayDamage whole = DisplayDamage::single({0, 0, 100, 100});
  ASSERT_TRUE(apply_mask_effects_region(backend, source, 2, 200, 100, 100, entry, whole).ok());
  ASSERT_EQ(backend.effects.size(), 1u);
  // The damage covers 100 x 100 pixels, yet a constant coverage needs one computed byte, and the
  // entry stays constant afterwards.
  EXPECT_EQ(backend.effects[0].destination.len, 1u);
  EXPECT_EQ(backend.effects[0].destination.stride, 1u);
  EXPECT_EQ(std::get<uint8_t>(entry.coverage), backend.effects_fill);
}

TEST(MaskRenderStorage, MaterializingAUniformPlane) {
  std::shared_ptr<TestBackend> backend;
  Document document = masked_document(backend, 60);
  // No effects: the plane becomes explicit bytes of its value.
  ASSERT_TRUE(materialize_uniform_mask_plane(document, 0).ok());
  EXPECT_EQ(std::get<MaskPlane::Explicit>(document.masks.planes[0].samples), MaskPlane::Explicit(200, 60));

  // Effects need their uniform coverage prepared first.
  Document feathered = masked_document(backend, 60);
  feathered.masks.state.items[0].feather_radius_px = 4;
  EXPECT_EQ(failure_of(materialize_uniform_mask_plane(feathered, 0)),
            "Uniform mask effective coverage has not been prepared");
  // Preparation leaves the coverage uniform. Materializing then expands it to one byte per pixel,
  // which the read as a vector below depends on.
  ASSERT_TRUE(prepare_mask_render_storage(feathered).ok());
  ASSERT_TRUE(materialize_uniform_mask_plane(feathered, 0).ok());
  const auto& coverage = std::get<std::vector<uint8_t>>(feathered.masks.render_entries[0].prepared->coverage);
  EXPECT_EQ(coverage, std::vector<uint8_t>(200, backend->effects_fill));

  // The test still holds the backend, but the document no longer does, and a mask with effects
  // can't be materialized without one.
  feathered.compositing.backend.reset();
  EXPECT_EQ(failure_of(materialize_uniform_mask_plane(feathered, 0)), "Compositor library is not loaded");
}

}  // namespace
}  // namespace tavelu::engine
