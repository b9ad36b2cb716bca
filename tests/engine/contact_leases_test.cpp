// The leases of a tool contact: layer regions and their origin tiles, mask
// regions and their origins, each refusal and what it leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/derivation.h"
#include "engine/contact/contact_leases.h"
#include "engine/contact/paint_admission.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "engine/masks/mask_editing.h"
#include "engine/render/mask_render_storage.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

// A visitor for the lease under test: counts its calls, keeps the views and
// runs `body` on them.
struct Visitor {
  // The views are copied, so a test can inspect them after the lease has returned. Their data
  // pointers still refer to the leased storage, not to a copy of the samples.
  std::vector<RasterView> targets;
  std::vector<RasterView> origins;
  // Takes the origin first and the target second; the origin is null for a lease without origins.
  // Returning 0 reports success, and another value makes the lease fail.
  std::function<uint32_t(const RasterView*, const RasterView*)> body = [](const RasterView*, const RasterView*) {
    return 0u;
  };

  // Static because the lease takes a plain function pointer and an untyped data pointer, which
  // must be the address of a Visitor.
  static uint32_t visit(void* data, const RasterView* target) {
    auto* self = static_cast<Visitor*>(data);
    self->targets.push_back(*target);
    return self->body(nullptr, target);
  }
  // Both views are recorded before the body runs, so entry k of origins and entry k of targets
  // belong to the same visit.
  static uint32_t visit_origin(void* data, const RasterView* origin, const RasterView* target) {
    auto* self = static_cast<Visitor*>(data);
    self->origins.push_back(*origin);
    self->targets.push_back(*target);
    return self->body(origin, target);
  }
};

// A document of 130 x 70 pixels with an open contact on layer 0.
Document contact_document() {
  // With tiles of 64 x 64 this size gives three columns of 64, 64 and 2 pixels and two rows of 64
  // and 6. Tiles are numbered row by row: 0 to 2 on top, 3 to 5 below. The clipped edge tiles are
  // what many of the expected numbers rest on.
  Document document = fixtures::layered_document(2, 130, 70);
  for (uint64_t i = 0; i < document.pixel_count(); ++i) {
    // An opaque pixel whose low bits hold its own index, so a sample read from the wrong place
    // shows. Pixel (69, 59) holds 59 * 130 + 69 = 7739.
    document.layers.rasters[0].pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
  }
  // Opened after the fill, so the numbered pixels are the state from before the contact.
  begin_pending_edit(document, 0);
  return document;
}

// The contact keeps a pointer to the document, which must outlive it and stay at the same address.
// The remaining fields keep their defaults, which leaves the origins flag off.
LeaseContact layer_contact(Document& document) {
  LeaseContact contact;
  contact.document = &document;
  contact.writable = true;
  return contact;
}

TEST(ContactLeases, CaptureRefusals) {
  struct Case {
    const char* name;
    void (*change)(Document&);
    PixelRegion region;
  };
  // The regions past the edges end at 127 + 4 = 131 and 69 + 2 = 71, one beyond the 130 x 70
  // canvas. The group case clears only the installed effective visibility, so the layer's own flag
  // is not enough. In the last case the edit is open on layer 0 while layer 1 is active.
  const Case cases[] = {
      {"pixel lock", [](Document& d) { d.layers.records[0].pixel_locked = true; }, {0, 0, 4, 4}},
      {"zero width", [](Document&) {}, {5, 5, 0, 4}},
      {"no open edit", [](Document& d) { commit_pending_history_entry(d); }, {0, 0, 4, 4}},
      {"past the right edge", [](Document&) {}, {127, 0, 4, 4}},
      {"past the bottom", [](Document&) {}, {0, 69, 4, 2}},
      {"hidden", [](Document& d) { d.layers.rasters[0].visible = 0; }, {0, 0, 4, 4}},
      {"hidden by a group", [](Document& d) { d.compositing.installed.effective_visibility[0] = 0; }, {0, 0, 4, 4}},
      {"another layer's edit", [](Document& d) { d.layers.active = 1; }, {0, 0, 4, 4}},
  };
  for (const Case& c : cases) {
    Document document = contact_document();
    c.change(document);
    // Cleared after the change, so damage left by the setup or the change is not mistaken for
    // damage from the refused capture.
    document.display.pending_render.clear();
    EXPECT_FALSE(capture_active_layer_tiles(document, c.region)) << c.name;
    EXPECT_EQ(document.display.pending_render.count, 0u) << c.name;
    // The case that commits the edit leaves no pending entry to look into.
    if (document.history.pending) {
      EXPECT_TRUE(document.history.pending->layer_tiles.empty()) << c.name;
    }
  }
}

