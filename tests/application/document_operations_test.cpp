// New documents, document info and resolution, open and save, and the
// session queries (events, plugin plans).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/creation/new_document_parameters.h"
#include "application/session/dispatcher.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::SessionFixture;

// Calls read_new_document_parameters directly, without a session. Accepted rows compare the size
// in pixels and the document info; refused rows compare the complete error, so rewording a message
// breaks this test.
TEST(NewDocumentParameters, SizesUnitsAndRefusals) {
  struct Case {
    const char* name;
    json::Value args;
    // The expected size is in whole pixels, after unit conversion: 2 in at 72 ppi is 144 and 0.5
    // in is 36.
    std::uint64_t width, height;
    std::uint32_t resolution;
    // True when the caller passed a resolution, even one equal to the default of 72, and also when
    // a physical unit made the resolution matter, as in the row with inches and no resolution_ppi.
    // A plain pixel size leaves it false.
    bool explicit_resolution;
    // Packed with alpha in the top byte, then red, green and blue: "#ff8000" is read as
    // 0xFFFF8000. A background that is left out reads as 0, which is fully transparent, while
    // "#000000" is opaque black, 0xFF000000.
    std::uint32_t background;
  };
  // The array form takes the same values by position: width, height, unit, resolution, background.
  // Its row must agree with the field order in the "unknown field" message below.
  const std::vector<Case> accepted = {
      {"pixels", json::Value{{"width", 100}, {"height", 50}}, 100, 50, 72, false, 0},
      {"pixels as floats", json::Value{{"width", 100.0}, {"height", 2.0}}, 100, 2, 72, false, 0},
      // 25.4 mm is one inch; 10 mm at 300 ppi is 118.11 pixels.
      {"millimetres", json::Value{{"width", 25.4}, {"height", 10}, {"unit", "mm"}, {"resolution_ppi", 300}}, 300,
       118, 300, true, 0},
      {"inches at 72", json::Value{{"width", 2}, {"height", 0.5}, {"unit", "in"}}, 144, 36, 72, true, 0},
      // 0.5 px rounds away from zero: 2.5 in at 1 ppi is 3 pixels.
      {"half rounds up", json::Value{{"width", 2.5}, {"height", 1}, {"unit", "in"}, {"resolution_ppi", 1}}, 3, 1, 1,
       true, 0},
      {"explicit 72", json::Value{{"width", 1}, {"height", 1}, {"resolution_ppi", 72}}, 1, 1, 72, true, 0},
      {"background", json::Value{{"width", 1}, {"height", 1}, {"background", "#ff8000"}}, 1, 1, 72, false,
       0xFFFF8000u},
      {"array form", json::Value::array({4, 3, "px", 96, "#000000"}), 4, 3, 96, true, 0xFF000000u},
      {"largest", json::Value{{"width", 4096}, {"height", 4096}}, 4096, 4096, 72, false, 0},
  };
  for (const Case& test : accepted) {
    SCOPED_TRACE(test.name);
    const auto read = read_new_document_parameters(test.args);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->width, test.width);
    EXPECT_EQ(read->height, test.height);
    EXPECT_EQ(read->info.resolution_ppi, test.resolution);
    EXPECT_EQ(read->info.resolution_explicit, test.explicit_resolution);
    EXPECT_EQ(read->info.initial_background, test.background);
    // A new document carries a resolution but no stored density. The two are separate fields, and
    // a density takes precedence in the document info report once it is set.
    EXPECT_FALSE(read->info.png_density.has_value());
  }

  struct Refusal {
    json::Value args;
    const char* message;
  };
  // Each row is refused for one reason, and the limits are probed just outside: 2401 ppi against
  // 2400, 4097 pixels against 4096. "Transparent" shows that the keyword is matched with its case.
  const std::vector<Refusal> refused = {
      {json::Value{{"width", 1}, {"height", 1}, {"resolution_ppi", nullptr}}, "Resolution cannot be null"},
      {json::Value{{"width", 1}}, "missing field `height`"},
      {json::Value{{"width", 1}, {"height", 1}, {"depth", 8}},
       "unknown field `depth`, expected one of `width`, `height`, `unit`, `resolution_ppi`, `background`"},
      {json::Value{{"width", 1}, {"height", 1}, {"unit", "cm"}},
       "unknown variant `cm`, expected one of `px`, `mm`, `in`"},
      {json::Value{{"width", "1"}, {"height", 1}}, "invalid type: string \"1\", expected f64"},
      {json::Value{{"width", 1}, {"height", 1}, {"resolution_ppi", 72.5}},
       "Resolution must be an integer between 1 and 2400 PPI"},
      {json::Value{{"width", 1}, {"height", 1}, {"resolution_ppi", 2401}},
       "Resolution must be an integer between 1 and 2400 PPI"},
      {json::Value{{"width", 1}, {"height", 1}, {"background", "#GG8000"}},
       "Background must be transparent or #RRGGBB"},
      {json::Value{{"width", 1}, {"height", 1}, {"background", "Transparent"}},
       "Background must be transparent or #RRGGBB"},
      {json::Value{{"width", 0}, {"height", 1}}, "Dimensions must be finite and positive"},
      {json::Value{{"width", 10.5}, {"height", 1}}, "Pixel dimensions must be integers"},
      {json::Value{{"width", 4097}, {"height", 1}}, "Derived dimensions must be between 1 and 4096 pixels"},
      // 0.01 mm at 72 ppi is 0.028 pixels, which rounds to none.
      {json::Value{{"width", 0.01}, {"height", 1}, {"unit", "mm"}},
       "Derived dimensions must be between 1 and 4096 pixels"},
      {json::Value{{"width", 1}, {"height", -2}}, "Dimensions must be finite and positive"},
  };
  for (const Refusal& test : refused) {
    // The rows have no name, so the arguments themselves identify a failing one.
    SCOPED_TRACE(json::to_text(test.args).value());
    const auto read = read_new_document_parameters(test.args);
    ASSERT_FALSE(read.ok());
    // Structural faults such as a missing field or a wrong type share the code
    // invalid_document_size with bad sizes, so a caller can tell them apart only by the message.
    EXPECT_EQ(read.error(), (ActionError{"invalid_document_size", test.message}));
  }
}

