// Tool and brush selection, single samples and strokes, the eyedropper and
// the canvas view, through the executor.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "application/session/dispatcher.h"
#include "application/session/pointer.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::failed_first;
using testing::SessionFixture;


// Exercises painting at three depths: the pointer readers on bare JSON, operations dispatched
// directly on a session, and whole actions run through the executor. The executor checks arguments
// against a schema first, and its refusals carry their message as it is, while an operation's own
// refusal comes back wrapped as failed_first builds it. Direct dispatch skips the schema and so
// reaches checks that the executor would hide. The fixture's tool records the samples it receives,
// which shows what a stroke sent and that a refused one sent nothing.
json::Value points(std::vector<json::Value> list) {
  json::Value array = json::Value::array();
  for (json::Value& point : list) array.push_back(std::move(point));
  return json::Value{{"points", std::move(array)}};
}
// Leaves out phase and time for the stroke to fill in, and pressure for the reader to default to
// 1.
json::Value at(double x, double y) { return json::Value{{"x", x}, {"y", y}}; }

TEST(PointerArgument, ReadingAndRanges) {
  const auto read = [](json::Value value) { return read_pointer_argument(value); };
  // The array form is positional: phase, x, y, then the other fields in order. The seven left out
  // here take their defaults, with pressure 1 and not 0.
  const auto short_form = read(json::Value::array({"down", 10, 20}));
  ASSERT_TRUE(short_form.ok());
  EXPECT_EQ(*short_form, (Pointer{PointerPhase::down, 10.0f, 20.0f, 1.0f, 0, false, false, {}, {}, {}}));
  // A phase may also be an object with the variant as its one key and null as its value. An
  // explicit null for view_x reads as empty, an unknown key is ignored, and 4294967295 is the
  // largest time a u32 holds.
  const auto full = read(json::Value{{"phase", json::Value{{"cancel", nullptr}}},
                                     {"x", 1.5},
                                     {"y", -2},
                                     {"pressure", 0.25},
                                     {"time", 4294967295u},
                                     {"pen", true},
                                     {"tool_override", "eraser"},
                                     {"view_x", nullptr},
                                     {"view_y", 3},
                                     {"extra", "ignored"}});
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(*full, (Pointer{PointerPhase::cancel, 1.5f, -2.0f, 0.25f, 4294967295u, true, false,
                            engine::ToolKind::eraser, std::nullopt, 3.0f}));
  // Keys are written in alphabetical order. The phase goes out as a plain string although it came
  // in as an object, and an empty view_x is written as null instead of being left out.
  EXPECT_EQ(json::to_text(write_pointer_json(*full)).value(),
            R"({"eraser":false,"pen":true,"phase":"cancel","pressure":0.25,"time":4294967295,)"
            R"("tool_override":"eraser","view_x":null,"view_y":3.0,"x":1.5,"y":-2.0})");

  struct Refusal {
    json::Value value;
    const char* description;
  };
  // The time 4294967296 is one past the u32 range and must not wrap to 0; 1.5 must not be rounded.
  // An array needs at least phase, x and y, and an eleventh element is refused, whereas an unknown
  // object key is not.
  const std::vector<Refusal> refused = {
      {json::Value{{"x", 1}, {"y", 1}}, "missing field `phase`"},
      {json::Value{{"phase", "hover"}, {"x", 1}, {"y", 1}},
       "unknown variant `hover`, expected one of `down`, `move`, `up`, `cancel`"},
      {json::Value{{"phase", "down"}, {"x", 1}, {"y", 1}, {"time", 4294967296u}},
       "invalid value: integer `4294967296`, expected u32"},
      {json::Value{{"phase", "down"}, {"x", 1}, {"y", 1}, {"time", 1.5}},
       "invalid type: floating point `1.5`, expected u32"},
      {json::Value::array({"down", 1}), "invalid length 2, expected struct Pointer with 10 elements"},
      {json::Value::array({"down", 1, 1, 1, 0, false, false, nullptr, nullptr, nullptr, 0}),
       "invalid length 11, expected fewer elements in array"},
  };
  for (const Refusal& test : refused) {
    SCOPED_TRACE(json::to_text(test.value).value());
    const auto refusal = read(test.value);
    ASSERT_FALSE(refusal.ok());
    EXPECT_EQ(refusal.error().description, test.description);
  }

  // Changes one field of a default sample, so a refusal can only come from that field.
  const auto with = [](auto change) {
    Pointer sample;
    change(sample);
    return validate_pointer_sample(sample).ok();
  };
  // Both ends of the pressure range are allowed; 1.0000001f is the next float above 1.
  EXPECT_TRUE(with([](Pointer& p) { p.pressure = 0.0f; }));
  EXPECT_TRUE(with([](Pointer& p) { p.pressure = 1.0f; }));
  EXPECT_FALSE(with([](Pointer& p) { p.pressure = 1.0000001f; }));
  // 32768 itself is still in range.
  EXPECT_TRUE(with([](Pointer& p) { p.x = 32768.0f; }));
  EXPECT_FALSE(with([](Pointer& p) { p.x = 32769.0f; }));
  EXPECT_FALSE(with([](Pointer& p) { p.y = -32769.0f; }));
  EXPECT_TRUE(with([](Pointer& p) { p.view_x = 32768.0f; }));
  // NaN makes every ordered comparison false, so a check that only looked for values below or
  // above the bounds would let it through.
  EXPECT_FALSE(with([](Pointer& p) { p.view_x = std::numeric_limits<float>::quiet_NaN(); }));
  // Even with x, y and pressure at their valid defaults, an optional view coordinate out of range
  // refuses the whole sample.
  Pointer far;
  far.view_y = 40000.0f;
  EXPECT_EQ(validate_pointer_sample(far).error(),
            (ActionError{"invalid_pointer", "Invalid coordinates or pressure"}));
}

