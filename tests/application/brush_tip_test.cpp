// Turning the tip, capturing a bitmap tip and asking the desktop to place the
// symmetry axes, through the executor on a scripted tool library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "application/brush/brush_tip.h"
#include "brush_fixture.h"
#include "common/base64.h"

namespace tavelu::application {
namespace {

using testing::BrushFixture;
using testing::BrushSlots;
using testing::failed_first;

TEST(BrushTip, AngleWrapsIntoTheHalfOpenTurn) {
  struct Case {
    double current;
    double delta;
    float expected;
  };
  // Expected values: (current + delta + 180) mod 360 - 180, with the top of
  // the range taken as the bottom.
  const Case cases[] = {
      {170, 15, -175.0f},   {-170, -15, 175.0f},    {0, 180, -180.0f},    {0, -180, -180.0f},
      {179, 1, -180.0f},    {-180, 0, -180.0f},     {90, 720, 90.0f},     {10, -370, 0.0f},
      {0.5, -1, -0.5f},
      // Near the top: below the midpoint of the last two 32-bit angles the
      // nearest one stays; from it on, the angle that would round to 180 is -180.
      {179.99999, 0, 179.99998474121094f}, {179.9999924, 0, -180.0f},
  };
  // For 170 + 15 the sum is 365, which leaves 5 after mod 360 and gives -175. Just under 180,
  // 32-bit angles lie about 0.0000153 apart: the last is 179.9999847 and its midpoint with 180 is
  // about 179.9999924. Rounding therefore has to happen before the top is folded to the bottom.
  for (const Case& c : cases) {
    const float angle = wrapped_tip_angle(c.current, c.delta);
    EXPECT_EQ(angle, c.expected) << c.current << " + " << c.delta;
    // Checked apart from the expected value because the range excludes 180 itself, which rounding
    // to 32 bits could otherwise bring back.
    EXPECT_LT(angle, 180.0f);
  }
}

TEST(BrushTip, TurningNeedsTipGeometryOnlyAwayFromTheDefaults) {
  BrushFixture fixture(0);  // a tool-options table that declares nothing
  EXPECT_EQ(fixture.result("brush.angle.adjust", {{"delta_degrees", 0}})["parameters"]["tip_angle"], 0.0);
  // A turn to 5 degrees leaves the default angle and so needs the feature. The refused angle must
  // not be stored, which the turn by 170 further down confirms by ending at exactly 170.
  EXPECT_EQ(fixture.refused("brush.angle.adjust", {{"delta_degrees", 5}}),
            (ActionError{"tool_options_unsupported", failed_first("Tool library does not support brush tip geometry")}));
  // The check looks at the whole resulting tip and not at the turn: with roundness 0.5 even a turn
  // by 0 is refused.
  fixture.session.parameters.tip_roundness = 0.5f;
  EXPECT_EQ(fixture.refused("brush.angle.adjust", {{"delta_degrees", 0}}).message,
            failed_first("Tool library does not support brush tip geometry"));

  // Only the library changes here. The session keeps its roundness of 0.5 and its angle of 0.
  fixture.use_library(TAVELU_OPTION_ALL);
  const json::Value turned = fixture.result("brush.angle.adjust", {{"delta_degrees", 170}});
  EXPECT_EQ(turned["parameters"]["tip_angle"], 170.0);
  EXPECT_EQ(turned["parameters"]["tip_shape"], "round");
  EXPECT_TRUE(turned["revision"].is_number_unsigned());
  // 170 + 15 is 185, which wraps to -175, and the session must hold the same wrapped value as the
  // answer.
  EXPECT_EQ(fixture.result("brush.angle.adjust", {{"delta_degrees", 15}})["parameters"]["tip_angle"], -175.0);
  EXPECT_EQ(fixture.session.parameters.tip_angle, -175.0f);
}

TEST(BrushTip, CapabilityRefusalsComeInTheirOrder) {
  // A brush using every feature, against a library that declares the features
  // of the rows above: each row's message in turn, then acceptance.
  struct Row {
    std::uint64_t bit;
    const char* message;
  };
  const Row rows[] = {
      {TAVELU_OPTION_STROKE_OPACITY, "Tool library does not support Flow or stroke opacity"},
      {TAVELU_OPTION_SYMMETRY, "Tool library does not support brush symmetry"},
      {TAVELU_OPTION_PRESSURE_CURVE, "Tool library does not support custom pressure curves"},
      {TAVELU_OPTION_VARIATION, "Tool library does not support brush variation or adaptive stabilization"},
      {TAVELU_OPTION_TIP_TEXTURE, "Tool library does not support bitmap tips or brush textures"},
      {TAVELU_OPTION_TIP_GEOMETRY, "Tool library does not support brush tip geometry"},
  };
  // Every row's feature has to be in use at once, so that the reported message depends only on
  // which check comes first among the missing features.
  const json::Value everything = {{"flow", 0.5},           {"symmetry", "vertical"}, {"pressure_curve", {1, 2, 3}},
                                  {"variation", {{"seed", 1}}}, {"texture", "dots"},  {"tip_shape", "square"},
                                  {"spacing", 0.5}};
  std::uint64_t declared = 0;
  for (const Row& row : rows) {
    // The library declares the bits of the earlier rows only. The third row, for example, has
    // stroke opacity and symmetry but no pressure curve, and that is the message it must get. The
    // table's order is therefore the order of the checks.
    BrushFixture fixture(declared);
    // Setting the brush succeeds on a library that lacks the features; the refusal comes when the
    // tip is turned.
    ASSERT_TRUE(fixture.run("brush.set", everything).ok());
    EXPECT_EQ(fixture.refused("brush.angle.adjust", {{"delta_degrees", 0}}),
              (ActionError{"tool_options_unsupported", failed_first(row.message)}));
    // Added after the check, so that a row's own feature is still missing while it is tested.
    declared |= row.bit;
  }
  BrushFixture fixture(declared);
  ASSERT_TRUE(fixture.run("brush.set", everything).ok());
  EXPECT_TRUE(fixture.run("brush.angle.adjust", {{"delta_degrees", 0}}).ok());

  // Without a tool-options table only the default spacing and floor pass.
  BrushFixture bare(std::nullopt);
  EXPECT_TRUE(bare.run("brush.angle.adjust", {{"delta_degrees", 0}}).ok());
  // Any floor other than the default is enough to be refused without a table, with a message of
  // its own and not one from the rows above.
  ASSERT_TRUE(bare.run("brush.set", {{"minimum_opacity", 0.1}}).ok());
  EXPECT_EQ(bare.refused("brush.angle.adjust", {{"delta_degrees", 0}}).message,
            failed_first("Tool library does not support custom spacing or pressure opacity floor"));
}

TEST(BrushTip, TurningAContactEndsItAndAPendingEndRefuses) {
  BrushFixture fixture;
  // The pointer goes down through the executor, so the contact is a real one that the turn has to
  // end.
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "down"}, {"x", 10}, {"y", 10}, {"pressure", 1}}).ok());
  ASSERT_TRUE(fixture.session.contact.active());
  fixture.result("brush.angle.adjust", {{"delta_degrees", 30}});
  EXPECT_FALSE(fixture.session.contact.active());
  EXPECT_EQ(fixture.session.parameters.tip_angle, 30.0f);

  // A released contact the frame has not handled yet.
  fixture.session.contact.recording.emplace();
  // Unlike the active contact above, which the turn ends by itself, a recording still waiting to
  // be handled blocks the turn.
  EXPECT_EQ(fixture.refused("brush.angle.adjust", {{"delta_degrees", 30}}),
            (ActionError{"stroke_active", failed_first("Wait for pending input before rotating the brush tip")}));
}

