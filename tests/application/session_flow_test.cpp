// A document made, painted on, undone and redone through execute_action
// alone, as a script would.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layer_digest.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::layer_digest;
using testing::SessionFixture;

// Returns the whole answer, so callers index "result" themselves. A failure is recorded against
// the test with the action's id, and the test goes on with an empty value.
json::Value run_ok(SessionFixture& fixture, const std::string& id, json::Value args = json::Value::object()) {
  auto result = fixture.run(id, std::move(args));
  EXPECT_TRUE(result.ok()) << id << ": " << error_of(result).code << " " << error_of(result).message;
  return result.ok() ? std::move(result).value() : json::Value();
}

TEST(SessionFlow, StrokeUndoRedo) {
  SessionFixture fixture;
  // Replaces the fixture's 64 by 64 document. The samples and the pixel index below rely on the
  // width of 320.
  run_ok(fixture, "canvas.new", json::Value{{"width", 320}, {"height", 200}, {"background", "#FFFFFF"}});
  EXPECT_EQ(run_ok(fixture, "tool.select", json::Value{{"tool", "brush"}})["result"],
            (json::Value{{"selected_tool", "brush"}}));
  run_ok(fixture, "brush.set", json::Value{{"color", "#2040C0"}, {"radius", 4}});
  // Taken after the brush is set, so only the stroke lies between this digest and the painted one.
  const std::string blank = layer_digest(fixture.session);

  json::Value points = json::Value::array();
  // The samples run from (20, 40) to (20 + 5 * 49, 40 + 49) = (265, 89), all inside 320 by 200.
  // The first one is pixel 40 * 320 + 20 = 12820, counted row by row, and is read back below as
  // alpha FF followed by the colour 2040C0.
  for (int i = 0; i < 50; ++i) points.push_back(json::Value{{"x", 20 + 5 * i}, {"y", 40 + i}, {"pressure", 0.5}});
  EXPECT_EQ(run_ok(fixture, "canvas.stroke", json::Value{{"points", points}})["result"],
            (json::Value{{"points", 50}}));
  const std::string painted = layer_digest(fixture.session);
  EXPECT_NE(painted, blank);
  // The dab at the first sample has the brush colour, opaque.
  EXPECT_EQ(fixture.session.document.layers.rasters[0].pixels[40 * 320 + 20], 0xFF2040C0u);

  const json::Value state = run_ok(fixture, "canvas.state")["result"];
  EXPECT_EQ(state["dirty"], true);
  EXPECT_EQ(state["selected_tool"], "brush");
  EXPECT_EQ(state["parameters"]["color"], "#2040C0");
  EXPECT_EQ(state["drawing"], false);
  // All 50 samples form a single undo entry, and neither making the document nor choosing and
  // setting the brush adds one.
  EXPECT_EQ(fixture.session.document.history.undo.count, 1u);

  run_ok(fixture, "history.undo");
  EXPECT_EQ(layer_digest(fixture.session), blank);
  EXPECT_EQ(fixture.session.document.history.undo.count, 0u);
  run_ok(fixture, "history.redo");
  EXPECT_EQ(layer_digest(fixture.session), painted);
  // Undo past the beginning changes nothing.
  run_ok(fixture, "history.undo");
  // The stroke is already undone here and the history is empty, yet run_ok still demands success:
  // undo with nothing left is no error.
  run_ok(fixture, "history.undo");
  EXPECT_EQ(layer_digest(fixture.session), blank);
}

// Every key of the canvas state is always there.
TEST(SessionFlow, CanvasStateKeys) {
  SessionFixture fixture(1200, 900);
  const json::Value state = run_ok(fixture, "canvas.state")["result"];
  std::vector<std::string> keys;
  for (const auto& [key, value] : state.items()) keys.push_back(key);
  std::vector<std::string> expected = {
      "document_info",  "revision",         "width",              "height",           "dirty",
      "active_layer",   "selected_layer_ids", "layer_links",      "groups",           "raster_masks",
      "layers",         "selected_tool",    "tool_kind",          "parameters",       "view",
      "file",           "ui",               "drawing",            "selection",        "selection_sampling",
      "selection_defaults", "last_transform", "movement_defaults", "movement_options", "graph_enabled",
      "render_error"};
  // The vectors are compared element by element, and the keys are expected in sorted order.
  // Sorting lets the list above be written in any order, while a missing or an additional key
  // still fails the test.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);
  const json::Value& layer = state["layers"][0];
  EXPECT_EQ(layer["name"], "Layer 01");
  EXPECT_EQ(layer["opacity"], 1.0);
  EXPECT_EQ(layer["blend_mode"], "normal");
  EXPECT_EQ(layer["linked_layer_ids"], json::Value::array());
  EXPECT_EQ(layer["parent_id"], nullptr);
}

}  // namespace
}  // namespace tavelu::application