// A stroke's point reads as the pointer argument of the point with the
// stroke's phase written in and, when it has none, its time: every point
// below, readable or not, gives the same sample or the same fault both ways.
TEST(PointerArgument, StrokePointsReadAsTheFilledInArgument) {
  // The list mixes readable points with faulty ones: missing or mistyped fields, times outside
  // u32, an unknown tool, and values that are not objects. The phases "hover" and 3 would be
  // refused in a pointer argument, but here they are overwritten and do no harm.
  const std::vector<json::Value> points = {
      json::Value{{"x", 1}, {"y", 2}},
      json::Value{{"x", 1.5}, {"y", 2}, {"time", 7}, {"pressure", 0.25}, {"pen", true}},
      json::Value{{"phase", "up"}, {"x", 1}, {"y", 2}},
      json::Value{{"phase", "hover"}, {"x", 1}, {"y", 2}},
      json::Value{{"phase", 3}, {"x", 1}, {"y", 2}, {"time", 0}},
      json::Value{{"x", 1}, {"y", 2}, {"tool_override", "eraser"}, {"view_x", nullptr}, {"view_y", 3}},
      json::Value{{"x", 1}, {"y", 2}, {"extra", json::Value::array()}},
      json::Value{{"y", 2}},
      json::Value{{"x", 1}},
      json::Value::object(),
      json::Value{{"x", "1"}, {"y", 2}},
      json::Value{{"x", 1}, {"y", 2}, {"time", 4294967296u}},
      json::Value{{"x", 1}, {"y", 2}, {"time", -1}},
      json::Value{{"x", 1}, {"y", 2}, {"pen", 1}, {"eraser", "no"}},
      json::Value{{"x", 1}, {"y", 2}, {"tool_override", "pencil"}},
      json::Value::array({"move", 3, 4}),
      json::Value::array({"down", 1}),
      json::Value(5),
      json::Value(nullptr),
  };
  for (const json::Value& point : points) {
    // Index 0 gives a down at time 0, index 1 a move at 8 and index 9 a move at 72.
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}, std::size_t{9}}) {
      SCOPED_TRACE(json::to_text(point).value() + " at " + std::to_string(index));
      json::Value filled = point;
      // Only an object has keys to fill in. An array point stays as it is, so ["move", 3, 4] reads
      // as a move at time 0 even as the first point of a stroke.
      if (filled.is_object()) {
        filled["phase"] = index == 0 ? "down" : "move";
        // A time that is present is kept even when it cannot be read, so -1 has to give the same
        // fault both ways.
        if (!filled.contains("time")) filled["time"] = index * 8;
      }
      const auto expected = read_pointer_argument(filled);
      const auto read = read_stroke_point(point, index == 0 ? PointerPhase::down : PointerPhase::move,
                                          static_cast<std::uint32_t>(index * 8));
      // Stops here on a mismatch, because the branches below read either the value or the error of
      // both results.
      ASSERT_EQ(read.ok(), expected.ok());
      if (expected.ok()) {
        EXPECT_EQ(*read, *expected);
      } else {
        EXPECT_EQ(read.error(), expected.error());
      }
    }
  }
}

