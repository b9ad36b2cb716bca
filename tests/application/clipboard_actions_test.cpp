// The session clipboard and layer via copy and cut through execute_action on
// the built-in registry with both libraries bound: what a copy holds, where
// a paste lands (including positions far outside the canvas), what a cut
// leaves, the refusals, and undo back to the same bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "application/clipboard/session_clipboard_actions.h"
#include "builtin_session.h"
#include "engine/document/spare_planes.h"
#include "selection_fixture.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;
using testing::pixels_digest;

// Reads one pixel of the row-major plane. `x` must lie below the canvas width, or the index falls
// into a later row; a layer or index past the end throws.
std::uint32_t pixel_at(const BuiltinSession& s, std::size_t layer, std::uint64_t x, std::uint64_t y) {
  const engine::Document& d = s.session.document;
  return d.layers.rasters.at(layer).pixels.at(y * d.width + x);
}

std::string layer_digest(const BuiltinSession& s, std::size_t layer) {
  return pixels_digest(s.session.document.layers.rasters.at(layer).pixels);
}

TEST(ClipboardCopy, WithoutASelectionTheWholeActiveLayer) {
  BuiltinSession s(48, 40);
  s.paint_patterns(2);
  const json::Value copied = s.ok("clipboard.copy");
  EXPECT_EQ(copied["available"], true);
  EXPECT_EQ(copied["scope"], "session");
  EXPECT_EQ(copied["origin"], (json::Value{0, 0}));
  EXPECT_EQ(copied["source_size"], (json::Value{48, 40}));
  EXPECT_EQ(copied["width"], 48);
  EXPECT_EQ(copied["height"], 40);
  // Four bytes for each pixel: 48 x 40 x 4 is 7680.
  EXPECT_EQ(copied["bytes"], 48 * 40 * 4);
  // A later state query has to give the same answer as the copy itself, digest included.
  EXPECT_EQ(s.ok("clipboard.state"), copied);
  EXPECT_EQ(s.session.clipboard->pixels, s.document().layers.rasters[0].pixels);
  // Copying changes nothing of the document.
  EXPECT_EQ(s.document().history.undo.count, 0u);
}

TEST(ClipboardCopy, TheSelectionsBoxClippedByItsCoverage) {
  BuiltinSession s(48, 40);
  s.paint_patterns(3);
  // Two selected pixels: the box spans them, the rest of it is not selected.
  testing::select_rectangle(s.document(), 2, 2, 1, 1);
  engine::SelectionCoverage coverage = s.document().selection.current->coverage;
  // Index 4 * 48 + 6 is the pixel (6, 4). With (2, 2) already selected, the box reaches from
  // column 2 to 6 and from row 2 to 4, which makes 5 x 3.
  coverage[4 * 48 + 6] = 255;
  // The document keeps its selection encoded, so the changed coverage is encoded again before it
  // is put back.
  s.document().selection.current = engine::encode_selection_wire(48, 40, coverage).value();
  const json::Value copied = s.ok("clipboard.copy");
  EXPECT_EQ(copied["origin"], (json::Value{2, 2}));
  EXPECT_EQ(copied["width"], 5);
  EXPECT_EQ(copied["height"], 3);
  const auto& pixels = s.session.clipboard->pixels;
  ASSERT_EQ(pixels.size(), 15u);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Of the 15 pixels in the box only the first, (2, 2), and the last, (6, 4), are selected. The
    // 13 between them have to be 0 although the layer has paint there.
    const std::uint32_t expected = i == 0 ? pixel_at(s, 0, 2, 2) : i == 14 ? pixel_at(s, 0, 6, 4) : 0u;
    EXPECT_EQ(pixels[i], expected) << i;
  }

  testing::select_rectangle(s.document(), 5, 7, 1, 1);
  const json::Value one = s.ok("clipboard.copy");
  EXPECT_EQ(one["origin"], (json::Value{5, 7}));
  EXPECT_EQ(one["width"], 1);
  EXPECT_EQ(one["height"], 1);
}