TEST(ContactLeases, CaptureTakesTheLeasedPartOfEveryTouchedTileOnceAndDamages) {
  Document document = contact_document();
  document.display.pending_render.clear();
  // Columns 60 to 69 split at 64: tile 0 gets four columns and tile 1 gets six, both for rows 55
  // to 59.
  ASSERT_TRUE(capture_active_layer_tiles(document, {60, 55, 10, 5}));
  // A reference, so the captures further down show through it.
  const auto& tiles = document.history.pending->layer_tiles;
  ASSERT_EQ(tiles.size(), 2u);  // columns 0 and 1 of row 0; row 1 is not reached
  EXPECT_TRUE(tiles.contains(0) && tiles.contains(1));
  // The tile holds the leased box alone: columns 0..6, rows 55..60, row after row.
  EXPECT_EQ(tiles.at(1)->pixels.size(), 6u * 5);
  EXPECT_EQ(tiles.at(1)->row_stride(), 6u);
  // Positions are local to the tile. Column 5 of tile 1 is canvas column 64 + 5 = 69.
  EXPECT_EQ(*tiles.at(1)->at(5, 59), 0xFF000000u | (59 * 130 + 69));
  // Damage is given by its corners, with the right and bottom ends excluded: 60 + 10 = 70 and 55 +
  // 5 = 60.
  EXPECT_EQ(document.display.pending_render.rects[0], (DamageRect{60, 55, 70, 60}));
  EXPECT_TRUE(region_tiles_captured(document, {60, 55, 10, 5}));
  EXPECT_FALSE(region_tiles_captured(document, {60, 54, 10, 5}));  // one row above the lease
  // The write changes the plane behind the tile. Leasing the same pixel again must not refresh the
  // held sample, or undo would restore the 7.
  document.layers.rasters[0].pixels[55 * 130 + 60] = 7;
  ASSERT_TRUE(capture_active_layer_tiles(document, {60, 55, 1, 1}));
  EXPECT_EQ(*tiles.at(0)->at(60, 55), 0xFF000000u | (55 * 130 + 60));  // from before the write
  // A later lease reaching further takes what the tile did not hold yet.
  ASSERT_TRUE(capture_active_layer_tiles(document, {0, 0, 1, 1}));
  EXPECT_EQ(*tiles.at(0)->at(0, 0), 0xFF000000u);
  // The plane holds 7 here by now, so the growing box must carry its old sample over and read only
  // the newly covered pixels from the plane.
  EXPECT_EQ(*tiles.at(0)->at(60, 55), 0xFF000000u | (55 * 130 + 60));
  EXPECT_TRUE(region_tiles_captured(document, {0, 0, 64, 60}));  // the box holding both leases
  // Row 60 lies just below the box, which spans rows 0 to 59.
  EXPECT_FALSE(region_tiles_captured(document, {0, 0, 64, 61}));
  // Tile 0 lacks the last rows, and tile 1 still holds only its six columns.
  EXPECT_FALSE(region_tiles_captured(document, {0, 0, 128, 64}));
}