// Phases are overwritten and missing times count 8 ms a point. The input
// schema refuses a "phase" in a point; the operation overwrites one anyway.
TEST(PaintingOperations, StrokeSamples) {
  SessionFixture fixture;
  // A reference to the tool's own record, so it shows the samples that the dispatch below adds.
  auto& events = fixture.tool.events;
  const auto stroked = dispatch_builtin_operation(
      fixture.session, Operation::stroke,
      points({json::Value{{"x", 1}, {"y", 1}, {"phase", "up"}}, at(2, 1), json::Value{{"x", 3}, {"y", 1}, {"time", 100}},
              at(4, 1)}));
  ASSERT_TRUE(stroked.ok()) << error_of(stroked).message;
  EXPECT_EQ(*stroked, (json::Value{{"points", 4}}));
  // Four points give five samples: a down, three moves, and an up added at the last point.
  ASSERT_EQ(events.size(), 5u);
  const std::vector<std::uint32_t> phases = {TAVELU_PHASE_DOWN, TAVELU_PHASE_MOVE, TAVELU_PHASE_MOVE,
                                             TAVELU_PHASE_MOVE, TAVELU_PHASE_UP};
  // A missing time is the point's index times 8, whatever the points before it say. The third
  // point's own 100 replaces 16, the fourth is back at 3 * 8 = 24, and the closing up repeats that
  // 24.
  const std::vector<std::uint32_t> times = {0, 8, 100, 24, 24};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].sample.phase, phases[i]) << i;
    EXPECT_EQ(events[i].sample.time, times[i]) << i;
  }
  EXPECT_EQ(events.back().sample.x, 4.0f);
  EXPECT_FALSE(fixture.session.contact.active());
  // The whole stroke is one undo step, however many samples it has.
  EXPECT_EQ(fixture.session.document.history.undo.count, 1u);
}

TEST(PaintingOperations, StrokeRefusals) {
  SessionFixture fixture;
  // A tenth point out of range: nothing is painted.
  json::Value many = json::Value::array();
  // Twelve points that are good on their own; each case below spoils only the tenth and mends what
  // the case before it spoiled.
  for (int i = 0; i < 12; ++i) many.push_back(at(i, 1));
  // The schema lets 40000 through, so the refusal comes from the range check on the samples and
  // its message is wrapped.
  many[9]["x"] = 40000;
  EXPECT_EQ(error_of(fixture.run("canvas.stroke", json::Value{{"points", many}})),
            (ActionError{"invalid_pointer", failed_first("Invalid coordinates or pressure")}));
  many[9]["x"] = 9;
  // The schema does bound the pressure: the message names the argument's path and is not wrapped.
  many[9]["pressure"] = 2;
  EXPECT_EQ(error_of(fixture.run("canvas.stroke", json::Value{{"points", many}})),
            (ActionError{"invalid_arguments", "args.points[9].pressure is out of range"}));
  many[9]["pressure"] = 1;
  // The schema accepts this time, and the u32 reader refuses it.
  many[9]["time"] = 4294967296u;
  EXPECT_EQ(error_of(fixture.run("canvas.stroke", json::Value{{"points", many}})),
            (ActionError{"invalid_arguments",
                         failed_first("invalid value: integer `4294967296`, expected u32")}));
  // The nine good points before the bad one were not sent either: the points are read and checked
  // before the first sample goes to the tool.
  EXPECT_TRUE(fixture.tool.events.empty());
  EXPECT_EQ(fixture.session.revision, 0u);

  // The message is just the name of the tool that was not found.
  EXPECT_EQ(error_of(fixture.run("canvas.stroke", json::Value{{"points", json::Value::array({at(1, 1)})},
                                                             {"tool", "spray"}})),
            (ActionError{"unknown_tool", failed_first("spray")}));
  // 64 is a valid pointer coordinate but lies off the canvas, so the refusal comes from where the
  // stroke starts and not from the sample's range.
  EXPECT_EQ(error_of(fixture.run("canvas.stroke", points({at(64, 1)}))),
            (ActionError{"outside_canvas", failed_first("Stroke starts outside the canvas")}));
  // Set on the record directly, without an action that would count as an edit.
  fixture.session.document.layers.records[0].pixel_locked = true;
  EXPECT_EQ(error_of(fixture.run("canvas.stroke", points({at(1, 1)}))),
            (ActionError{"pixel_locked", failed_first("Unlock layer pixels before editing them")}));
  // Unlocked again so that the next refusal can only come from the open contact.
  fixture.session.document.layers.records[0].pixel_locked = false;

  // A down without an up or cancel leaves the contact open, which blocks a stroke that would
  // otherwise be accepted.
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  EXPECT_EQ(error_of(fixture.run("canvas.stroke", points({at(1, 1)}))),
            (ActionError{"stroke_active", failed_first("Finish the current stroke first")}));
}