// The digest covers the pixels, the origin and the source size.
TEST(ClipboardCopy, DigestsOfSamePixelsDifferByOriginAndSourceSize) {
  // Each call uses a new, unpainted session, so the copied 2 x 2 pixels are the same in all of
  // them. Only the origin or the canvas height varies.
  const auto digest = [](std::uint64_t height, std::uint64_t x) {
    BuiltinSession s(48, height);
    testing::select_rectangle(s.document(), x, 3, 2, 2);
    return s.ok("clipboard.copy")["sha256"].get<std::string>();
  };
  // Two separate sessions agree first, which shows that the digest depends on nothing else that
  // differs from session to session.
  EXPECT_EQ(digest(40, 5), digest(40, 5));
  EXPECT_NE(digest(40, 5), digest(40, 6));
  EXPECT_NE(digest(40, 5), digest(41, 5));
}

TEST(ClipboardCopy, MergedCopiesTheDisplayComposite) {
  BuiltinSession s(48, 40);
  s.grow_to(3);
  s.paint_patterns(8);
  s.document().layers.rasters[1].blend_mode = 1;  // multiply: through the compositor
  // The blend mode was set on the raster directly, so the document has to be told that its display
  // is out of date.
  engine::mark_document_fully_damaged(s.document());
  testing::select_rectangle(s.document(), 4, 6, 10, 3);
  s.ok("clipboard.copy_merged");
  (void)s.display_digest();
  const auto& composite = s.document().display.composite;
  const auto& pixels = s.session.clipboard->pixels;
  // Pixel (x, y) of the copy is pixel (4 + x, 6 + y) of the composite. The composite is rendered
  // before the comparison so that it is up to date.
  for (std::uint64_t y = 0; y < 3; ++y)
    for (std::uint64_t x = 0; x < 10; ++x) ASSERT_EQ(pixels[y * 10 + x], composite[(6 + y) * 48 + 4 + x]) << x << "," << y;
}

TEST(ClipboardCopy, RefusalsKeepTheSlot) {
  BuiltinSession s(48, 40);
  // With nothing copied, the answer has these two keys and no size, origin or digest.
  EXPECT_EQ(s.ok("clipboard.state"), (json::Value{{"available", false}, {"scope", "session"}}));
  s.ok("clipboard.copy");
  const std::string kept = s.session.clipboard->digest;
  // A selection that exists but covers nothing. It is not the same as no selection, which would
  // copy the whole layer.
  testing::select_rectangle(s.document(), 0, 0, 0, 0);
  for (const char* action : {"clipboard.copy", "clipboard.copy_merged", "clipboard.cut", "clipboard.paste"})
    EXPECT_EQ(s.refusal(action), (ActionError{"clipboard", "The active selection is empty"})) << action;
  // The earlier payload survives all four refusals, and no layer was added by the paste.
  EXPECT_EQ(s.session.clipboard->digest, kept);
  EXPECT_EQ(s.document().layers.rasters.size(), 1u);
}

// A payload of `width` x `height` copied at (x, y) of the painted canvas;
// no selection afterwards.
void copy_block(BuiltinSession& s, std::uint64_t x, std::uint64_t y, std::uint64_t width, std::uint64_t height) {
  // Painting comes first so the block has varied pixels. The selection is then cleared on the
  // document itself, not through an action, so no previous selection is left for the paste tests
  // to mistake for one kept by the paste.
  s.paint_patterns(5);
  testing::select_rectangle(s.document(), x, y, width, height);
  s.ok("clipboard.copy");
  s.document().selection.current.reset();
}