// Undo restores every pixel that leases of overlapping and distant regions
// changed, across tiles and the clipped edge tiles, and redo repaints them;
// a box that grows dab by dab (taking a margin from the plane) keeps what it
// held before.
TEST(ContactLeases, UndoOfPartlyCapturedTiles) {
  // The first list mixes overlapping and distant boxes and touches the clipped corner. The last
  // starts from one pixel and grows around it to the whole of tile 0, then crosses into tile 1.
  std::vector<std::vector<PixelRegion>> cases = {
      {{10, 10, 5, 5}, {12, 12, 8, 3}, {40, 2, 3, 30}, {60, 60, 10, 10}, {127, 65, 3, 5}, {0, 0, 1, 1}, {11, 11, 2, 2}},
      {},  // a stroke to the right and back, then down and up, crossing tile edges
      {{30, 30, 1, 1}, {29, 29, 3, 3}, {20, 20, 21, 21}, {0, 0, 64, 64}, {10, 40, 80, 2}},
  };
  // Three columns per dab with a width of 6, so neighbouring dabs overlap. The x positions run
  // from 30 to 117 and cross the tile edge at 64.
  for (uint64_t i = 0; i < 30; ++i) cases[1].push_back({30 + 3 * i, 20 + i % 3, 6, 6});
  for (uint64_t i = 0; i < 30; ++i) cases[1].push_back({120 - 3 * i, 30, 6, 6});
  // The first dab covers rows 60 to 66 and so reaches the lower tile row. The last starts at 60 -
  // 57 = 3, so the unsigned subtraction does not wrap.
  for (uint64_t i = 0; i < 20; ++i) cases[1].push_back({20 + i % 2, 60 - 3 * i, 5, 7});
  for (uint64_t i = 0; i < 20; ++i) cases[1].push_back({30, 3 * i, 4, 4});
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Document document = contact_document();
    const std::vector<uint32_t> before = document.layers.rasters[0].pixels;
    // A new value for each lease. If a later capture took a pixel that an earlier dab had painted,
    // undo would bring back that small number instead of the original.
    uint32_t value = 1;
    for (const PixelRegion& lease : cases[c]) {
      ASSERT_TRUE(capture_active_layer_tiles(document, lease)) << c;
      // Checked before painting, because an uncaptured pixel would lose its original value for
      // good once written.
      ASSERT_TRUE(region_tiles_captured(document, lease)) << c;
      for (uint64_t y = lease.y; y < lease.y + lease.h; ++y)
        for (uint64_t x = lease.x; x < lease.x + lease.w; ++x) document.layers.rasters[0].pixels[y * 130 + x] = value;
      ++value;
    }
    const std::vector<uint32_t> painted = document.layers.rasters[0].pixels;
    commit_pending_history_entry(document);
    undo_document_edit(document);
    EXPECT_EQ(document.layers.rasters[0].pixels, before) << c;
    redo_document_edit(document);
    EXPECT_EQ(document.layers.rasters[0].pixels, painted) << c;
    // A second undo shows that the step still holds a complete set of pixels after having been
    // undone and redone.
    undo_document_edit(document);
    EXPECT_EQ(document.layers.rasters[0].pixels, before) << c;
  }
}

// A short stroke keeps a small box of each tile it reaches, and the undo
// budget still charges whole tiles, so as many steps are kept as before.
TEST(ContactLeases, AShortStrokeHoldsLittleOfItsTile) {
  Document document = contact_document();
  // The leases span columns 20 to 28, 23 to 31, 26 to 34 and 29 to 37, all on rows 20 to 28 of
  // tile 0.
  for (uint64_t i = 0; i < 4; ++i) ASSERT_TRUE(capture_active_layer_tiles(document, {20 + 3 * i, 20, 9, 9}));
  const CapturedTile& tile = *document.history.pending->layer_tiles.at(0);
  EXPECT_TRUE(tile.covers(20, 20, 38, 29));
  // The second lease outgrows the 9 columns and the box doubles to 20..38;
  // the rest fall inside it.
  EXPECT_EQ(tile.x0, 20u);
  EXPECT_EQ(tile.x1, 38u);
  // 162 samples are held where a full tile would take 4096.
  EXPECT_EQ(tile.pixels.size(), 18u * 9);
  for (uint64_t y = tile.y0; y < tile.y1; ++y)
    for (uint64_t x = tile.x0; x < tile.x1; ++x) ASSERT_EQ(*tile.at(x, y), 0xFF000000u | (y * 130 + x));
  commit_pending_history_entry(document);
  // The charge is 4 bytes for each of the 64 * 64 pixels, 16384 in all, though the box holds far
  // fewer.
  EXPECT_EQ(document.history.undo.bytes, 4u * 64 * 64);
}

