// canvas.move and canvas.nudge through the executor with the painting and
// compositing libraries this build made: the offset and target readers,
// the three roads (listed layers, owners of a masked document, the plain
// targets), their refusals, undo by SHA-256, and the journal's description.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "application/movement/movement_actions.h"
#include "application/movement/movement_arguments.h"
#include "application/owner_planes.h"
#include "application/transform_session.h"
#include "engine/document/spare_planes.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::failed_first;
using testing::mask_at;
using testing::pixel_at;
using testing::plane_digests;
using testing::TransformSession;

// Width and height differ, so that code which swaps the axes or uses the wrong row length gives
// wrong pixels.
constexpr std::uint64_t kWidth = 16;
constexpr std::uint64_t kHeight = 8;

// Opaque and different at every pixel.
std::uint32_t pattern_pixel(std::uint64_t x, std::uint64_t y, std::uint32_t layer = 0) {
  // Packs the layer, x and y + 1 into one byte each below an opaque top byte, so a pixel tells
  // where it came from: pattern_pixel(3, 2, 2) is 0xFF020303. It is never 0, the value of an
  // uncovered pixel.
  return 0xFF000000u | (layer << 16) | static_cast<std::uint32_t>(x << 8) | static_cast<std::uint32_t>(y + 1);
}