TEST(ClipboardPaste, WhereThePixelsLand) {
  // The expected position is where the block's top left corner lands, which may be negative.
  struct Case {
    const char* name;
    const char* action;
    json::Value args;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> selection_at;  // a 5 x 4 selection
    std::int64_t x;
    std::int64_t y;
  };
  // The payload: 10 x 6 copied at (3, 2).
  const Case cases[] = {
      {"centred on the canvas", "clipboard.paste", json::Value::object(), std::nullopt, 19, 17},
      {"centred on a selection, rounding down", "clipboard.paste", json::Value::object(),
       std::pair<std::uint64_t, std::uint64_t>{20, 30}, 17, 29},
      {"in place", "clipboard.paste_in_place", json::Value::object(), std::nullopt, 3, 2},
      {"in place, a selection aside", "clipboard.paste_in_place", json::Value::object(),
       std::pair<std::uint64_t, std::uint64_t>{20, 30}, 3, 2},
      {"where asked", "clipboard.paste", {{"x", 40}, {"y", -3}}, std::nullopt, 40, -3},
      {"where asked, in place or not", "clipboard.paste_in_place", {{"x", -9}, {"y", 39}}, std::nullopt, -9, 39},
  };
  // Centred on the 48 x 40 canvas, the 10 x 6 block lands at (38 / 2, 34 / 2), or (19, 17). On the
  // 5 x 4 selection at (20, 30) the offsets are -5 / 2, rounded down to -3, and -2 / 2, or -1,
  // which gives (17, 29); rounding towards zero would give x = 18.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(48, 40);
    copy_block(s, 3, 2, 10, 6);
    const std::vector<std::uint32_t> block = s.session.clipboard->pixels;
    if (c.selection_at) testing::select_rectangle(s.document(), c.selection_at->first, c.selection_at->second, 5, 4);
    const json::Value pasted = s.ok(c.action, c.args);
    // The requested position is reported unclipped, even where part of the block lies outside the
    // canvas.
    EXPECT_EQ(pasted["x"], c.x);
    EXPECT_EQ(pasted["y"], c.y);
    EXPECT_EQ(pasted["clipboard"], engine::write_clipboard_content_json(*s.session.clipboard));
    const engine::Document& d = s.document();
    ASSERT_EQ(d.layers.rasters.size(), 2u);
    EXPECT_EQ(d.layers.active, 1u);
    EXPECT_EQ(pasted["layer_id"], d.layers.records[1].id);
    // The pasted layer is stored without a name, so a row shows it by its position.
    EXPECT_EQ(d.layers.records[1].name, "");
    // The block where it lands, transparent everywhere else.
    for (std::int64_t y = 0; y < 40; ++y) {
      for (std::int64_t x = 0; x < 48; ++x) {
        // Signed block coordinates, so that a block starting left of or above the canvas is
        // compared by the part that remains. At x = -9, canvas column 0 shows block column 9.
        const std::int64_t bx = x - c.x;
        const std::int64_t by = y - c.y;
        const bool inside = bx >= 0 && bx < 10 && by >= 0 && by < 6;
        ASSERT_EQ(d.layers.rasters[1].pixels[static_cast<std::size_t>(y * 48 + x)],
                  inside ? block[static_cast<std::size_t>(by * 10 + bx)] : 0u)
            << x << "," << y;
      }
    }
    // A selection is kept as the previous one.
    EXPECT_EQ(d.selection.current, nullptr);
    // Only a paste that found a selection leaves a previous one.
    EXPECT_EQ(d.selection.previous != nullptr, c.selection_at.has_value());
    // One undo takes the pasted layer away again.
    s.ok("history.undo");
    EXPECT_EQ(s.document().layers.rasters.size(), 1u);
  }
}