TEST(ContactLeases, OriginTiles) {
  Document document = contact_document();
  // Ten rows across the full width, so tiles 0, 1 and 2 have a box and the lower tile row has
  // none.
  ASSERT_TRUE(capture_active_layer_tiles(document, {0, 0, 130, 10}));
  EXPECT_TRUE(lease_raster_origin_tile(document, {63, 0, 1, 1}).ok());
  // Columns 63 and 64 lie in different tiles, and one origin view can describe only one tile's
  // storage.
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {63, 0, 2, 1})),
            "An origin region must lie inside one captured undo tile");
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {3, 3, 0, 1})),
            "An origin region must lie inside one captured undo tile");
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {129, 0, 2, 1})),
            "An origin region must lie inside one captured undo tile");
  // Row 64 begins tile 3, which the capture did not reach.
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {0, 64, 1, 1})), "Raster origin tile was not captured");
  // Tile 0 holds only the rows the capture reached.
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {3, 12, 1, 1})), "Raster origin tile was not captured");
  // The right-edge tile is 2 pixels wide: its stride and sample count say so.
  auto edge = lease_raster_origin_tile(document, {129, 1, 1, 3});
  ASSERT_TRUE(edge.ok());
  EXPECT_EQ(edge.value().stride, 2u);
  // Three rows of one pixel: two full strides of 2 and then the single pixel of the last row, 5
  // samples in all. Nothing is counted after the last pixel.
  EXPECT_EQ(edge.value().len, 1u + 2 * 2);
  EXPECT_EQ(edge.value().x, 129u);
  // The view's data starts at the region's first pixel, (129, 1), not at the start of the tile.
  EXPECT_EQ(static_cast<uint32_t*>(edge.value().data)[0], 0xFF000000u | (1 * 130 + 129));
  // The box holds 2 * 10 = 20 samples; with one removed, the count no longer fits its bounds and
  // the lease must refuse rather than lend too little storage.
  document.history.pending->layer_tiles.at(2)->pixels.pop_back();
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {129, 1, 1, 3})),
            "Raster origin tile has an invalid sample count");
  // Marks a contact as admitted without giving it the details of this edit, so the two do not
  // match.
  document.contact.admitted.admitted = true;
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {0, 0, 1, 1})),
            "Raster origin does not match the admitted tool contact");
  // Committing closes the edit, and the origins are lent from the pending entry alone.
  commit_pending_history_entry(document);
  EXPECT_EQ(failure_of(lease_raster_origin_tile(document, {0, 0, 1, 1})), "No raster tool contact is active");
}

TEST(ContactLeases, LayerLeasePreconditionsRefuseWithoutAVisit) {
  struct Case {
    const char* name;
    void (*change)(LeaseContact&);
    bool visit;
    const char* code;  // the stored error's code, or none
  };
  // A refusal with a null code only marks the contact as failed; the other two also store an error
  // that says why.
  const Case cases[] = {
      {"busy", [](LeaseContact& c) { c.busy = true; }, true, nullptr},
      {"no visitor", [](LeaseContact&) {}, false, nullptr},
      {"not writable", [](LeaseContact& c) { c.writable = false; }, true, nullptr},
      {"read-only query", [](LeaseContact& c) { c.read_only = true; }, true, nullptr},
      {"A8 contact", [](LeaseContact& c) { c.target = ContactTarget::raster_mask; }, true, "tool_target"},
      {"pixel lock", [](LeaseContact& c) { c.document->layers.records[0].pixel_locked = true; }, true, "pixel_locked"},
  };
  for (const Case& c : cases) {
    Document document = contact_document();
    LeaseContact contact = layer_contact(document);
    c.change(contact);
    Visitor visitor;
    const EditRegion region{1, 1, 5, 5};
    EXPECT_EQ(lease_layer_pixels(&contact, &region, c.visit ? Visitor::visit : nullptr, &visitor), 1u) << c.name;
    EXPECT_TRUE(visitor.targets.empty()) << c.name;
    EXPECT_TRUE(contact.failed) << c.name;
    EXPECT_EQ(contact.error.has_value(), c.code != nullptr) << c.name;
    // Comparing against a null code is not possible, and for those cases the line above has
    // already shown that no error was stored.
    if (c.code) {
      EXPECT_EQ(contact.error->code, c.code) << c.name;
    }
  }
  // With a null contact there is nothing to mark as failed, so the return value is the whole
  // answer.
  const EditRegion region{1, 1, 5, 5};
  EXPECT_EQ(lease_layer_pixels(nullptr, &region, Visitor::visit, nullptr), 1u);
}