std::vector<std::uint32_t> pattern(std::uint32_t layer = 0) {
  std::vector<std::uint32_t> pixels(kWidth * kHeight);
  for (std::uint64_t y = 0; y < kHeight; ++y)
    for (std::uint64_t x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = pattern_pixel(x, y, layer);
  return pixels;
}

// Mask samples that differ at each position. They run from 10 to 10 + 15 + 140 = 165, so none can
// be mistaken for the 255 that a moved mask leaves behind.
std::vector<std::uint8_t> ramp() {
  std::vector<std::uint8_t> samples(kWidth * kHeight);
  for (std::uint64_t y = 0; y < kHeight; ++y)
    for (std::uint64_t x = 0; x < kWidth; ++x) samples[y * kWidth + x] = static_cast<std::uint8_t>(10 + x + 20 * y);
  return samples;
}

// A selection of 255 over [x0, x1) x [y0, y1).
engine::SharedSelectionWire box_selection(std::uint64_t x0, std::uint64_t y0, std::uint64_t x1, std::uint64_t y1) {
  // Starts from zeros, so an empty box such as (0, 0, 0, 0) still yields a selection, but one that
  // covers nothing. The refusal tests rely on that.
  std::vector<std::uint8_t> coverage(kWidth * kHeight, 0);
  for (std::uint64_t y = y0; y < y1; ++y)
    for (std::uint64_t x = x0; x < x1; ++x) coverage[y * kWidth + x] = 255;
  return engine::encode_selection_wire(kWidth, kHeight, std::move(coverage)).value();
}

// A 16 by 8 session whose first layer holds the pattern, so the expected pixel after a move can be
// computed from its coordinates.
struct MovementSession : TransformSession {
  MovementSession() : TransformSession(kWidth, kHeight) { document().layers.rasters[0].pixels = pattern(); }
  std::uint64_t undo_steps() { return document().history.undo.count; }
};

// Appends to an explicit array, so a list of one ID is an array too and not a bare number.
json::Value ids(std::initializer_list<std::uint64_t> list) {
  json::Value out = json::Value::array();
  for (const std::uint64_t id : list) out.push_back(id);
  return out;
}

TEST(MovementOffset, TruncatesTowardZeroAndSaturates) {
  MovementSession f;
  const double inf = std::numeric_limits<double>::infinity();
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  // Pairs of a given number and the offset read from it. Fractions are cut toward zero, so -2.9
  // gives -2 and -0.5 gives 0; values outside the 32-bit range stop at its ends, infinities
  // included, and NaN reads as 0.
  const std::vector<std::pair<double, std::int32_t>> cases = {
      {2.9, 2},           {-2.9, -2},  {0.5, 0},           {-0.5, 0},    {-0.0, 0},
      {2147483646.9, 2147483646},      {2147483647.0, max}, {3e9, max}, {1e300, max},
      {inf, max},         {-2147483648.0, min}, {-2147483648.9, min}, {-3e9, min}, {-inf, min},
      {std::nan(""), 0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    // The value goes in as dy with dx at 0, so a reader that mixed up the two would fail as well.
    auto offset = read_movement_offset(f.session, Operation::move_pixels, json::Value{{"dx", 0}, {"dy", value}});
    ASSERT_TRUE(offset.ok());
    EXPECT_EQ(*offset, (MovementOffset{0, expected}));
  }
  // A number written as a string is refused, not converted.
  EXPECT_EQ(read_movement_offset(f.session, Operation::move_pixels, json::Value{{"dx", "1"}, {"dy", 0}}).error().code,
            "invalid_arguments");
}

TEST(MovementOffset, NudgeStepsFromTheOptionsInForce) {
  MovementSession f;
  struct Case {
    const char* name;
    json::Value options;  // the session's "movement.options", or null
    json::Value args;
    MovementOffset expected;
  };
  // Without options a nudge is 1 pixel, or 10 when large. One step out of range discards the
  // options as a whole: with step 4097 and a valid large_step of 40, a large nudge up still gives
  // -10. A large that is not the boolean true counts as small.
  const std::vector<Case> cases = {
      {"large left", nullptr, {{"direction", "left"}, {"large", true}}, {-10, 0}},
      {"down", nullptr, {{"direction", "down"}}, {0, 1}},
      {"up", nullptr, {{"direction", "up"}, {"large", false}}, {0, -1}},
      {"large only as true", nullptr, {{"direction", "right"}, {"large", "yes"}}, {1, 0}},
      {"session steps", {{"step", 3}, {"large_step", 40}}, {{"direction", "right"}, {"large", true}}, {40, 0}},
      {"step 0 ignored", {{"step", 0}, {"large_step", 40}}, {{"direction", "left"}}, {-1, 0}},
      {"step 4097 ignored", {{"step", 4097}, {"large_step", 40}}, {{"direction", "up"}, {"large", true}}, {0, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The session is shared by the cases, so the options of the case before must go first.
    f.session.state_entries.erase("movement.options");
    if (!c.options.is_null()) f.session.state_entries["movement.options"] = c.options;
    auto offset = read_movement_offset(f.session, Operation::nudge, c.args);
    ASSERT_TRUE(offset.ok()) << offset.error().message;
    EXPECT_EQ(*offset, c.expected);
  }
}

TEST(MovementArguments, PlanningReadsTheTargetAndMaskId) {
  const std::string whole = "layer_ids requires a whole-layer target and cannot be combined with mask_id";
  const std::string ids_message = "Supply one to sixteen unique positive layer IDs";
  const std::string mask_message = "mask_id requires a positive stable raster-mask ID";
  const std::string auto_only = "mask_id cannot be combined with an explicit non-auto movement target";
  // An empty message means that the arguments are accepted. No session is passed, so this checks
  // form alone: mask 7 passes although no such mask exists, while 4294967296, one past the 32-bit
  // range, is refused.
  const std::vector<std::pair<json::Value, std::string>> cases = {
      {{{"layer_ids", ids({3, 3})}}, ids_message},
      {{{"layer_ids", ids({3})}, {"target", "selection"}}, whole},
      {{{"layer_ids", ids({3})}, {"mask_id", 2}}, whole},
      {{{"layer_ids", ids({3})}, {"target", "auto"}}, ""},
      {{{"layer_ids", ids({3})}, {"target", "layer"}}, ""},
      {{{"mask_id", 0}}, mask_message},
      {{{"mask_id", 1.5}}, mask_message},
      {{{"mask_id", 4294967296.0}}, mask_message},
      {{{"mask_id", 7}, {"target", "auto"}}, ""},
      {{{"mask_id", 7}, {"target", "layer"}}, auto_only},
      {{{"dx", 1}, {"dy", 1}, {"target", "selection"}}, ""},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args.dump());
    // Both directions matter: a bad combination that is accepted fails the case just as a good one
    // that is refused does.
    const Status read = read_movement_target_arguments(args);
    EXPECT_EQ(read.ok(), message.empty());
    if (!read.ok()) {
      EXPECT_EQ(read.error(), (ActionError{"invalid_arguments", message}));
    }
  }
}

TEST(MovementTarget, AutoFollowsTheSelection) {
  MovementSession f;
  using Kind = engine::ResolvedPaintTarget::Kind;
  // No target is given at all, which must act like "auto": the selection is moved if there is one,
  // otherwise the layer.
  const json::Value automatic = json::Value::object();
  EXPECT_EQ(resolve_movement_paint_target(f.session, automatic).value().kind, Kind::layer_pixels);
  f.document().selection.current = box_selection(1, 1, 4, 4);
  EXPECT_EQ(resolve_movement_paint_target(f.session, automatic).value().kind, Kind::layer_selection);
  f.document().selection.current.reset();
  EXPECT_EQ(resolve_movement_paint_target(f.session, automatic).value().kind, Kind::layer_pixels);
  // A target that is named is kept as it is, even though the selection has just been removed.
  EXPECT_EQ(resolve_movement_paint_target(f.session, json::Value{{"target", "selection_mask"}}).value().kind,
            Kind::selection_mask);
}

TEST(MovementRoads, NudgeRightLeavesATransparentColumn) {
  MovementSession f;
  // Digests taken before the move, so that the undo can be shown to restore each plane exactly and
  // not just the pixels looked at below.
  const auto before = plane_digests(f.document());
  ASSERT_TRUE(f.run("canvas.nudge", json::Value{{"direction", "right"}}).ok());
  for (std::uint64_t y = 0; y < kHeight; ++y) {
    // Nothing comes in from outside the canvas: the first column has no source and becomes 0,
    // while a pixel at x holds what was at x - 1.
    EXPECT_EQ(pixel_at(f.document(), 0, 0, y), 0u) << y;
    for (std::uint64_t x = 1; x < kWidth; ++x) ASSERT_EQ(pixel_at(f.document(), 0, x, y), pattern_pixel(x - 1, y));
  }
  EXPECT_EQ(f.undo_steps(), 1u);
  ASSERT_TRUE(f.run("history.undo").ok());
  EXPECT_EQ(plane_digests(f.document()), before);
}

// Moved planes may be planes the history let go of, still holding old
// pixels: what the move uncovers is transparent on the plain road and on
// the listed layers' road alike.
TEST(MovementRoads, KeptPlanesShowNothingOfTheirOldPixels) {
  constexpr std::uint64_t kSide = 256;  // large enough for its planes to be kept
  // The same move runs on both roads, as each may take its planes from the spare ones in its own
  // way.
  for (const bool listed : {false, true}) {
    TransformSession f(kSide, kSide);
    std::vector<std::uint32_t> pixels(kSide * kSide);
    for (std::uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    f.document().layers.rasters[0].pixels = pixels;
    // Empties the store first, so the planes a move can pick up are the four kept on the next
    // line.
    engine::release_spare_planes();
    // Filled with opaque white, a value found nowhere in the layer, so a pixel that the move
    // forgets to clear stands out.
    for (int k = 0; k < 4; ++k) engine::keep_spare_plane(std::vector<std::uint32_t>(kSide * kSide, 0xFFFFFFFFu));
    json::Value args{{"dx", 5}, {"dy", -3}};
    if (listed) args["layer_ids"] = json::Value::array({1});
    ASSERT_TRUE(f.run("canvas.move", args).ok()) << listed;
    const auto& moved = f.document().layers.rasters[0].pixels;
    for (std::uint64_t y = 0; y < kSide; ++y)
      for (std::uint64_t x = 0; x < kSide; ++x) {
        // Moving 5 right and 3 up uncovers the five left columns and the three bottom rows, y 253
        // to 255. Elsewhere the source is (x - 5, y + 3): the pixel at (5, 0) comes from (0, 3),
        // index 768, and is 0xFF000300.
        const bool uncovered = x < 5 || y >= kSide - 3;
        ASSERT_EQ(moved[y * kSide + x], uncovered ? 0u : pixels[(y + 3) * kSide + x - 5]) << listed << " " << x << "," << y;
      }
  }
  // The store outlives the session, so the white planes are let go before other tests run.
  engine::release_spare_planes();
}

TEST(MovementRoads, SelectedPixelsMoveWithTheSelection) {
  MovementSession f;
  f.document().selection.current = box_selection(2, 2, 6, 6);
  // The box is 4 wide and moves by 4, so the hole at x 2 to 5 and the landing place at x 6 to 9
  // meet without overlapping.
  ASSERT_TRUE(f.run("canvas.move", json::Value{{"dx", 4}, {"dy", 0}, {"target", "selection"}}).ok());
  for (std::uint64_t y = 0; y < kHeight; ++y) {
    for (std::uint64_t x = 0; x < kWidth; ++x) {
      const bool inside = y >= 2 && y < 6;
      // Starts from the unmoved pixel; the hole and the landing place then override it inside rows
      // 2 to 5. The pixels that stood at the landing place are replaced, and the rest of the layer
      // must stay.
      std::uint32_t expected = pattern_pixel(x, y);
      if (inside && x >= 2 && x < 6) expected = 0;
      if (inside && x >= 6 && x < 10) expected = pattern_pixel(x - 4, y);
      ASSERT_EQ(pixel_at(f.document(), 0, x, y), expected) << x << ", " << y;
    }
  }
  // The selection travels with its pixels: in row 3, x 6 is now covered and x 2, its old edge, is
  // not.
  const auto& moved = f.document().selection.current->coverage;
  EXPECT_EQ(moved[3 * kWidth + 6], 255);
  EXPECT_EQ(moved[3 * kWidth + 2], 0);
}

// A document with a second layer (id 2) owning a linked mask of ramp samples.
std::uint64_t masked(MovementSession& f) {
  // The new layer's pixels carry 2 in their layer byte, which tells them from those of the first
  // layer. The ID returned below is the mask's, not the layer's.
  const std::uint64_t layer = f.add_layer(pattern(2));
  return f.add_mask(layer, ramp());
}

TEST(MovementRoads, ZeroOffsetsRecordNothingOnEveryRoad) {
  struct Case {
    const char* name;
    bool masks;
    json::Value args;
  };
  // The masks flag decides the road: with it the document has a raster mask and moves go by owner,
  // without it a move takes the plain road unless layers are listed.
  const std::vector<Case> cases = {
      {"plain", false, {{"dx", 0}, {"dy", 0}}},
      {"plain selection", false, {{"dx", 0}, {"dy", 0}, {"target", "selection"}}},
      {"listed layers", false, {{"dx", 0}, {"dy", 0}, {"layer_ids", ids({1})}}},
      {"owner layer", true, {{"dx", 0}, {"dy", 0}, {"target", "layer"}}},
      {"listed owners", true, {{"dx", 0}, {"dy", 0}, {"layer_ids", ids({1, 2})}}},
      {"mask alone", true, {{"dx", 0}, {"dy", 0}, {"mask_id", 1}}},
      {"selection outline", true, {{"dx", 0}, {"dy", 0}, {"target", "selection_mask"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovementSession f;
    if (c.masks) masked(f);
    // Set in each case, so that the targets that need a selection are not refused for the lack of
    // one.
    f.document().selection.current = box_selection(1, 1, 3, 3);
    const auto before = plane_digests(f.document());
    const auto answer = f.run("canvas.move", c.args);
    ASSERT_TRUE(answer.ok()) << error_of(answer).message;
    // A move by nothing still succeeds and answers with the document's layers; it just leaves no
    // undo step.
    EXPECT_TRUE(answer.value()["result"].contains("layers"));
    EXPECT_EQ(f.undo_steps(), 0u);
    EXPECT_EQ(plane_digests(f.document()), before);
  }
}

TEST(MovementRoads, AMaskMovesAloneAndRevealsWhatItUncovers) {
  MovementSession f;
  const std::uint64_t mask = masked(f);
  const auto before = plane_digests(f.document());
  ASSERT_TRUE(f.run("canvas.move", json::Value{{"mask_id", mask}, {"dx", 5}, {"dy", 0}}).ok());
  const std::vector<std::uint8_t> samples = ramp();
  // The uncovered five columns become 255, which reveals the layer, where uncovered layer pixels
  // would become 0. From x = 5 on, the sample is the one that was 5 to the left.
  for (std::uint64_t y = 0; y < kHeight; ++y)
    for (std::uint64_t x = 0; x < kWidth; ++x)
      ASSERT_EQ(mask_at(f.document(), 0, x, y), x < 5 ? 255 : samples[y * kWidth + x - 5]) << x << ", " << y;
  // The layers' own pixels stay put, although the mask is linked to one of them and would move
  // along with its layer.
  EXPECT_EQ(plane_digests(f.document())[0], before[0]);
  EXPECT_EQ(plane_digests(f.document())[1], before[1]);
  ASSERT_TRUE(f.run("history.undo").ok());
  EXPECT_EQ(plane_digests(f.document()), before);
}

TEST(MovementRoads, ListedLayersMoveWithTheirLinkedMasksAsOneStep) {
  MovementSession f;
  masked(f);
  // A transparent third layer: moving it changes nothing.
  f.add_layer(std::vector<std::uint32_t>(kWidth * kHeight, 0));
  const auto before = plane_digests(f.document());
  ASSERT_TRUE(f.run("canvas.move", json::Value{{"layer_ids", ids({1, 2, 3})}, {"dx", 3}, {"dy", 1}}).ok());
  // Three layers and a mask are moved, yet one undo must take it all back.
  EXPECT_EQ(f.undo_steps(), 1u);
  const std::vector<std::uint8_t> samples = ramp();
  for (std::uint64_t y = 0; y < kHeight; ++y) {
    for (std::uint64_t x = 0; x < kWidth; ++x) {
      // Pixels at x below 3 or in row 0 have no source. They become 0 in both layers but 255 in
      // the mask, so the uncovered part of the mask hides nothing.
      const bool covered = x >= 3 && y >= 1;
      ASSERT_EQ(pixel_at(f.document(), 0, x, y), covered ? pattern_pixel(x - 3, y - 1) : 0u);
      ASSERT_EQ(pixel_at(f.document(), 1, x, y), covered ? pattern_pixel(x - 3, y - 1, 2) : 0u);
      ASSERT_EQ(mask_at(f.document(), 0, x, y), covered ? samples[(y - 1) * kWidth + x - 3] : 255);
    }
  }
  // Kept so that the redo can be compared with the move's own result.
  const auto after = plane_digests(f.document());
  ASSERT_TRUE(f.run("history.undo").ok());
  EXPECT_EQ(plane_digests(f.document()), before);
  ASSERT_TRUE(f.run("history.redo").ok());
  EXPECT_EQ(plane_digests(f.document()), after);
}

TEST(MovementRoads, TheOutlineMovesAloneOnAMaskedDocument) {
  MovementSession f;
  masked(f);
  f.document().selection.current = box_selection(1, 1, 3, 3);
  const auto before = plane_digests(f.document());
  ASSERT_TRUE(f.run("canvas.move", json::Value{{"target", "selection_mask"}, {"dx", 2}, {"dy", 1}}).ok());
  // The box from (1, 1) to (3, 3) moved by (2, 1) is the box from (3, 2) to (5, 4).
  EXPECT_EQ(f.document().selection.current->coverage, box_selection(3, 2, 5, 4)->coverage);
  // These digests do not take in the selection, so they stay equal although the outline has moved.
  // The outline is therefore compared by its coverage, here and after the undo.
  EXPECT_EQ(plane_digests(f.document()), before);
  ASSERT_TRUE(f.run("history.undo").ok());
  EXPECT_EQ(f.document().selection.current->coverage, box_selection(1, 1, 3, 3)->coverage);
}

TEST(MovementRoads, Refusals) {
  struct Case {
    const char* name;
    // Brings a fresh session into the state that must be refused; it runs before the digests are
    // taken, so its own changes do not count as the move's.
    std::function<void(MovementSession&)> setup;
    json::Value args;
    ActionError expected;
  };
  // Layer IDs count from 1 and the rasters and records from 0, so layer 2 is found at index 1.
  // Each case breaks one condition and names the exact code and message, which shows that the
  // intended check refused it and not an earlier one.
  const std::vector<Case> cases = {
      {"a hidden listed layer",
       [](MovementSession& f) { f.document().layers.rasters[f.add_layer(pattern(2)) - 1].visible = 0; },
       {{"layer_ids", ids({1, 2})}, {"dx", 3}, {"dy", 3}},
       {"movement", failed_first("Make the raster owner visible before moving it")}},
      {"selected pixels of a masked document",
       [](MovementSession& f) {
         masked(f);
         f.document().selection.current = box_selection(1, 1, 3, 3);
       },
       {{"target", "selection"}, {"dx", 1}, {"dy", 0}},
       {"mask_editing_pending",
        failed_first("This operation requires mask-aware editing support; the document and raster masks are "
                     "unchanged")}},
      {"a selection of zeros",
       [](MovementSession& f) { f.document().selection.current = box_selection(0, 0, 0, 0); },
       {{"target", "selection"}, {"dx", 1}, {"dy", 0}},
       {"movement", failed_first("Selection movement requires a nonempty active selection")}},
      {"a pixel-locked layer", [](MovementSession& f) { f.document().layers.records[0].pixel_locked = true; },
       {{"dx", 1}, {"dy", 0}}, {"pixel_locked", failed_first("Unlock layer pixels before editing them")}},
      {"a position-locked owner",
       [](MovementSession& f) {
         // The lock is put on the first layer, which is the active one: masked adds a second layer
         // but the move, given no target, still takes the first.
         masked(f);
         f.document().layers.records[0].position_locked = true;
       },
       {{"dx", 1}, {"dy", 0}},
       {"position_locked", failed_first("Unlock layer position before transforming its pixels")}},
      {"the mask of a position-locked layer",
       [](MovementSession& f) {
         // Here the lock is on the second layer, the mask's owner. The mask is linked to it, so
         // moving the mask alone must respect the owner's position lock.
         masked(f);
         f.document().layers.records[1].position_locked = true;
       },
       {{"mask_id", 1}, {"dx", 1}, {"dy", 0}},
       {"position_locked", failed_first("Unlock layer position before moving its raster mask")}},
      {"an unknown mask", [](MovementSession&) {}, {{"mask_id", 99}, {"dx", 1}, {"dy", 0}},
       {"raster_mask", failed_first("Raster mask does not exist")}},
      {"listed layers and a mask", [](MovementSession&) {}, {{"layer_ids", ids({1})}, {"mask_id", 1}, {"dx", 1},
                                                             {"dy", 0}},
       {"invalid_arguments", "layer_ids requires a whole-layer target and cannot be combined with mask_id"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovementSession f;
    c.setup(f);
    const auto before = plane_digests(f.document());
    EXPECT_EQ(error_of(f.run("canvas.move", c.args)), c.expected);
    // A refusal leaves the pixels and the undo history alone.
    EXPECT_EQ(plane_digests(f.document()), before);
    EXPECT_EQ(f.undo_steps(), 0u);
  }
  // A lone mask moves whatever its layer's pixel lock.
  MovementSession f;
  // The pixel lock guards the layer's own pixels, which a mask moving alone does not touch. Only
  // the position lock, tested above, holds a mask in place.
  masked(f);
  f.document().layers.records[1].pixel_locked = true;
  EXPECT_TRUE(f.run("canvas.move", json::Value{{"mask_id", 1}, {"dx", 1}, {"dy", 0}}).ok());
}

TEST(MovementRoads, MovesOfOwnersWaitForTheContact) {
  MovementSession f;
  masked(f);
  // Leaves a contact open across both refusals; the matching "up" comes at the end.
  ASSERT_TRUE(f.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  EXPECT_EQ(error_of(f.run("canvas.move", json::Value{{"layer_ids", ids({1})}, {"dx", 1}, {"dy", 0}})),
            (ActionError{"stroke_active", "Finish the current contact before moving multiple layers"}));
  // A nudge lists no layers, but the document has a mask, so it too goes by owner and is refused
  // with that road's message.
  EXPECT_EQ(error_of(f.run("canvas.nudge", json::Value{{"direction", "left"}})),
            (ActionError{"stroke_active", "Finish the current contact before moving raster layers or masks"}));
  // The refused moves must not end the user's stroke, which can then be finished normally.
  EXPECT_TRUE(f.session.contact.active());
  ASSERT_TRUE(f.run("canvas.pointer", json::Value{{"phase", "up"}, {"x", 2}, {"y", 2}}).ok());
}

TEST(MovementRoads, ThePlainRoadEndsTheContactOnlyOnceItsChecksPass) {
  MovementSession f;
  ASSERT_TRUE(f.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  // Hidden while the contact is open, so the nudge fails its visibility check at a moment when
  // ending the contact too early would show.
  f.document().layers.rasters[0].visible = 0;
  const auto before = plane_digests(f.document());
  EXPECT_EQ(error_of(f.run("canvas.nudge", json::Value{{"direction", "right"}})),
            (ActionError{"movement", failed_first("Make the active layer visible before moving pixels")}));
  EXPECT_TRUE(f.session.contact.active());
  EXPECT_EQ(plane_digests(f.document()), before);
  f.document().layers.rasters[0].visible = 1;
  ASSERT_TRUE(f.run("canvas.nudge", json::Value{{"direction", "right"}}).ok());
  // The same nudge now passes its checks and ends the contact itself, without an "up" from the
  // pointer.
  EXPECT_TRUE(f.session.contact.idle());
  // Both pixels lie away from the contact at (2, 2), so what the stroke may have painted does not
  // disturb the comparison.
  EXPECT_EQ(pixel_at(f.document(), 0, 0, 3), 0u);
  EXPECT_EQ(pixel_at(f.document(), 0, 15, 7), pattern_pixel(14, 7));
}

TEST(MovementRoads, AMacroWithABadLaterStepMovesNothing) {
  MovementSession f;
  // The nudge is valid by itself; the second step is not, since aligning to targets needs two
  // rasters and gets one. The bad step has to be found before the first one runs.
  f.registry.add_macro("test.nudge_then_arrange",
                       {Action{"canvas.nudge", json::Value{{"direction", "right"}}, {}},
                        Action{"layer.arrange", json::Value{{"layer_ids", ids({1})}, {"mode", "left"}}, {}}});
  const auto before = plane_digests(f.document());
  EXPECT_EQ(error_of(f.run("test.nudge_then_arrange")),
            (ActionError{"invalid_arguments",
                         "Aligning to targets requires at least two rasters; canvas alignment accepts one"}));
  // Had the steps been checked one at a time, the layer would already have moved by a pixel here.
  EXPECT_EQ(plane_digests(f.document()), before);
}

TEST(MovementJournal, DescriptionsOfEachRoad) {
  MovementSession f;
  f.add_layer(pattern(2));
  const std::uint64_t third = f.add_layer(pattern(3));
  // The mask belongs to the third layer, so the cases can tell a layer with a linked mask from
  // layers 1 and 2, which have none.
  const std::uint64_t mask = f.add_mask(third, ramp());
  struct Case {
    const char* name;
    Operation operation;
    json::Value args;
    json::Value expected;
  };
  // The description is made from arguments that may be bad, so it must not fail: a list with a
  // repeated ID is written as empty arrays and a mask that is not there as "unresolved". The
  // offset is written in each case, with a nudge already turned into dx and dy.
  const std::vector<Case> cases = {
      {"listed layers", Operation::move_pixels, {{"layer_ids", ids({2, third})}, {"dx", 1}, {"dy", 0}},
       {{"target", "layers"}, {"layer_ids", ids({2, third})}, {"linked_mask_ids", ids({mask})}, {"dx", 1}, {"dy", 0}}},
      {"unreadable list", Operation::move_pixels, {{"layer_ids", ids({2, 2})}, {"dx", 1}, {"dy", 0}},
       {{"target", "layers"}, {"layer_ids", json::Value::array()}, {"linked_mask_ids", json::Value::array()},
        {"dx", 1}, {"dy", 0}}},
      {"the active layer", Operation::nudge, {{"direction", "up"}},
       {{"target", "layer"}, {"layer_id", 1}, {"linked_mask_id", nullptr}, {"dx", 0}, {"dy", -1}}},
      {"a mask", Operation::move_pixels, {{"mask_id", mask}, {"dx", -2}, {"dy", 5}},
       {{"target", "raster_mask"}, {"mask_id", mask}, {"owner_layer_id", third}, {"dx", -2}, {"dy", 5}}},
      {"an unknown mask", Operation::move_pixels, {{"mask_id", 40}, {"dx", 1}, {"dy", 1}},
       {{"target", "unresolved"}, {"dx", 1}, {"dy", 1}}},
      {"the outline", Operation::move_pixels, {{"target", "selection_mask"}, {"dx", 1}, {"dy", 1}},
       {{"target", "selection_mask"}, {"dx", 1}, {"dy", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe_movement_for_journal(f.session, c.operation, c.args), c.expected);
  }
  // Without masks the plain road names its resolved target.
  MovementSession plain;
  // No target is given below, so the selection set here is what makes the description say
  // "selection".
  plain.document().selection.current = box_selection(1, 1, 3, 3);
  EXPECT_EQ(describe_movement_for_journal(plain.session, Operation::move_pixels, json::Value{{"dx", 2}, {"dy", 0}}),
            (json::Value{{"target", "selection"}, {"dx", 2}, {"dy", 0}}));
  // The active layer's linked mask is named with it.
  f.document().layers.active = 2;
  // active is an index, so 2 means the third layer, and a nudge down is written as dy 1. The same
  // road gave a null linked_mask_id for the first layer above.
  EXPECT_EQ(describe_movement_for_journal(f.session, Operation::nudge, json::Value{{"direction", "down"}}),
            (json::Value{{"target", "layer"}, {"layer_id", third}, {"linked_mask_id", mask}, {"dx", 0}, {"dy", 1}}));
}

}  // namespace
}  // namespace tavelu::application