TEST(BrushTip, CaptureRefusals) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> word;
    bool tip_sources;
    json::Value args;
    ActionError error;
  };
  const Case cases[] = {
      {"selection without one", TAVELU_OPTION_ALL, true, {{"source", "selection"}},
       {"no_selection", "Select an area before capturing a selection tip"}},
      {"no tip sources", TAVELU_OPTION_ALL, false, json::Value::object(),
       {"tool_options_unsupported", "Tool library cannot capture brush tips"}},
      {"no bitmap feature", TAVELU_OPTION_ALL & ~std::uint64_t{TAVELU_OPTION_TIP_TEXTURE}, true,
       json::Value::object(), {"tool_options_unsupported", "Tool library cannot capture brush tips"}},
      // The square tip the capture makes needs tip geometry first.
      {"no tip geometry", TAVELU_OPTION_ALL & ~std::uint64_t{TAVELU_OPTION_TIP_GEOMETRY}, true,
       json::Value::object(), {"tool_options_unsupported", "Tool library does not support brush tip geometry"}},
      {"the slot fails", TAVELU_OPTION_ALL, true, {{"source", "ink"}}, {"brush_tip", "Brush tip sampling failed"}},
      {"an empty tip", TAVELU_OPTION_ALL, true, json::Value::object(),
       {"empty_brush_tip", "The sampled brush tip is empty"}},
  };
  for (const Case& c : cases) {
    // The rows rely on a new fixture starting with a blank tip and a slot that succeeds. The last
    // row expects an empty tip right after a row that wrote one and made the slot fail.
    BrushFixture fixture(c.word, {.tip_sources = c.tip_sources});
    if (std::string(c.name) == "the slot fails") {
      // The tip is given a non-zero byte so that it is not empty, and the refusal can only come
      // from the slot's answer.
      BrushSlots::get().tip[0] = 9;
      BrushSlots::get().tip_answer = 1;
    }
    const ActionError error = fixture.refused("brush.tip.capture", c.args);
    EXPECT_EQ(error, (ActionError{c.error.code, failed_first(c.error.message)})) << c.name;
  }
}