TEST(ContactLeases, LayerLeaseLendsTheRegion) {
  Document document = contact_document();
  LeaseContact contact = layer_contact(document);
  Visitor visitor;
  visitor.body = [&](const RasterView*, const RasterView* target) {
    // One stride and one pixel into the view is canvas pixel (11, 21), which is checked in the
    // layer below.
    static_cast<uint32_t*>(target->data)[target->stride + 1] = 0xFF00FF00u;
    // A lease from inside a visit is refused.
    Visitor inner;
    const EditRegion again{0, 0, 1, 1};
    // Turns the expected refusal into success for the outer visit; a granted inner lease would
    // return 9 and fail the outer one.
    return lease_layer_pixels(&contact, &again, Visitor::visit, &inner) == 1 ? 0u : 9u;
  };
  const EditRegion region{10, 20, 70, 3};
  ASSERT_EQ(lease_layer_pixels(&contact, &region, Visitor::visit, &visitor), 0u);
  contact.failed = false;  // the refused inner lease failed the contact
  ASSERT_EQ(visitor.targets.size(), 1u);
  const RasterView& view = visitor.targets[0];
  // The tool writes straight into the layer's pixels, with no copy to be written back afterwards.
  EXPECT_EQ(view.data, document.layers.rasters[0].pixels.data() + 20 * 130 + 10);
  // Two full canvas rows plus the 70 pixels of the last one, so the view ends at the region's last
  // pixel.
  EXPECT_EQ(view.len, 2u * 130 + 70);
  EXPECT_EQ(view.stride, 130u);
  EXPECT_EQ(view.x, 10u);
  EXPECT_EQ(view.y, 20u);
  EXPECT_EQ(document.layers.rasters[0].pixels[21 * 130 + 11], 0xFF00FF00u);
  // Columns 10 to 79 touch tiles 0 and 1.
  EXPECT_EQ(document.history.pending->layer_tiles.size(), 2u);

  // A visitor that fails fails the lease.
  visitor.body = [](const RasterView*, const RasterView*) { return 3u; };
  EXPECT_EQ(lease_layer_pixels(&contact, &region, Visitor::visit, &visitor), 1u);
  EXPECT_TRUE(contact.failed);
  // The busy mark must be released on failure too, or each later lease would be refused as a
  // nested one.
  EXPECT_FALSE(contact.busy);
}

TEST(ContactLeases, AlphaLockedLeases) {
  Document document = contact_document();
  document.layers.records[0].alpha_locked = true;
  // Rows 0 to 3 become fully clear while the rows below stay opaque.
  std::fill(document.layers.rasters[0].pixels.begin(), document.layers.rasters[0].pixels.begin() + 130 * 4, 0u);
  LeaseContact contact = layer_contact(document);
  Visitor visitor;
  // A fully clear region grants nothing and succeeds.
  const EditRegion clear{0, 0, 100, 4};
  EXPECT_EQ(lease_layer_pixels(&contact, &clear, Visitor::visit, &visitor), 0u);
  EXPECT_TRUE(visitor.targets.empty());
  // No visit means no write, so no tile needs to be captured either.
  EXPECT_TRUE(document.history.pending->layer_tiles.empty());
  // A tool that raises an alpha under the lock fails the lease.
  visitor.body = [](const RasterView*, const RasterView* target) {
    static_cast<uint32_t*>(target->data)[0] = 0x80FFFFFFu;
    return 0u;
  };
  // Row 3 is clear and row 4 opaque, so the lease is granted. The visitor then gives the clear
  // pixel (0, 3) an alpha of 0x80, which the lock forbids.
  const EditRegion mixed{0, 3, 4, 2};
  EXPECT_EQ(lease_layer_pixels(&contact, &mixed, Visitor::visit, &visitor), 1u);
  EXPECT_TRUE(contact.failed);
}

TEST(ContactLeases, OriginLeasesVisitTileByTile) {
  Document document = contact_document();
  LeaseContact contact = layer_contact(document);
  contact.origins = true;
  Visitor visitor;
  visitor.body = [](const RasterView* origin, const RasterView* target) {
    // Stroke mode rewrites the target from the origin.
    auto* out = static_cast<uint32_t*>(target->data);
    const auto* in = static_cast<const uint32_t*>(origin->data);
    for (uint32_t r = 0; r < target->height; ++r) {
      // The two views have strides of their own: the origin steps by its captured box and the
      // target by the canvas width.
      for (uint32_t c = 0; c < target->width; ++c) out[r * target->stride + c] = in[r * origin->stride + c] | 0xFF;
    }
    return 0u;
  };
  // Columns split into 60 to 63, 64 to 127 and 128 to 129, rows into 60 to 63 and 64 to 69.
  const EditRegion region{60, 60, 70, 10};
  ASSERT_EQ(lease_layer_origins(&contact, &region, Visitor::visit_origin, &visitor), 0u);
  ASSERT_EQ(visitor.origins.size(), 6u);  // tile rows 0 and 1, columns 0, 1 and 2
  EXPECT_EQ(visitor.origins[0].width, 4u);
  EXPECT_EQ(visitor.origins[0].height, 4u);
  EXPECT_EQ(visitor.origins[0].stride, 4u);  // the captured box's own rows
  EXPECT_EQ(visitor.origins[2].stride, 2u);
  EXPECT_EQ(visitor.origins[2].x, 128u);
  EXPECT_EQ(visitor.targets[2].stride, 130u);
  // Visits go row by row, so index 5 is the right-hand part of the second tile row.
  EXPECT_EQ(visitor.targets[5].y, 64u);
  // The last pixel of the last part: its original value with the low byte filled, which shows that
  // the visitor reached it.
  EXPECT_EQ(document.layers.rasters[0].pixels[69 * 130 + 129], 0xFF000000u | (69 * 130 + 129) | 0xFF);

  // Without the origin flag: refused.
  contact.origins = false;
  EXPECT_EQ(lease_layer_origins(&contact, &region, Visitor::visit_origin, &visitor), 1u);
  contact.origins = true;
  contact.target = ContactTarget::raster_mask;
  // The refusal above marked the contact as failed; the mark is reset so that the wrong target is
  // what gets refused.
  contact.failed = false;
  EXPECT_EQ(lease_layer_origins(&contact, &region, Visitor::visit_origin, &visitor), 1u);
  EXPECT_EQ(contact.error->message, "An A8 contact cannot borrow RGBA origins");
}

