// The session as JSON: the keys of the canvas state, a layer's row and the
// brush parameters, and the values whose text form matters.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::SessionFixture;

// Comparing sets makes a missing key and an extra key fail alike, whatever their order, and a
// failure prints both sets.
std::set<std::string> keys_of(const json::Value& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

// The top-level keys are checked through the state query (SessionFlow); here
// the rows, the brush and the values of a fresh document.
TEST(CanvasState, KeysOfAFreshDocument) {
  SessionFixture fixture(1200, 900);
  // Built straight from the session without running an action, so the values are those of an
  // untouched document.
  const json::Value state = build_canvas_state_json(fixture.session);
  EXPECT_EQ(state["width"], 1200);
  EXPECT_EQ(state["height"], 900);
  EXPECT_EQ(state["revision"], 0);
  EXPECT_EQ(state["dirty"], false);
  EXPECT_EQ(state["file"], nullptr);
  EXPECT_EQ(state["drawing"], false);
  EXPECT_EQ(state["tool_kind"], "brush");
  EXPECT_EQ(state["layer_links"], json::Value::array());
  // The whole object is compared, so an inactive selection may carry no further keys, such as
  // bounds.
  EXPECT_EQ(state["selection"], (json::Value{{"active", false}, {"can_reselect", false}}));
  EXPECT_EQ(state["last_transform"], (json::Value{{"available", false}}));
  EXPECT_EQ(keys_of(state["selection_sampling"]), (std::set<std::string>{"tolerance", "contiguous", "sample_merged"}));
  EXPECT_EQ(keys_of(state["movement_options"]), (std::set<std::string>{"target", "step", "large_step"}));

  // Fatal, because the first row is read below.
  ASSERT_EQ(state["layers"].size(), 1u);
  const std::set<std::string> row_keys = {"index",        "id",      "name",         "alpha_locked", "pixel_locked",
                                          "position_locked", "color_label", "visible", "opacity",   "blend_mode",
                                          "active",       "selected", "effective_visible", "parent_id",
                                          "linked_layer_ids"};
  EXPECT_EQ(keys_of(state["layers"][0]), row_keys);

  const std::set<std::string> brush_keys = {
      "radius",          "opacity",       "hardness",       "color",        "background_color", "stabilizer",
      "pressure_size",   "pressure_opacity", "pressure_gamma", "minimum_radius", "spacing",       "minimum_opacity",
      "flow",            "opacity_mode",  "tip_shape",      "tip_roundness", "tip_angle",       "tip_bitmap",
      "texture",         "texture_scale", "texture_depth",  "variation",    "adaptive_stabilizer", "pressure_curve",
      "symmetry",        "symmetry_x",    "symmetry_y"};
  EXPECT_EQ(keys_of(state["parameters"]), brush_keys);
  EXPECT_EQ(state["parameters"]["pressure_curve"], json::Value::array());
  EXPECT_EQ(state["parameters"]["tip_bitmap"], "");

  // The text lists the keys sorted.
  const std::string text = json::to_text(state).value();
  // Position in the text stands for order. If "active_layer" were absent, find would return its
  // largest value and the comparison would fail.
  EXPECT_LT(text.find("\"active_layer\""), text.find("\"document_info\""));
}

// Compares the written text, not the number, because the conversion from float to decimal digits
// is what matters to a reader of the JSON.
TEST(CanvasState, BrushNumbers) {
  SessionFixture fixture;
  struct Case {
    float spacing;
    const char* text;
  };
  // 0.11 is its f32 value widened; 0.01 is meant as the decimal.
  for (const Case& test : {Case{0.01f, "0.01"}, Case{0.11f, "0.10999999940395355"}}) {
    // Widened to double, 0.01f would read 0.009999999776482582, yet the text has to be 0.01. A
    // spacing of 0.11f gets no such treatment and shows its widened digits.
    fixture.session.parameters.spacing = test.spacing;
    const json::Value brush = write_brush_parameters_json(fixture.session);
    EXPECT_EQ(json::to_text(brush["spacing"]).value(), test.text);
  }
  // The flow is written widened, as the spacing of 0.11 is.
  fixture.session.parameters.flow = 0.3f;
  EXPECT_EQ(json::to_text(write_brush_parameters_json(fixture.session)["flow"]).value(), "0.30000001192092896");
}

// Sets up each situation by writing to the document directly, then reads single rows. The rows are
// independent, so each check uses a layer of its own where it can.
TEST(CanvasState, LayerRows) {
  SessionFixture fixture;
  engine::Document& document = fixture.session.document;
  // Ten layers, the first and the tenth unnamed.
  for (std::uint64_t i = 1; i < 10; ++i) {
    // Records and rasters are parallel lists joined by position, so each new layer needs an entry
    // in both. The copied record gets a new id, as links refer to layers by id.
    engine::LayerRecord record = document.layers.records[0];
    record.id = 100 + i;
    record.name = "Paper";
    document.layers.records.push_back(record);
    document.layers.rasters.push_back(document.layers.rasters[0]);
  }
  ASSERT_EQ(document.layers.records.size(), 10u);
  document.layers.records[0].name.clear();
  document.layers.records[9].name.clear();
  // An unnamed layer is shown by its position counted from one, padded to two digits: index 0
  // gives "Layer 01" and index 9 gives "Layer 10".
  EXPECT_EQ(write_layer_state_json(fixture.session, 0)["name"], "Layer 01");
  EXPECT_EQ(write_layer_state_json(fixture.session, 9)["name"], "Layer 10");

  // Unlinked, linked to itself alone, and a set of two.
  const std::uint64_t first = document.layers.records[0].id;
  const std::uint64_t second = document.layers.records[1].id;
  const std::uint64_t third = document.layers.records[2].id;
  // Both members store the complete set, themselves included.
  document.layers.records[2].links = engine::LayerLinks{{first, third}};
  document.layers.records[0].links = engine::LayerLinks{{first, third}};
  EXPECT_EQ(write_layer_state_json(fixture.session, 3)["linked_layer_ids"], json::Value::array());
  EXPECT_EQ(write_layer_state_json(fixture.session, 2)["linked_layer_ids"], json::Value::array({first, third}));
  // The set is stored on two layers but is listed once for the document.
  EXPECT_EQ(build_canvas_state_json(fixture.session)["layer_links"],
            json::Value::array({json::Value::array({first, third})}));
  // A set that holds only the layer itself links it to nothing, so the row reports an empty list.
  document.layers.records[1].links = engine::LayerLinks{{second}};
  EXPECT_EQ(write_layer_state_json(fixture.session, 1)["linked_layer_ids"], json::Value::array());
  document.layers.records[1].links.reset();

  // Own visibility against visibility through the groups.
  document.layers.rasters[4].visible = 0;
  // The installed visibility is planted by hand, with only layer 5 hidden. Layer 4 stays visible
  // there but is switched off in its raster, so the two cases tell the sources apart.
  document.compositing.installed.effective_visibility.fill(1);
  document.compositing.installed.effective_visibility[5] = 0;
  const json::Value hidden = write_layer_state_json(fixture.session, 4);
  EXPECT_EQ(hidden["visible"], false);
  // Being hidden itself is enough, although the installed value for this layer is 1: both must
  // allow it for the layer to show.
  EXPECT_EQ(hidden["effective_visible"], false);
  const json::Value in_hidden_group = write_layer_state_json(fixture.session, 5);
  EXPECT_EQ(in_hidden_group["visible"], true);
  EXPECT_EQ(in_hidden_group["effective_visible"], false);
  // No group tree was made, so there is no parent to name even though the installed visibility
  // hides the layer.
  EXPECT_EQ(in_hidden_group["parent_id"], nullptr);

  // The stored 0 to 255 opacity is written as a fraction in float precision: 51 / 255 is 0.2,
  // which widens to 0.20000000298023224.
  document.layers.rasters[6].opacity = 51;
  EXPECT_EQ(json::to_text(write_layer_state_json(fixture.session, 6)["opacity"]).value(), "0.20000000298023224");
}

// Sends one contact down and up at the same point and builds the state in between, since the
// drawing flag only shows while the contact lasts.
TEST(CanvasState, DrawingDuringAStroke) {
  SessionFixture fixture;
  Pointer down;
  down.x = 3;
  down.y = 3;
  ASSERT_TRUE(handle_pointer_event(fixture.session, down, false, false).ok());
  EXPECT_EQ(build_canvas_state_json(fixture.session)["drawing"], true);
  // The same pointer is reused with only its phase changed, so the stroke ends where it began.
  down.phase = PointerPhase::up;
  ASSERT_TRUE(handle_pointer_event(fixture.session, down, false, false).ok());
  const json::Value state = build_canvas_state_json(fixture.session);
  EXPECT_EQ(state["drawing"], false);
  EXPECT_EQ(state["dirty"], true);
  // The fresh document starts at revision 0, so this short stroke advances it by two in all.
  EXPECT_EQ(state["revision"], 2);
}

}  // namespace
}  // namespace tavelu::application