TEST(BrushTip, CaptureReadsItsOwnSource) {
  // Callers that skip the schema check reach the handler's own reading.
  BrushFixture fixture;
  // The handler is called directly, so its message is compared as it stands, without the
  // failed_first form used for refusals through the executor.
  auto unknown = capture_brush_tip(fixture.session, Operation::brush_tip_capture, {{"source", "luma"}});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), (ActionError{"invalid_arguments", "Unknown brush tip source"}));
  // The turn has no delta_degrees here, and the handler must refuse that itself instead of taking
  // it as 0.
  auto missing = rotate_brush_tip(fixture.session, Operation::brush_angle_adjust, json::Value::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "invalid_arguments");
  // One non-zero byte is enough for the tip not to count as empty, so the capture below can
  // succeed.
  BrushSlots::get().tip[0] = 1;
  // A source that is not a string samples the alpha channel.
  ASSERT_TRUE(capture_brush_tip(fixture.session, Operation::brush_tip_capture, {{"source", 3}}).ok());
  EXPECT_EQ(BrushSlots::get().tip_mode, TAVELU_TIP_SOURCE_ALPHA);
}

TEST(BrushTip, CaptureMakesASquareUnturnedHardTip) {
  BrushFixture fixture;
  // Angle, roundness and hardness start away from the values a capture sets, so that each reset is
  // visible below.
  fixture.session.parameters.tip_angle = 40.0f;
  fixture.session.parameters.tip_roundness = 0.5f;
  fixture.session.parameters.hardness = 0.2f;
  BrushSlots::get().tip[100] = 255;
  // The last byte is set as well, so a tip cut short would be noticed.
  BrushSlots::get().tip[4095] = 1;

  const json::Value captured = fixture.result("brush.tip.capture");
  EXPECT_EQ(BrushSlots::get().tip_mode, TAVELU_TIP_SOURCE_ALPHA);  // no source: alpha
  EXPECT_EQ(captured["source"], "alpha");
  const std::string tip = captured["tip_bitmap"];
  // The tip is 4096 bytes. That makes 1365 full groups of 3 and one byte over, so 1366 groups of 4
  // characters, 5464 with padding.
  EXPECT_EQ(tip.size(), 5464u);
  EXPECT_EQ(tip, encode_base64(BrushSlots::get().tip));
  const engine::Parameters& brush = fixture.session.parameters;
  EXPECT_EQ(brush.tip_shape, engine::TipShape::square);
  EXPECT_EQ(brush.tip_roundness, 1.0f);
  EXPECT_EQ(brush.tip_angle, 0.0f);
  EXPECT_EQ(brush.hardness, 1.0f);
  ASSERT_TRUE(brush.tip_bitmap);
  EXPECT_EQ(brush.tip_bitmap->alpha, BrushSlots::get().tip);

  // A selection has to exist before it can be the source; without one the capture is refused with
  // no_selection. Its coverage holds one byte for each of 64 * 64 pixels.
  fixture.session.document.selection.current = std::make_shared<const engine::SelectionWire>(
      engine::SelectionWire{engine::SelectionCoverage(64 * 64, 255), "", 64, 64});
  // The slot's tip still has its two non-zero bytes, so this second capture also passes the check
  // for an empty tip.
  fixture.result("brush.tip.capture", {{"source", "selection"}});
  EXPECT_EQ(BrushSlots::get().tip_mode, TAVELU_TIP_SOURCE_SELECTION);
}