// The plane of a payload replaced by a later copy serves the next paste:
// the pasted layer shows the new block and nothing of the old payload.
TEST(ClipboardPaste, APlaneLeftByAReplacedPayloadShowsNothingOfIt) {
  // Spare planes outlive a session, so the pool is emptied first; otherwise planes from earlier
  // tests would spoil the counts below.
  engine::release_spare_planes();
  BuiltinSession s(256, 256);
  s.paint_patterns(7);
  s.ok("clipboard.copy");  // the whole layer
  // Kept as the expected pixels, and as a reminder of what the old payload held: each pixel
  // outside the new block would show it if the plane were not cleared.
  const std::vector<std::uint32_t> layer = s.document().layers.rasters[0].pixels;
  testing::select_rectangle(s.document(), 3, 2, 10, 6);
  s.ok("clipboard.copy");
  s.document().selection.current.reset();
  // The second copy replaced the whole-layer payload, whose plane now waits as the one spare.
  // Without this check the paste might get a new plane and the test would prove nothing.
  ASSERT_EQ(engine::spare_plane_count().planes, 1u);
  s.ok("clipboard.paste_in_place");
  // The count drops to zero because the paste took the spare plane for its layer.
  EXPECT_EQ(engine::spare_plane_count().planes, 0u);
  const std::vector<std::uint32_t>& pasted = s.document().layers.rasters.at(1).pixels;
  for (std::uint64_t y = 0; y < 256; ++y) {
    for (std::uint64_t x = 0; x < 256; ++x) {
      const bool inside = x >= 3 && x < 13 && y >= 2 && y < 8;
      // The block was copied from (3, 2) and pasted in place, so inside it the layer's own
      // coordinates apply: columns 3 to 12 and rows 2 to 7.
      ASSERT_EQ(pasted[y * 256 + x], inside ? layer[y * 256 + x] : 0u) << x << "," << y;
    }
  }
  // Leaves the pool empty for the tests that follow.
  engine::release_spare_planes();
}