TEST(ContactLeases, RegionArithmeticDoesNotWrap) {
  Document document = contact_document();
  LeaseContact contact = layer_contact(document);
  Visitor visitor;
  // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, inside the canvas.
  const EditRegion wrapping{0xFFFFFFF0u, 0, 0x20u, 4};
  // The sum has to be formed in a wider type: 4294967280 + 32 = 4294967312, far beyond the width
  // of 130.
  EXPECT_EQ(lease_layer_pixels(&contact, &wrapping, Visitor::visit, &visitor), 1u);
  EXPECT_TRUE(visitor.targets.empty());
  EXPECT_TRUE(document.history.pending->layer_tiles.empty());
}

// A document with a masked layer and an admitted contact on the mask.
struct MaskContact {
  // The contact below points at this member, so a copied or moved MaskContact would still lease
  // from the old document.
  Document document = fixtures::layered_document(2, 130, 70);
  std::shared_ptr<fixtures::TestBackend> backend = std::make_shared<fixtures::TestBackend>();
  uint64_t mask_id = 0;
  LeaseContact contact;

  explicit MaskContact(uint16_t feather = 0) {
    document.compositing.backend = backend;
    mask_id = fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kLayer, 2}, 30);
    document.masks.state.items[0].feather_radius_px = feather;
    // The feather and backend are set first, so the refreshed state includes them. EXPECT is used
    // because the ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(refresh_composition_state(document).ok());
    auto admitted = select_mask_paint_target(document, mask_id);
    EXPECT_TRUE(admitted.ok());
    contact.document = &document;
    contact.target = ContactTarget::raster_mask;
    contact.writable = true;
    const AdmittedContact& a = admitted.value().contact;
    // The lease carries a copy of what was admitted and is checked against the document, so a
    // later change to either side makes it stale.
    contact.identity = MaskLeaseIdentity{a.token, a.mask_id, a.plane_index, a.mask_storage_stamp};
  }
  // Works only while the plane has explicit samples; std::get throws on a uniform plane.
  std::vector<uint8_t>& samples() { return std::get<MaskPlane::Explicit>(document.masks.planes[0].samples); }
};

TEST(MaskLeases, TheRegionLeaseCapturesRevisesAndDamages) {
  MaskContact m(5);
  // Makes the render entry whose refresh area is checked at the end. It and the pending damage are
  // then emptied, so the first rectangle found in either comes from the lease.
  ASSERT_TRUE(prepare_mask_render_storage(m.document).ok());
  m.document.masks.render_entries[0].effect_refresh.clear();
  m.document.display.pending_render.clear();
  const uint64_t revision = m.document.masks.planes[0].revision;
  Visitor visitor;
  visitor.body = [](const RasterView*, const RasterView* target) {
    static_cast<uint8_t*>(target->data)[0] = 200;
    return 0u;
  };
  // Covers columns 2 to 71 and rows 60 to 69. Grown by 5, the ends are -3, 77, 55 and 75, which
  // the canvas cuts to 0, 77, 55 and 70.
  const EditRegion region{2, 60, 70, 10};
  ASSERT_EQ(lease_mask_region(&m.contact, &region, Visitor::visit, &visitor), 0u);
  EXPECT_FALSE(m.contact.failed);
  ASSERT_EQ(visitor.targets.size(), 1u);
  EXPECT_EQ(visitor.targets[0].data, m.samples().data() + 60 * 130 + 2);
  EXPECT_EQ(visitor.targets[0].len, 9u * 130 + 70);
  EXPECT_EQ(m.samples()[60 * 130 + 2], 200u);
  // One lease counts as one revision, however many samples the visitor writes.
  EXPECT_EQ(m.document.masks.planes[0].revision, revision + 1);
  const auto& tiles = m.document.history.pending->mask_tiles;
  ASSERT_EQ(tiles.size(), 4u);
  // Mask tiles are captured whole, not as a box like layer tiles. Tile 3 lies in the lower row,
  // which has 70 - 64 = 6 rows.
  EXPECT_EQ(tiles.at({m.mask_id, 0})->samples.size(), 64u * 64);
  EXPECT_EQ(tiles.at({m.mask_id, 3})->samples.size(), 64u * 6);
  // The fixture's fill value, taken before the visitor ran.
  EXPECT_EQ(tiles.at({m.mask_id, 0})->samples[0], 30u);
  // The damage is the region grown by the feather, within the canvas.
  const DamageRect grown{0, 55, 77, 70};
  EXPECT_EQ(m.document.display.pending_render.rects[0], grown);
  EXPECT_EQ(m.document.masks.render_entries[0].effect_refresh.rects[0], grown);
  EXPECT_EQ(m.document.replay.mask_tiles.size(), 4u);
}