TEST(BrushTip, CaptureWaitsForAnIdleContact) {
  BrushFixture fixture;
  // With a usable tip in the slot, the open contact is the only thing left to refuse.
  BrushSlots::get().tip[0] = 1;
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "down"}, {"x", 10}, {"y", 10}, {"pressure", 1}}).ok());
  // Turning the tip ends an active contact, but a capture refuses and leaves finishing it to the
  // caller.
  EXPECT_EQ(fixture.refused("brush.tip.capture"),
            (ActionError{"stroke_active", failed_first("Finish the current contact before capturing a brush tip")}));
}

TEST(BrushTip, SymmetryPlacementIsTheDesktopsAndQueuesOneRequest) {
  // The fixture's default client has no interface to place the axes in.
  BrushFixture headless;
  EXPECT_EQ(headless.refused("brush.symmetry.place").code, "ui_unavailable");

  BrushFixture desktop(TAVELU_OPTION_ALL, {}, desktop_client);
  // The queue takes 128 entries. Pushing 127 past the limit check leaves exactly one place, which
  // the request below must still get.
  for (int i = 0; i < 127; ++i) desktop.session.presentation.push_unbounded(json::Value::object());
  EXPECT_EQ(desktop.result("brush.symmetry.place"), (json::Value{{"queued", true}}));
  // take_all also empties the queue, so the next loop starts from zero and its 128 entries fill it
  // completely.
  const json::Value request = desktop.session.presentation.take_all().back();
  EXPECT_EQ(request, (json::Value{{"id", "brush.symmetry.place"},
                                  {"document_identity", desktop.session.document.identity},
                                  {"revision", desktop.session.revision}}));
  for (int i = 0; i < 128; ++i) desktop.session.presentation.push_unbounded(json::Value::object());
  EXPECT_EQ(desktop.refused("brush.symmetry.place").code, "presentation_queue_full");
  // Emptied again so that the refusals below cannot come from a full queue, and so that the last
  // check can show that they queued nothing.
  desktop.session.presentation.take_all();

  const ActionError unavailable{"symmetry_unavailable", failed_first("Select a Brush or Eraser that supports symmetry.")};
  desktop.use_library(TAVELU_OPTION_ALL & ~std::uint64_t{TAVELU_OPTION_SYMMETRY});
  EXPECT_EQ(desktop.refused("brush.symmetry.place"), unavailable);
  // Symmetry support is restored before the picker is selected, so that the second refusal comes
  // from the tool and not from the library.
  desktop.use_library(TAVELU_OPTION_ALL);
  ASSERT_TRUE(desktop.run("tool.select", {{"tool", "picker"}}).ok());
  EXPECT_EQ(desktop.refused("brush.symmetry.place"), unavailable);
  EXPECT_TRUE(desktop.session.presentation.take_all().empty());
}

TEST(BrushTip, ProviderResolution) {
  BrushFixture fixture;
  // An Eraser whose own id has no provider entry goes through "eraser".
  fixture.registry.add_tool("kneaded", plugins::ToolKind::eraser);
  // The tool stays known to the registry and keeps its eraser kind; only its own provider entry is
  // gone.
  fixture.registry.tool_registrations.erase("kneaded");
  ASSERT_TRUE(fixture.run("tool.select", {{"tool", "kneaded"}}).ok());
  EXPECT_TRUE(fixture.run("brush.angle.adjust", {{"delta_degrees", 1}}).ok());

  // With the shared "eraser" entry gone too, the selected tool has no provider left to fall back
  // on.
  fixture.registry.tool_registrations.erase("eraser");
  EXPECT_EQ(fixture.refused("brush.angle.adjust", {{"delta_degrees", 1}}),
            (ActionError{"tool_plugin_missing", failed_first("The selected tool's native provider is unavailable")}));
  // The picker is refused for its kind, with a different code from that of a missing provider.
  ASSERT_TRUE(fixture.run("tool.select", {{"tool", "picker"}}).ok());
  EXPECT_EQ(fixture.refused("brush.angle.adjust", {{"delta_degrees", 1}}),
            (ActionError{"brush_tip", failed_first("Select a Brush or Eraser to edit its tip")}));
  // The id is written straight into the session, which leaves a selection that the registry does
  // not know.
  fixture.session.selected_tool = "uninstalled";
  EXPECT_EQ(fixture.refused("brush.angle.adjust", {{"delta_degrees", 1}}),
            (ActionError{"unknown_tool", failed_first("The selected registered tool is unavailable")}));
}

}  // namespace
}  // namespace tavelu::application
