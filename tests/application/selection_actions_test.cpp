// The selection actions through the executor with the painting library's
// kernels: their refusals, the selection pair and its history (deselect,
// reselect, undo), sampling defaults, and the edge actions against the
// kernels' SciPy reference.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "application/selection/selection_arguments.h"
#include "engine/history/history.h"
#include "engine/selection/selection_wire.h"
#include "reference_script.h"
#include "workbench_fixture.h"

namespace tavelu::application {
namespace {

using testing::WorkbenchFixture;

// The two sides differ, so swapped axes show: x = 48 is on the canvas, y = 48 is not. A coverage
// plane has one byte per pixel, 64 x 48 = 3072.
constexpr std::uint64_t kWidth = 64, kHeight = 48;

// Two digits make one byte, so "80ff" becomes 0x80, 0xFF. An odd last digit is ignored, and
// std::stoul throws on a pair that does not start with a number.
std::vector<std::uint8_t> from_hex(const std::string& hex) {
  std::vector<std::uint8_t> out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

// Writes the selection straight into the document, with no history step and no change to the
// previous selection. A failed ASSERT here leaves just this helper, and the calling test goes on.
void set_current_selection(PaintingSession& session, std::vector<std::uint8_t> coverage) {
  auto wire = engine::encode_selection_wire(session.document.width, session.document.height, std::move(coverage));
  ASSERT_TRUE(wire.ok());
  session.document.selection.current = *wire;
}

// No selection reads as a default-built coverage, so callers need no null check. Otherwise the
// reference points into the session: do not hold it across an action that replaces the selection.
const engine::SelectionCoverage& current_coverage(const PaintingSession& session) {
  static const engine::SelectionCoverage none;
  return session.document.selection.current ? session.document.selection.current->coverage : none;
}

// Paints an opaque square of 0xFFRRGGBB into the active layer.
void paint_square(PaintingSession& session, std::uint32_t color, std::uint64_t x0, std::uint64_t y0,
                  std::uint64_t side) {
  // Pixels lie row by row, so pixel (9, 1) is at 1 * 64 + 9 = 73. The square must fit the canvas,
  // since nothing is clipped: past the right edge it would run on into the next row.
  auto& pixels = session.document.layers.rasters[session.document.layers.active].pixels;
  for (std::uint64_t y = y0; y < y0 + side; ++y)
    for (std::uint64_t x = x0; x < x0 + side; ++x) pixels[y * session.document.width + x] = color;
}

// A refusal has to leave the session as it was, so the loop compares the selection pair and the
// undo count with their values from before the action. Each case gets its own session.
TEST(SelectionActions, RefusalsNameTheirCause) {
  struct Case {
    const char* name;
    const char* action;
    json::Value args;
    std::function<void(PaintingSession&)> setup;
    const char* code;
    const char* message;
  };
  const auto nothing = [](PaintingSession&) {};
  // The top 24 of the 48 rows are selected. Reselect is then refused for lack of a previous
  // selection, though a current one is present.
  const auto half_selected = [](PaintingSession& session) {
    std::vector<std::uint8_t> coverage(kWidth * kHeight, 0);
    std::fill_n(coverage.begin(), coverage.size() / 2, std::uint8_t{255});
    set_current_selection(session, coverage);
  };
  // A present selection of zeros is not the same as none, yet similar refuses it with the message
  // that grow gives when there is no selection.
  const auto empty_selection = [](PaintingSession& session) {
    set_current_selection(session, std::vector<std::uint8_t>(kWidth * kHeight, 0));
  };
  // Where a case could fail twice, it pins which check comes first: the 0 x 0 ellipse reports its
  // width. The seeds (64, 0) and (0, 48) are the first positions past the right and bottom edges.
  const std::vector<Case> cases = {
      {"zero height", "selection.shape", {{"kind", "rectangle"}, {"width", 10}, {"height", 0}}, nothing,
       "invalid_arguments", "Selection height must be positive"},
      {"width before height", "selection.shape", {{"kind", "ellipse"}, {"width", 0}, {"height", 0}}, nothing,
       "invalid_arguments", "Selection width must be positive"},
      {"polygon without points", "selection.shape", {{"kind", "polygon"}}, nothing, "invalid_arguments",
       "Polygon selection requires coordinate pairs"},
      {"seed at the canvas width", "selection.wand", {{"x", kWidth}, {"y", 0}}, nothing, "invalid_arguments",
       "Color selection seed is outside the canvas"},
      {"seed below the canvas", "selection.wand", {{"x", 0}, {"y", kHeight}}, nothing, "invalid_arguments",
       "Color selection seed is outside the canvas"},
      {"merged and a reference", "selection.wand", {{"x", 1}, {"y", 1}, {"sample_layer_id", 1}, {"sample_merged", true}},
       nothing, "invalid_arguments", "Choose either Sample Merged or a line art layer."},
      {"missing reference", "selection.wand", {{"x", 1}, {"y", 1}, {"sample_layer_id", 9}}, nothing,
       "reference_missing", "The line art layer no longer exists. Choose another reference."},
      {"expand without a selection", "selection.expand", {{"radius", 4}}, nothing, "selection_empty",
       "An active selection is required"},
      {"grow without a selection", "selection.grow", json::Value::object(), nothing, "selection_empty",
       "Grow and Similar require a nonempty selection"},
      {"similar on an empty selection", "selection.similar", json::Value::object(), empty_selection,
       "selection_empty", "Grow and Similar require a nonempty selection"},
      {"reselect without a previous one", "selection.reselect", json::Value::object(), half_selected,
       "selection_empty", "No previous selection to restore"},
      {"a layer twice", "selection.layer_alpha", {{"layer_ids", {1, 1}}}, nothing, "invalid_arguments",
       "Choose one or more distinct raster layers."},
      {"an unknown layer first", "selection.layer_alpha", {{"layer_ids", {99, 1}}}, nothing, "invalid_layer",
       "Layer ID does not exist"},
      {"a blank layer", "selection.layer_alpha", json::Value::object(), nothing, "selection_empty",
       "No painted pixels would remain selected."},
      {"an open history group", "selection.layer_alpha", json::Value::object(),
       [](PaintingSession& session) { ASSERT_TRUE(engine::open_layer_history_group(session.document).ok()); },
       "stroke_active", "Lift the pen before selecting painted pixels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbenchFixture f(headless_client, kWidth, kHeight);
    c.setup(f.session);
    // Taken after the setup, so what the setup put in place does not count as a change made by the
    // action.
    const engine::SelectionState before = f.session.document.selection;
    const std::uint64_t history = f.session.document.history.undo.count;
    const ActionError error = f.refusal(c.action, c.args);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(f.session.document.selection, before);
    EXPECT_EQ(f.session.document.history.undo.count, history);
  }
}

// Drops the value and keeps the error, so that readers with different result types fit the one
// Status function type in the table below.
template <typename T>
Status status_of(Result<T> read) {
  if (read.ok()) return {};
  return fail(std::move(read).error());
}

// Values past the 32-bit range are refused, not cut down to a small one
// (4294967300 would otherwise read as 4).
TEST(SelectionArguments, NumbersOutOfRangeAreRefusedWhole) {
  constexpr const char* radius = "Selection radius must be an integer from 1 to 256";
  constexpr const char* tolerance = "Selection tolerance must be an integer from 0 to 255";
  constexpr const char* seed = "Color selection seed is outside the canvas";
  struct Case {
    const char* name;
    std::function<Status()> read;
    const char* message;  // none: read
  };
  // The arguments are copied into the returned function, because the read happens later, in the
  // loop, when the temporaries built for the table are gone.
  const auto edge = [](json::Value args) {
    return [args] { return status_of(read_edge_request(Operation::expand_selection, args)); };
  };
  const auto tolerance_of = [](json::Value args) { return [args] { return status_of(read_tolerance_argument(args)); }; };
  const auto seed_of = [](json::Value args) { return [args] { return status_of(read_seed_argument(args)); }; };
  // The low 32 bits of the huge numbers would pass if they were cut: 2^32 would become tolerance
  // 0, and 2^32 + 1 would become seed 1. The seed reader is given no canvas, so its own upper
  // limit is 4095; the check against the real canvas size belongs to the action.
  const std::vector<Case> cases = {
      {"radius 1", edge({{"radius", 1}}), nullptr},
      {"radius 256", edge({{"radius", 256}}), nullptr},
      {"radius 0", edge({{"radius", 0}}), radius},
      {"radius 257", edge({{"radius", 257}}), radius},
      {"radius 2^32 + 4", edge({{"radius", 4294967300LL}}), radius},
      {"radius 2.5", edge({{"radius", 2.5}}), radius},
      {"no radius", edge(json::Value::object()), radius},
      {"tolerance 0", tolerance_of({{"tolerance", 0}}), nullptr},
      {"tolerance 255", tolerance_of({{"tolerance", 255}}), nullptr},
      {"tolerance -1", tolerance_of({{"tolerance", -1}}), tolerance},
      {"tolerance 256", tolerance_of({{"tolerance", 256}}), tolerance},
      {"tolerance 2^32", tolerance_of({{"tolerance", 4294967296LL}}), tolerance},
      {"tolerance 1.5", tolerance_of({{"tolerance", 1.5}}), tolerance},
      {"seed 4095", seed_of({{"x", 4095}, {"y", 0}}), nullptr},
      {"seed 4096", seed_of({{"x", 4096}, {"y", 0}}), seed},
      {"seed -1", seed_of({{"x", 0}, {"y", -1}}), seed},
      {"seed 2^32 + 1", seed_of({{"x", 4294967297LL}, {"y", 0}}), seed},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Status read = test.read();
    if (test.message == nullptr) {
      EXPECT_TRUE(read.ok()) << read.error().message;
      continue;
    }
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, "invalid_arguments");
    EXPECT_EQ(read.error().message, test.message);
  }
}

TEST(SelectionActions, ShapesCombineWithTheCurrentCoverage) {
  WorkbenchFixture f(headless_client, kWidth, kHeight);
  // The right edge at 32.5 lies exactly on the centre of column 32. The comparison there is
  // strict, and 32.5 < 32.5 is false, so column 32 stays out while column 31, at 31.5, is in.
  const json::Value left{{"kind", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 32.5}, {"height", 48}};
  f.ok("selection.shape", left);
  // Inside when x <= column + 0.5 < x + width: columns 0 to 31.
  std::vector<std::uint8_t> expected(kWidth * kHeight, 0);
  for (std::uint64_t y = 0; y < kHeight; ++y)
    for (std::uint64_t x = 0; x < 32; ++x) expected[y * kWidth + x] = 255;
  EXPECT_EQ(current_coverage(f.session), expected);

  // Subtracting everything leaves a present selection with nothing in it.
  f.ok("selection.shape", {{"kind", "rectangle"}, {"mode", "subtract"}, {"width", 64}, {"height", 48}});
  // The pointer tells an empty selection from none: subtracting keeps a current selection made of
  // zeros, where deselect leaves null. Grow refuses it even so.
  ASSERT_NE(f.session.document.selection.current, nullptr);
  EXPECT_EQ(current_coverage(f.session), std::vector<std::uint8_t>(kWidth * kHeight, 0));
  EXPECT_EQ(f.refusal("selection.grow").message, "Grow and Similar require a nonempty selection");

  f.ok("selection.all");
  EXPECT_EQ(current_coverage(f.session), std::vector<std::uint8_t>(kWidth * kHeight, 255));
  f.ok("selection.shape", left);
  f.ok("selection.invert");
  for (std::uint8_t& v : expected) v = static_cast<std::uint8_t>(255 - v);
  EXPECT_EQ(current_coverage(f.session), expected);
}

TEST(SelectionActions, DeselectReselectAndUndo) {
  WorkbenchFixture f(headless_client, kWidth, kHeight);
  EXPECT_EQ(f.ok("selection.read"), (json::Value{{"current", nullptr}, {"previous", nullptr}}));
  const json::Value state = f.ok("selection.all");
  EXPECT_EQ(state["selection"], (json::Value{{"active", true}, {"can_reselect", false}}));
  const json::Value all = f.ok("selection.read")["current"];
  EXPECT_EQ(all["width"], kWidth);
  EXPECT_EQ(all["height"], kHeight);
  const std::uint64_t history = f.session.document.history.undo.count;
  const std::uint64_t revision = f.session.revision;

  // Planted so that the check after deselect has something to find gone: the action removes this
  // entry along with the current selection.
  f.session.state_entries["selection.display"] = "hidden";
  EXPECT_EQ(f.ok("selection.deselect")["selection"], (json::Value{{"active", false}, {"can_reselect", true}}));
  EXPECT_FALSE(f.session.state_entries.contains("selection.display"));
  // Deselecting with nothing selected adds no history step and does not overwrite the previous
  // selection with nothing, so reselect still has one to restore.
  f.ok("selection.deselect");
  EXPECT_EQ(f.session.document.history.undo.count, history + 1);
  EXPECT_EQ(f.ok("selection.read"), (json::Value{{"current", nullptr}, {"previous", all}}));

  // With no current selection, reselect brings back the previous one and also keeps it as
  // previous, so both sides of the pair are equal afterwards.
  f.ok("selection.reselect");
  EXPECT_EQ(f.ok("selection.read"), (json::Value{{"current", all}, {"previous", all}}));
  EXPECT_EQ(f.session.document.history.undo.count, history + 2);

  // With both present, reselect swaps them.
  f.ok("selection.shape", {{"kind", "ellipse"}, {"width", 20}, {"height", 10}});
  const json::Value ellipse = f.ok("selection.read")["current"];
  f.ok("selection.reselect");
  EXPECT_EQ(f.ok("selection.read"), (json::Value{{"current", all}, {"previous", ellipse}}));

  // One undo puts back both halves of the pair, not just the current selection, and redo swaps
  // them again.
  f.ok("history.undo");
  EXPECT_EQ(f.ok("selection.read"), (json::Value{{"current", ellipse}, {"previous", all}}));
  f.ok("history.redo");
  EXPECT_EQ(f.ok("selection.read"), (json::Value{{"current", all}, {"previous", ellipse}}));
  EXPECT_GT(f.session.revision, revision);
}

TEST(SelectionActions, PaintedPixelsOfSeveralLayers) {
  WorkbenchFixture f(headless_client, kWidth, kHeight);
  // The top byte of the colour is the alpha, 0x80. Coverage takes that value as it is, so a
  // half-transparent square is half selected and not raised to 255.
  paint_square(f.session, 0x80FF0000u, 2, 2, 4);
  const json::Value reply = f.ok("selection.layer_alpha", {{"layer_ids", {1}}, {"mode", "add"}});
  EXPECT_EQ(reply["layer_ids"], json::Value::array({1}));
  EXPECT_EQ(reply["mode"], "add");
  EXPECT_EQ(reply["revision"], f.session.revision);
  std::vector<std::uint8_t> expected(kWidth * kHeight, 0);
  for (std::uint64_t y = 2; y < 6; ++y)
    for (std::uint64_t x = 2; x < 6; ++x) expected[y * kWidth + x] = 0x80;
  EXPECT_EQ(current_coverage(f.session), expected);
  EXPECT_EQ(f.ok("selection.layer_alpha")["mode"], "replace");
}

TEST(SelectionActions, ColourSamplingFollowsTheSettingsNotTheOverride) {
  struct Case {
    const char* name;
    json::Value args;
    bool neighbour_selected;  // a square 20 levels away in red
  };
  // The two squares have red 100 (0x64) and 120 (0x78). Tolerance 0 keeps the neighbour out and 20
  // takes it in, so the limit is inclusive. With no argument the settings' 32 applies, which takes
  // it in too.
  const std::vector<Case> cases = {
      {"settings tolerance 32", {{"x", 0}, {"y", 0}}, true},
      {"explicit tolerance 0", {{"x", 0}, {"y", 0}, {"tolerance", 0}}, false},
      {"explicit tolerance 20", {{"x", 0}, {"y", 0}, {"tolerance", 20}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbenchFixture f(headless_client, kWidth, kHeight);
    paint_square(f.session, 0xFF646464u, 0, 0, 8);
    paint_square(f.session, 0xFF786464u, 8, 0, 8);
    // This stored value must have no effect: if its 0 were used, the case without a tolerance
    // argument would leave the neighbour out.
    f.session.state_entries["selection.options"] = json::Value{{"tolerance", 0}};
    f.ok("selection.wand", c.args);
    const auto& coverage = current_coverage(f.session);
    // Columns 0, 8 and 16 of the top row stand for the seed's square, the neighbour and the first
    // unpainted pixel, which stays out in all three cases.
    EXPECT_EQ(coverage[0], 255);
    EXPECT_EQ(coverage[8], c.neighbour_selected ? 255 : 0);
    EXPECT_EQ(coverage[16], 0);
  }
}

// The edge actions give the kernels' reference planes, also through undo.
TEST(SelectionActionsReference, EdgesMatchSciPy) {
  const auto cases = tavelu::testing::reference_json_lines("tests/application/reference/selection_edges.py");
  // Without this count, a reference script that printed nothing would let the test pass with no
  // case run.
  ASSERT_EQ(cases.size(), 16u);
  for (const auto& c : cases) {
    const std::string action = c["action"];
    SCOPED_TRACE(action + " radius " + std::to_string(c["radius"].get<int>()) + " " + c["edge"].get<std::string>());
    WorkbenchFixture f(headless_client, kWidth, kHeight);
    const std::vector<std::uint8_t> plane = from_hex(c["plane"]);
    // Set without a history step, so the action's own step is the newest one and a single undo has
    // to bring this plane back.
    set_current_selection(f.session, plane);
    f.ok(action, {{"radius", c["radius"]}, {"edge", c["edge"]}});
    EXPECT_EQ(current_coverage(f.session), from_hex(c["expected"]));
    EXPECT_EQ(f.session.document.selection.previous->coverage, plane);
    f.ok("history.undo");
    EXPECT_EQ(current_coverage(f.session), plane);
  }
}

}  // namespace
}  // namespace tavelu::application