TEST(MaskLeases, StaleAndInvalidLeasesAreRefused) {
  struct Case {
    const char* name;
    void (*change)(MaskContact&);
    EditRegion region;
  };
  // The first entries break one part of the admission or identity at a time, or take away the
  // explicit samples. The last three keep the identity valid and spoil the region.
  const Case cases[] = {
      {"another token", [](MaskContact& m) { ++m.document.contact.token; }, {0, 0, 1, 1}},
      {"a new storage stamp", [](MaskContact& m) { m.document.masks.storage_stamp = take_mask_storage_stamp(); },
       {0, 0, 1, 1}},
      {"admission cleared", [](MaskContact& m) { m.document.contact.admitted.admitted = false; }, {0, 0, 1, 1}},
      {"another mask id", [](MaskContact& m) { ++m.contact.identity.mask_id; }, {0, 0, 1, 1}},
      {"another position", [](MaskContact& m) { ++m.contact.identity.plane_position; }, {0, 0, 1, 1}},
      {"a uniform plane", [](MaskContact& m) { m.document.masks.planes[0].samples = MaskPlane::Uniform{1}; },
       {0, 0, 1, 1}},
      {"width 0", [](MaskContact&) {}, {3, 3, 0, 1}},
      {"past the canvas", [](MaskContact&) {}, {129, 0, 2, 1}},
      {"wrapping in 32 bits", [](MaskContact&) {}, {0, 0xFFFFFFFFu, 1, 2}},
  };
  for (const Case& c : cases) {
    MaskContact m;
    c.change(m);
    // Read after the change, so the later comparison covers the refused lease alone.
    const uint64_t revision = m.document.masks.planes[0].revision;
    Visitor visitor;
    EXPECT_EQ(lease_mask_region(&m.contact, &c.region, Visitor::visit, &visitor), 1u) << c.name;
    EXPECT_TRUE(visitor.targets.empty()) << c.name;
    ASSERT_TRUE(m.contact.error) << c.name;
    EXPECT_EQ(m.contact.error->code, "mask_lease") << c.name;
    EXPECT_EQ(m.contact.error->message, "Invalid or stale raster mask region lease") << c.name;
    EXPECT_EQ(m.document.masks.planes[0].revision, revision) << c.name;
  }
  MaskContact corner;
  Visitor visitor;
  // The region ends exactly at 130 and 70, which is still allowed.
  const EditRegion last{129, 69, 1, 1};
  EXPECT_EQ(lease_mask_region(&corner.contact, &last, Visitor::visit, &visitor), 0u);
}

TEST(MaskLeases, ALeaseOfAnEarlierContactIsStale) {
  MaskContact m;
  const MaskLeaseIdentity earlier = m.contact.identity;
  commit_pending_history_entry(m.document);
  ASSERT_TRUE(replace_raster_mask_samples(m.document, m.mask_id, MaskPlane::Uniform{9}).ok());
  // Undo brings the earlier mask back, but not the earlier contact: the new admission issues
  // another token, and the old identity must stay refused.
  undo_document_edit(m.document);
  auto admitted = select_mask_paint_target(m.document, m.mask_id);
  ASSERT_TRUE(admitted.ok());
  Visitor visitor;
  const EditRegion region{0, 0, 1, 1};
  EXPECT_EQ(lease_mask_region(&m.contact, &region, Visitor::visit, &visitor), 1u);
  const AdmittedContact& a = admitted.value().contact;
  m.contact.identity = MaskLeaseIdentity{a.token, a.mask_id, a.plane_index, a.mask_storage_stamp};
  EXPECT_NE(m.contact.identity.token, earlier.token);
  // The stale lease marked the contact as failed, so the mark is reset before trying the new
  // identity.
  m.contact.failed = false;
  EXPECT_EQ(lease_mask_region(&m.contact, &region, Visitor::visit, &visitor), 0u);
}