TEST(PaintingOperations, StrokeWithAToolKeepsItSelected) {
  SessionFixture fixture;
  ASSERT_TRUE(fixture.run("canvas.stroke", json::Value{{"points", json::Value::array({at(5, 5)})}, {"tool", "eraser"}})
                  .ok());
  // The stroke selects the eraser as tool.select would and does not go back to the earlier tool;
  // the name and the kind have to change together.
  EXPECT_EQ(fixture.session.selected_tool, "eraser");
  EXPECT_EQ(fixture.session.tool_kind, engine::ToolKind::eraser);
}

TEST(PaintingOperations, SingleSamples) {
  SessionFixture fixture;
  // A move without a contact is recorded and bumps the revision.
  const auto moved = fixture.run("canvas.pointer", json::Value{{"phase", "move"}, {"x", 3}, {"y", 3}});
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ((*moved)["result"], (json::Value{{"drawing", false}}));
  // The revision moves from 0 to 1 although nothing is being drawn.
  EXPECT_EQ((*moved)["revision"], 1);
  const auto down = fixture.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 3}, {"y", 3}});
  EXPECT_EQ((*down)["result"], (json::Value{{"drawing", true}}));
  // The refused down leaves the first contact open, so the cancel below still has one to end.
  EXPECT_EQ(error_of(fixture.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 4}, {"y", 3}})),
            (ActionError{"stroke_active", failed_first("Current tool has not received up/cancel")}));
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "cancel"}, {"x", 4}, {"y", 3}}).ok());
  EXPECT_FALSE(fixture.session.contact.active());
  // Undo ends a contact first, committing its stroke, then undoes it.
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 9}, {"y", 9}}).ok());
  // Counted while the new contact is still open, as the baseline for the undo below.
  EXPECT_EQ(fixture.session.document.history.undo.count, 1u);
  ASSERT_TRUE(fixture.run("history.undo").ok());
  EXPECT_FALSE(fixture.session.contact.active());
  // The count goes from 1 to 2 when the open stroke is committed and back to 1 when it is undone;
  // the undone stroke is the single redo step.
  EXPECT_EQ(fixture.session.document.history.undo.count, 1u);
  EXPECT_EQ(fixture.session.document.history.redo.count, 1u);
}