// Positions read in 64 bits: a far position never wraps back onto the
// canvas. Called directly, as no catalog schema stands in between.
TEST(ClipboardPaste, PositionsFarOutsideTheCanvasAreRefused) {
  // A multiple of 2^32 disappears when a value is cut to 32 bits: 2^32 + 5 would become 5 and land
  // on the canvas.
  constexpr std::int64_t big = std::int64_t{1} << 32;
  struct Case {
    const char* name;
    json::Value args;
    // Without a value here, the paste is expected to be refused.
    std::optional<std::pair<std::int64_t, std::int64_t>> lands;
  };
  // The edges follow from the 10 x 6 block. At x = -9 its last column is still on canvas column 0,
  // while at -10 nothing remains; likewise y = -6 is just off the top. When both are numbers but
  // one cannot be read as a signed 64-bit integer, the other is dropped too and the block is
  // centred at (19, 17).
  const Case cases[] = {
      {"x at the canvas width", {{"x", 48}, {"y", 0}}, std::nullopt},
      {"y at the canvas height", {{"x", 0}, {"y", 40}}, std::nullopt},
      {"one column from the left", {{"x", -9}, {"y", 0}}, std::pair<std::int64_t, std::int64_t>{-9, 0}},
      {"just off the left", {{"x", -10}, {"y", 0}}, std::nullopt},
      {"just off the top", {{"x", 0}, {"y", -6}}, std::nullopt},
      {"2^32 + 5 is not 5", {{"x", big + 5}, {"y", 0}}, std::nullopt},
      {"3 - 2^32 is not 3", {{"x", 3 - big}, {"y", 0}}, std::nullopt},
      {"y of 2^32 + 1", {{"x", 0}, {"y", big + 1}}, std::nullopt},
      {"the largest signed x", {{"x", std::numeric_limits<std::int64_t>::max()}, {"y", 0}}, std::nullopt},
      {"the smallest signed x", {{"x", std::numeric_limits<std::int64_t>::min()}, {"y", 0}}, std::nullopt},
      {"an x beyond 64 signed bits counts as not given",
       {{"x", std::uint64_t{1} << 63}, {"y", 0}},
       std::pair<std::int64_t, std::int64_t>{19, 17}},
      {"a fraction counts as not given", {{"x", 10.5}, {"y", 3}}, std::pair<std::int64_t, std::int64_t>{19, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(48, 40);
    copy_block(s, 3, 2, 10, 6);
    const std::string before = s.document_digest();
    // With `false`, a paste without a usable position is centred instead of going back to its
    // origin at (3, 2).
    auto pasted = paste_clipboard_pixels(s.session, *s.session.clipboard, false, c.args);
    if (!c.lands) {
      ASSERT_FALSE(pasted.ok());
      EXPECT_EQ(pasted.error(), "Pasted pixels are entirely outside the canvas");
      // The refusal has to come before a layer is added or the active layer changes.
      EXPECT_EQ(s.document_digest(), before);
      continue;
    }
    ASSERT_TRUE(pasted.ok()) << pasted.error();
    EXPECT_EQ(pasted.value()["x"], c.lands->first);
    EXPECT_EQ(pasted.value()["y"], c.lands->second);
  }
}

TEST(ClipboardPaste, Refusals) {
  {
    BuiltinSession s(48, 40);
    EXPECT_EQ(s.refusal("clipboard.paste"), (ActionError{"clipboard", "Session clipboard is empty"}));
    EXPECT_EQ(s.refusal("clipboard.paste_in_place"), (ActionError{"clipboard", "Session clipboard is empty"}));
  }
  // A null coordinate counts as missing, unlike a fraction, so it is refused as half a position.
  for (const json::Value& args : {json::Value{{"x", 10}, {"y", nullptr}}, json::Value{{"x", 10}}, json::Value{{"y", 1}}}) {
    BuiltinSession s(48, 40);
    copy_block(s, 0, 0, 4, 4);
    auto pasted = paste_clipboard_pixels(s.session, *s.session.clipboard, false, args);
    ASSERT_FALSE(pasted.ok());
    EXPECT_EQ(pasted.error(), "Specify both x and y, or neither");
  }
  {
    BuiltinSession s(48, 40);
    copy_block(s, 0, 0, 4, 4);
    // The session allows 16 layers, so the pasted one would be the seventeenth. The copy is made
    // first, so the slot is filled and the limit is what refuses.
    s.grow_to(16);
    EXPECT_EQ(s.refusal("clipboard.paste"), (ActionError{"clipboard", "Layer count or document pixel limit reached"}));
  }
  {
    BuiltinSession s(48, 40);
    copy_block(s, 0, 0, 4, 4);
    // An enabled graph that does not follow the layer stack has no defined place for a new layer,
    // so the paste asks for the stack to be linked first.
    s.document().compositing.graph.enabled = true;
    s.document().compositing.graph.linked = false;
    EXPECT_EQ(s.refusal("clipboard.paste"),
              (ActionError{"clipboard", "Link the layer stack before inserting pasted pixels"}));
  }
}

TEST(ClipboardCut, WithoutASelectionTheWholeLayerAsOneUndoStep) {
  BuiltinSession s(48, 40);
  s.paint_patterns(9);
  const std::string before = layer_digest(s, 0);
  // A copy of the pixels, since the cut clears the layer they are read from.
  const std::vector<std::uint32_t> painted = s.document().layers.rasters[0].pixels;
  s.ok("clipboard.cut");
  EXPECT_EQ(s.session.clipboard->pixels, painted);
  EXPECT_EQ(s.document().layers.rasters[0].pixels, std::vector<std::uint32_t>(48 * 40, 0u));
  // Filling the clipboard adds no step of its own; clearing the layer is the one undo entry.
  EXPECT_EQ(s.document().history.undo.count, 1u);
  s.ok("history.undo");
  EXPECT_EQ(layer_digest(s, 0), before);
  // The cut pixels paste back in place.
  s.ok("history.redo");
  // The redo clears the layer again, and the clipboard still holds the cut pixels after the undo
  // and redo, so the new layer matches the original.
  s.ok("clipboard.paste_in_place");
  EXPECT_EQ(layer_digest(s, 1), before);
}

TEST(ClipboardCut, TheSelectedPixelsOnly) {
  BuiltinSession s(48, 40);
  s.paint_patterns(10);
  const std::vector<std::uint32_t> painted = s.document().layers.rasters[0].pixels;
  testing::select_rectangle(s.document(), 20, 30, 10, 5);
  s.ok("clipboard.cut");
  for (std::uint64_t y = 0; y < 40; ++y) {
    for (std::uint64_t x = 0; x < 48; ++x) {
      const bool selected = x >= 20 && x < 30 && y >= 30 && y < 35;
      // The rectangle covers columns 20 to 29 and rows 30 to 34. Its pixels become fully zero and
      // the rest keep their exact values.
      ASSERT_EQ(pixel_at(s, 0, x, y), selected ? 0u : painted[y * 48 + x]) << x << "," << y;
    }
  }
  s.ok("history.undo");
  EXPECT_EQ(s.document().layers.rasters[0].pixels, painted);
}

TEST(ClipboardCut, LockedLayersAreRefusedAndNothingChanges) {
  struct Case {
    const char* name;
    json::Value lock;
    ActionError error;
  };
  // Clearing pixels changes their alpha, so an alpha lock forbids a cut as well. That refusal
  // carries the clipboard's code, while a pixel lock has a code of its own.
  const Case cases[] = {
      {"alpha lock", {{"alpha_locked", true}}, {"clipboard", "Cannot cut an alpha-locked layer"}},
      {"pixel lock", {{"pixel_locked", true}}, {"pixel_locked", "Unlock layer pixels before editing them"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(48, 40);
    s.paint_patterns(1);
    s.ok("layer.set", c.lock);
    // Read after the lock is set, because the lock is part of the digest and setting it may count
    // as an undo step.
    const std::string before = s.document_digest();
    const auto undo = s.document().history.undo.count;
    EXPECT_EQ(s.refusal("clipboard.cut"), c.error);
    EXPECT_EQ(s.document_digest(), before);
    EXPECT_EQ(s.document().history.undo.count, undo);
    // A refused cut must not act as a copy: the slot stays empty.
    EXPECT_EQ(s.session.clipboard, nullptr);
  }
}

TEST(LayerViaCopy, WithoutASelectionADuplicate) {
  BuiltinSession s(48, 40);
  s.paint_patterns(4);
  s.ok("layer.rename", {{"name", "Ink"}});
  s.ok("layer.via_copy");
  const engine::Document& d = s.document();
  ASSERT_EQ(d.layers.rasters.size(), 2u);
  EXPECT_EQ(d.layers.active, 1u);
  EXPECT_EQ(d.layers.rasters[1].pixels, d.layers.rasters[0].pixels);
  // A duplicate takes over the name of its source, whereas a pasted layer starts without one.
  EXPECT_EQ(d.layers.records[1].name, "Ink");
  s.grow_to(16);
  EXPECT_EQ(s.refusal("layer.via_copy"), (ActionError{"layer_transfer", "Layer count or document pixel limit reached"}));
}

TEST(LayerViaCopyAndCut, TheSelectedPixelsBecomeANewLayer) {
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "copy");
    BuiltinSession s(48, 40);
    s.grow_to(2);
    s.paint_patterns(12);
    // Selects the lower of the two layers, so that the new layer has to go between them and not
    // simply on top.
    s.ok("layer.select", {{"index", 0}});
    // Taken before the selection is made, which is possible because the digest leaves the pixel
    // selection out.
    const std::string before = s.document_digest();
    const auto undo = s.document().history.undo.count;
    const std::vector<std::uint32_t> painted = s.document().layers.rasters[0].pixels;
    testing::select_rectangle(s.document(), 20, 30, 10, 5);
    const json::Value state = s.ok(cut ? "layer.via_cut" : "layer.via_copy");
    const engine::Document& d = s.document();
    ASSERT_EQ(d.layers.rasters.size(), 3u);
    // The new layer sits directly above its source at index 1 and becomes active; the old upper
    // layer moves to index 2.
    EXPECT_EQ(d.layers.active, 1u);
    EXPECT_EQ(state["active_layer"], 1);
    EXPECT_EQ(d.selection.current, nullptr);
    for (std::uint64_t y = 0; y < 40; ++y) {
      for (std::uint64_t x = 0; x < 48; ++x) {
        const bool selected = x >= 20 && x < 30 && y >= 30 && y < 35;
        const std::uint32_t source = painted[y * 48 + x];
        ASSERT_EQ(pixel_at(s, 1, x, y), selected ? source : 0u) << x << "," << y;
        // The condition groups as (selected and cut): a cut clears the source inside the
        // rectangle, and a copy leaves the source as it was.
        ASSERT_EQ(pixel_at(s, 0, x, y), selected && cut ? 0u : source) << x << "," << y;
      }
    }
    // A cut changes two layers, yet adding one and clearing the other count as a single step.
    EXPECT_EQ(d.history.undo.count, undo + 1);
    s.ok("history.undo");
    EXPECT_EQ(s.document_digest(), before);
    // Checked apart from the digest, which does not cover it: the undo also brings back the
    // selection that the action consumed.
    EXPECT_NE(s.document().selection.current, nullptr);
  }
}

TEST(LayerViaCopyAndCut, Refusals) {
  struct Case {
    const char* name;
    const char* action;
    // Brings a new session into the state that is to be refused. A plain function pointer is
    // enough, since the lambdas capture nothing.
    void (*prepare)(BuiltinSession&);
    ActionError error;
  };
  // Without a selection a copy duplicates the layer but a cut is refused, and a selection that
  // covers nothing is refused with another message. The locks matter only to the cut.
  const Case cases[] = {
      {"a cut without a selection", "layer.via_cut", [](BuiltinSession&) {},
       {"layer_transfer", "Layer via Cut requires an active selection"}},
      {"an empty selection", "layer.via_copy",
       [](BuiltinSession& s) { testing::select_rectangle(s.document(), 0, 0, 0, 0); },
       {"layer_transfer", "The active selection is empty"}},
      {"a cut of an alpha-locked layer", "layer.via_cut",
       [](BuiltinSession& s) {
         // Locked through an action before the selection is made, so a real selection exists and
         // the lock is the reason for the refusal.
         s.ok("layer.set", {{"alpha_locked", true}});
         testing::select_rectangle(s.document(), 1, 1, 3, 3);
       },
       {"layer_transfer", "Cannot cut an alpha-locked layer"}},
      {"a cut of a pixel-locked layer", "layer.via_cut",
       [](BuiltinSession& s) {
         s.ok("layer.set", {{"pixel_locked", true}});
         testing::select_rectangle(s.document(), 1, 1, 3, 3);
       },
       {"pixel_locked", "Unlock layer pixels before editing them"}},
      {"sixteen layers, copy", "layer.via_copy",
       [](BuiltinSession& s) {
         s.grow_to(16);
         testing::select_rectangle(s.document(), 1, 1, 3, 3);
       },
       {"layer_transfer", "Layer count or document pixel limit reached"}},
      {"sixteen layers, cut", "layer.via_cut",
       [](BuiltinSession& s) {
         s.grow_to(16);
         testing::select_rectangle(s.document(), 1, 1, 3, 3);
       },
       {"layer_transfer", "Layer count or document pixel limit reached"}},
      {"a graph apart from the stack", "layer.via_copy",
       [](BuiltinSession& s) {
         s.document().compositing.graph.enabled = true;
         s.document().compositing.graph.linked = false;
         testing::select_rectangle(s.document(), 1, 1, 3, 3);
       },
       {"layer_transfer", "Link the layer stack before extracting selected pixels"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(48, 40);
    s.paint_patterns(2);
    c.prepare(s);
    // The preparation itself changes the document and may add undo steps, so the values to compare
    // with are read after it.
    const std::string before = s.document_digest();
    const auto undo = s.document().history.undo.count;
    EXPECT_EQ(s.refusal(c.action), c.error);
    EXPECT_EQ(s.document_digest(), before);
    EXPECT_EQ(s.document().history.undo.count, undo);
  }
  // The copy of an alpha-locked layer is allowed.
  BuiltinSession s(48, 40);
  // A copy only reads its source, so the alpha lock does not stand in its way.
  s.ok("layer.set", {{"alpha_locked", true}});
  testing::select_rectangle(s.document(), 1, 1, 3, 3);
  s.ok("layer.via_copy");
  EXPECT_EQ(s.document().layers.rasters.size(), 2u);
}

}  // namespace
}  // namespace tavelu::application