TEST(DocumentLifecycle, NewDocumentReplacesTheDocument) {
  SessionFixture fixture;
  // Gives the session a zoom, a file path and a state entry that belong to the old document.
  // Anything canvas.new failed to reset would show up in the checks below.
  fixture.session.view.zoom = 3.0f;
  fixture.session.file_path = "old.tvl";
  fixture.session.state_entries["painting.reference"] = 1;
  const auto created =
      fixture.run("canvas.new", json::Value{{"width", 40}, {"height", 30}, {"background", "#102030"}});
  ASSERT_TRUE(created.ok()) << error_of(created).message;
  const json::Value& state = (*created)["result"];
  EXPECT_EQ(state["width"], 40);
  EXPECT_EQ(state["height"], 30);
  EXPECT_EQ(state["file"], nullptr);
  // The whole view is compared, so the zoom of 3 has to be gone and fit has to be on again, not
  // just the size replaced.
  EXPECT_EQ(state["view"], (json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", true}}));
  // The background is painted into the first raster layer: "#102030" becomes the opaque pixel
  // 0xFF102030.
  EXPECT_EQ(fixture.session.document.layers.rasters[0].pixels.front(), 0xFF102030u);
  EXPECT_FALSE(fixture.session.state_entries.contains("painting.reference"));

  // A recording in the contact is enough for the session to count as being in a stroke, so no
  // pointer events are needed here. The refusal reports 0 completed steps because canvas.new is
  // the first and only step.
  fixture.session.contact.recording = capture_atomic_snapshot(fixture.session, true);
  EXPECT_EQ(error_of(fixture.run("canvas.new", json::Value{{"width", 4}, {"height", 4}})),
            (ActionError{"stroke_active", "Finish the current contact before changing document setup (0 steps "
                                          "completed; sequential actions do not roll back previous steps)"}));
}

// The plan answers with the figures of the document that would be made, while the session keeps
// its own document and revision.
TEST(DocumentLifecycle, NewDocumentPlanChangesNothing) {
  SessionFixture fixture;
  const auto planned = fixture.run("canvas.new.plan", json::Value{{"width", 100}, {"height", 50}});
  ASSERT_TRUE(planned.ok());
  const json::Value& plan = (*planned)["result"];
  // 100 × 50 is 5000 pixels, so the estimate of 40000 comes to 8 bytes for each pixel.
  EXPECT_EQ(plan["estimated_initial_pixel_bytes"], 40000);
  EXPECT_EQ(plan["width"], 100);
  EXPECT_EQ(plan["drawing"], false);
  // 100 px at 72 ppi: 35.277... mm.
  EXPECT_DOUBLE_EQ(plan["document_info"]["width_mm"].get<double>(), 100 * 25.4 / 72);
  EXPECT_EQ(plan["document_info"]["resolution_source"], "document");
  // The fixture's document is 64 pixels wide. Had the plan been carried out, this would be 100 and
  // the revision would have moved.
  EXPECT_EQ(fixture.session.document.width, 64u);
  EXPECT_EQ(fixture.session.revision, 0u);
}

TEST(DocumentLifecycle, DocumentInfoReport) {
  // At the default 72 ppi, 72 × 36 pixels is one inch by half an inch, which gives the round 25.4
  // and 12.7 mm below.
  SessionFixture fixture(72, 36);
  const auto info = fixture.run("canvas.info");
  ASSERT_TRUE(info.ok());
  // Comparing the text also fixes the key order and the number types: resolution_ppi is the
  // integer 72, while the two axis values are the floating-point 72.0.
  EXPECT_EQ(json::to_text((*info)["result"]).value(),
            R"({"height":36,"height_mm":12.7,"initial_background":"transparent","physical_size_known":true,)"
            R"("resolution_ppi":72,"resolution_ppi_x":72.0,"resolution_ppi_y":72.0,"resolution_source":"document",)"
            R"("width":72,"width_mm":25.4})");
  // A density in pixels per metre: 2835 px/m is 72.009 ppi.
  fixture.session.document.document_info.png_density = engine::StoredDensity{2835, 2835, engine::StoredDensity::Unit::kMeter};
  const auto metric = fixture.run("canvas.info");
  // Once a density is stored it replaces the document's own resolution as the source of the
  // report, though resolution_ppi itself was not touched.
  EXPECT_EQ((*metric)["result"]["resolution_source"], "png");
  EXPECT_DOUBLE_EQ((*metric)["result"]["resolution_ppi_x"].get<double>(), 2835 * 0.0254);
  fixture.session.document.document_info.png_density = engine::StoredDensity{2835, 0, engine::StoredDensity::Unit::kMeter};
  const auto unknown = fixture.run("canvas.info");
  // A density of 0 on one axis gives no usable scale, so the physical size is reported as unknown.
  // The millimetre fields are then left out altogether instead of being null or infinite.
  EXPECT_EQ((*unknown)["result"]["physical_size_known"], false);
  EXPECT_FALSE((*unknown)["result"].contains("width_mm"));
}

// The input schema only admits whole numbers from 1 to 2400; the operation
// itself also takes fractions and out-of-range values, as other callers
// may pass them.
TEST(DocumentLifecycle, DocumentResolution) {
  SessionFixture fixture;
  auto& session = fixture.session;
  // Goes to the dispatcher and not through the executor, so values the input schema would stop
  // still reach the operation.
  const auto set = [&](json::Value resolution) {
    return dispatch_builtin_operation(session, Operation::document_resolution,
                                      json::Value{{"resolution_ppi", std::move(resolution)}});
  };
  ASSERT_TRUE(set(300.9).ok());
  // The fraction is cut off, not rounded: 300.9 is stored as 300, not 301.
  EXPECT_EQ(session.document.document_info.resolution_ppi, 300u);
  EXPECT_TRUE(session.document.document_info.resolution_explicit);
  EXPECT_EQ(session.document.history.undo.count, 1u);
  EXPECT_EQ(error_of(set(-3)), (ActionError{"document_info", "Resolution must be between 1 and 2400 pixels per inch"}));
  // 5e9 does not fit in 32 bits, so the range has to be checked on the number as given. Converting
  // it to an unsigned integer first would be undefined behaviour in C++.
  EXPECT_EQ(error_of(set(5e9)), (ActionError{"document_info", "Resolution must be between 1 and 2400 pixels per inch"}));
  // Already an explicit 300 without a density: nothing is recorded.
  ASSERT_TRUE(set(300).ok());
  // Still 1: neither the two refusals nor the repeated value left an undo entry behind.
  EXPECT_EQ(session.document.history.undo.count, 1u);
  // Setting it forgets an imported density, undoably.
  session.document.document_info.png_density = engine::StoredDensity{100, 100, engine::StoredDensity::Unit::kMeter};
  ASSERT_TRUE(set(300).ok());
  EXPECT_FALSE(session.document.document_info.png_density.has_value());
  EXPECT_EQ(session.document.history.undo.count, 2u);

  // The two undo steps run backwards through the two recorded changes. The first takes back the
  // removal of the density, the second the change from the default 72 to 300, which also clears
  // the explicit flag.
  ASSERT_TRUE(fixture.run("history.undo").ok());
  ASSERT_TRUE(fixture.run("history.undo").ok());
  EXPECT_EQ(session.document.document_info.resolution_ppi, 72u);
  EXPECT_FALSE(session.document.document_info.resolution_explicit);
  ASSERT_TRUE(fixture.run("history.redo").ok());
  // One redo replays the first recorded change, so 300 is back after a single step.
  EXPECT_EQ(session.document.document_info.resolution_ppi, 300u);
}

TEST(DocumentLifecycle, OpenAndSaveNeedAPathThatCanBeUsed) {
  SessionFixture fixture;
  for (const char* id : {"document.open", "document.save"}) {
    SCOPED_TRACE(id);
    // The operation is taken from the registry entry and dispatched directly, so that the handler
    // itself meets a path that is a number. It treats this the same as no path at all.
    EXPECT_EQ(dispatch_builtin_operation(fixture.session, fixture.registry.actions[id].operation.value(),
                                         json::Value{{"path", 3}})
                  .error(),
              (ActionError{"invalid_arguments", "Missing path"}));
  }
  // Both operations fail on a folder that does not exist. Just the code is compared, which leaves
  // the message free to vary.
  EXPECT_EQ(error_of(fixture.run("document.open", json::Value{{"path", "no-such-folder/a.png"}})).code, "io");
  EXPECT_EQ(error_of(fixture.run("document.save", json::Value{{"path", "no-such-folder/a.tvl"}})).code, "io");
  // The session must not remember a path whose open or save failed, or it would report a file that
  // was never read or written.
  EXPECT_FALSE(fixture.session.file_path.has_value());
}

// The schema wants a non-negative integer cursor; the operation reads
// anything else as 0.
TEST(SessionQueries, EventsAfterACursor) {
  SessionFixture fixture;
  auto& session = fixture.session;
  const auto events = [&](json::Value args) {
    return dispatch_builtin_operation(session, Operation::events, args).value();
  };
  const json::Value empty = events(json::Value::object());
  // With nothing logged, latest is 0 and oldest is null, so a caller can pass latest straight back
  // as its next cursor.
  EXPECT_EQ(empty, (json::Value{{"events", json::Value::array()}, {"latest", 0}, {"oldest", nullptr}}));

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(fixture.run("view.set", json::Value{{"zoom", i + 1}}).ok());
  // Each value has to bring back all three events. Cutting 1.5 down to 1 would give two of them,
  // and parsing "2" as a number would give one.
  for (const json::Value& after : {json::Value(-5), json::Value(1.5), json::Value("2"), json::Value(0)}) {
    SCOPED_TRACE(json::to_text(after).value());
    EXPECT_EQ(events(json::Value{{"after", after}})["events"].size(), 3u);
  }
  const json::Value tail = events(json::Value{{"after", 2}});
  // The cursor is exclusive: after 2 returns just the event with sequence 3.
  ASSERT_EQ(tail["events"].size(), 1u);
  // A view change leaves the revision where it was.
  EXPECT_EQ(tail["events"][0], (json::Value{{"sequence", 3},
                                           {"revision", 0},
                                           {"kind", "action"},
                                           {"action", "view.set"},
                                           {"args", json::Value{{"zoom", 3}}},
                                           {"success", true},
                                           {"error", nullptr}}));
  const json::Value beyond = events(json::Value{{"after", 3}});
  EXPECT_EQ(beyond["events"], json::Value::array());
  // A caller that is up to date gets no events but still learns the latest sequence.
  EXPECT_EQ(beyond["latest"], 3);

  for (int i = 0; i < 510; ++i) ASSERT_TRUE(fixture.run("view.set", json::Value{{"zoom", 1}}).ok());
  const json::Value full = events(json::Value::object());
  EXPECT_EQ(full["events"].size(), 512u);
  // 3 + 510 is 513 events, one more than the 512 the log keeps. Sequence 1 is dropped, and the
  // rest keep their numbers, so oldest is 2 and latest 513.
  EXPECT_EQ(full["latest"], 513);
  EXPECT_EQ(full["oldest"], 2);
}

TEST(SessionQueries, PluginPlans) {
  SessionFixture fixture;
  // Serves as the starting list for a plan whose arguments have no "disabled" of their own.
  fixture.registry.disabled = {"assistant"};
  const auto plan = [&](json::Value args) { return fixture.run("plugins.plan", std::move(args)); };
  const auto from_registry = plan(json::Value{{"id", "paint"}, {"enabled", false}});
  ASSERT_TRUE(from_registry.ok());
  EXPECT_EQ((*from_registry)["result"],
            (json::Value{{"disabled", json::Value::array({"assistant", "paint"})},
                         {"changes", json::Value::array({json::Value{{"id", "paint"}, {"enabled", false}}})},
                         {"restart_required", true}}));
  const auto from_empty = plan(json::Value{{"id", "paint"}, {"enabled", false}, {"disabled", json::Value::array()}});
  // A list given by the caller replaces the registry's, even when it is empty, so "assistant" does
  // not appear here.
  EXPECT_EQ((*from_empty)["result"]["disabled"], json::Value::array({"paint"}));
  // Disabling "core" is refused when the plan is made, not at the restart.
  EXPECT_EQ(error_of(plan(json::Value{{"id", "core"}, {"enabled", false}})).code, "plugin_plan");
}

}  // namespace
}  // namespace tavelu::application