TEST(PaintingOperations, ToolAndBrush) {
  SessionFixture fixture;
  // This tool's preset holds a hardness and nothing else.
  fixture.registry.add_tool("soft", plugins::ToolKind::brush, json::Value{{"hardness", 0.25}});
  // A copy taken before any selection, to show that selecting the picker leaves the brush
  // parameters alone.
  const engine::Parameters defaults = fixture.session.parameters;

  ASSERT_TRUE(fixture.run("tool.select", json::Value{{"tool", "picker"}}).ok());
  EXPECT_EQ(fixture.session.parameters, defaults);
  const auto soft = fixture.run("tool.select", json::Value{{"tool", "soft"}});
  EXPECT_EQ((*soft)["result"], (json::Value{{"selected_tool", "soft"}}));
  // Selecting the tool writes its registered preset into the session's parameters.
  EXPECT_EQ(fixture.session.parameters.hardness, 0.25f);

  // The schema asks for complete presets; the operation checks again.
  const auto select = [&](json::Value args) {
    return dispatch_builtin_operation(fixture.session, Operation::select_tool, args);
  };
  const json::Value partial{{"radius", 3}};
  // The preset is incomplete as well, but the tool's kind is checked first.
  EXPECT_EQ(error_of(select(json::Value{{"tool", "picker"}, {"parameters", partial}})),
            (ActionError{"invalid_tool", "Only Brush and Eraser can restore preset parameters"}));
  // With a brush the same preset gets as far as being read: radius is there, and opacity is the
  // first field found missing.
  EXPECT_EQ(error_of(select(json::Value{{"tool", "brush"}, {"parameters", partial}})),
            (ActionError{"invalid_parameters", "missing field `opacity`"}));

  const auto brushed = fixture.run("brush.set", json::Value{{"radius", 12}, {"color", "#FF0000"}});
  ASSERT_TRUE(brushed.ok());
  EXPECT_EQ((*brushed)["result"]["radius"], 12.0);
  EXPECT_EQ((*brushed)["result"]["color"], "#FF0000");
  // The preset keeps the brush colours.
  const json::Value preset{{"radius", 2},          {"opacity", 0.5},         {"hardness", 1},
                           {"stabilizer", 0},      {"pressure_size", false}, {"pressure_opacity", true},
                           {"pressure_gamma", 1},  {"minimum_radius", 0.1},  {"spacing", 0.2},
                           {"minimum_opacity", 0}, {"flow", 1},              {"opacity_mode", "dab"}};
  const auto restored = fixture.run("tool.select", json::Value{{"tool", "eraser"}, {"parameters", preset}});
  ASSERT_TRUE(restored.ok()) << error_of(restored).message;
  // The preset has no colour, so the one set by brush.set stays while the radius goes from 12 to
  // 2.
  EXPECT_EQ(fixture.session.parameters.color, "#FF0000");
  EXPECT_EQ(fixture.session.parameters.radius, 2.0f);
  EXPECT_EQ(fixture.session.parameters.spacing, 0.2f);
}

TEST(PaintingOperations, ViewAndMirrors) {
  SessionFixture fixture;
  // Fields not given keep their values, and the result shows them with the new zoom. It has no
  // mirror fields, since this call names none.
  const auto zoomed = fixture.run("view.set", json::Value{{"zoom", 2}});
  EXPECT_EQ((*zoomed)["result"], (json::Value{{"zoom", 2.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", true}}));
  // Values of another type are ignored by the operation (the schema refuses them first).
  ASSERT_TRUE(dispatch_builtin_operation(fixture.session, Operation::view, json::Value{{"zoom", "2"}, {"fit", 1}}).ok());
  // Still the zoom of 2 from the first call: the text "2" is not a number and 1 is not a boolean,
  // so neither field is touched.
  EXPECT_EQ(fixture.session.view, (engine::View{2.0f, 0.0f, 0.0f, true, false, false}));
  const ActionError headless{"ui_unavailable", "Canvas view mirroring requires the desktop; document pixels stay "
                                               "unchanged"};
  // Only the code is compared, because the executor wraps the message; the direct call below
  // compares the whole error.
  EXPECT_EQ(error_of(fixture.run("view.mirror")).code, headless.code);
  // Even false, which would change nothing, is refused: naming a mirror field is enough without a
  // desktop.
  EXPECT_EQ(dispatch_builtin_operation(fixture.session, Operation::view, json::Value{{"mirror_x", false}}).error(),
            headless);

  // The same operations for a desktop client, where mirroring is available.
  SessionFixture desktop(64, 64, desktop_client);
  const auto first = desktop.run("view.mirror");
  EXPECT_EQ((*first)["result"]["mirror_x"], true);
  // The action toggles, so a second run turns the mirror off again.
  const auto second = desktop.run("view.mirror");
  EXPECT_EQ((*second)["result"]["mirror_x"], false);
  const auto vertical = desktop.run("view.mirror_vertical");
  // Only the axis this call changed is reported; mirror_x is absent although it was toggled
  // before.
  EXPECT_EQ((*vertical)["result"], (json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", true},
                                                {"mirror_y", true}}));
  // Leaves a contact open, during which the view must not be mirrored.
  ASSERT_TRUE(desktop.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  EXPECT_EQ(error_of(desktop.run("view.mirror")),
            (ActionError{"stroke_active",
                         failed_first("Finish the current contact before mirroring the view")}));
}

}  // namespace
}  // namespace tavelu::application