TEST(MaskLeases, DabModeMayLeaseTheMaskButNotItsOrigins) {
  MaskContact m;
  ASSERT_FALSE(m.contact.origins);
  Visitor visitor;
  const EditRegion region{0, 0, 3, 3};
  EXPECT_EQ(lease_mask_region(&m.contact, &region, Visitor::visit, &visitor), 0u);
  // Without the origins flag the lease is refused with a failure mark and no stored error.
  EXPECT_EQ(lease_mask_origins(&m.contact, &region, Visitor::visit_origin, &visitor), 1u);
  EXPECT_FALSE(m.contact.error);
  // A copy that shares the same document; the failure mark it inherits from the refusal above is
  // reset below.
  LeaseContact rgba = m.contact;
  rgba.target = ContactTarget::layer_pixels;
  rgba.failed = false;
  EXPECT_EQ(lease_mask_region(&rgba, &region, Visitor::visit, &visitor), 1u);
  EXPECT_EQ(rgba.error->message, "An RGBA contact cannot borrow a mutable A8 mask");
}

TEST(MaskLeases, OriginLeaseOverFourTiles) {
  MaskContact m;
  m.contact.origins = true;
  // Written before the first lease captures anything, so 7 is the origin of this sample while its
  // neighbours have 30.
  m.samples()[63 * 130 + 63] = 7;
  Visitor visitor;
  visitor.body = [](const RasterView* origin, const RasterView* target) {
    // Computes the target from the origin alone, so repeating the lease must give the same result
    // instead of adding up.
    static_cast<uint8_t*>(target->data)[0] = static_cast<const uint8_t*>(origin->data)[0] + 1;
    return 0u;
  };
  // Two by two pixels around the corner where tiles 0, 1, 3 and 4 meet, one pixel in each.
  const EditRegion region{63, 63, 2, 2};
  ASSERT_EQ(lease_mask_origins(&m.contact, &region, Visitor::visit_origin, &visitor), 0u);
  ASSERT_EQ(visitor.origins.size(), 4u);
  EXPECT_EQ(visitor.origins[0].stride, 64u);
  EXPECT_EQ(visitor.origins[0].x, 63u);
  EXPECT_EQ(visitor.origins[3].x, 64u);
  EXPECT_EQ(visitor.origins[3].y, 64u);
  EXPECT_EQ(visitor.targets[1].stride, 130u);
  EXPECT_EQ(m.samples()[63 * 130 + 63], 8u);
  EXPECT_EQ(m.samples()[64 * 130 + 64], 31u);
  // The origins stay those from before the contact.
  visitor.origins.clear();
  ASSERT_EQ(lease_mask_origins(&m.contact, &region, Visitor::visit_origin, &visitor), 0u);
  // Still 7 + 1. Had the origin been read from the current plane, the result would be 9.
  EXPECT_EQ(m.samples()[63 * 130 + 63], 8u);

  // A captured tile that went missing is reported, and no later part is visited.
  m.document.history.pending->mask_tiles.erase({m.mask_id, 1});
  m.document.history.pending->mask_tiles.erase({m.mask_id, 3});
  visitor.origins.clear();
  // Lies wholly in tile 1, one of the two just erased.
  const EditRegion right{64, 0, 2, 2};
  EXPECT_EQ(lease_mask_origins(&m.contact, &right, Visitor::visit_origin, &visitor), 0u);  // captured again
  // One sample short of 64 * 64. The tile exists, so it is not captured again, and the count check
  // has to catch it.
  m.document.history.pending->mask_tiles.at({m.mask_id, 1})->samples.pop_back();
  EXPECT_EQ(lease_mask_origins(&m.contact, &right, Visitor::visit_origin, &visitor), 1u);
  EXPECT_EQ(m.contact.error->message, "Raster mask origin tile has an invalid sample count");
  // The refusal comes in the middle of the lease, and the busy mark must still be released.
  EXPECT_FALSE(m.contact.busy);
}

}  // namespace
}  // namespace tavelu::engine
