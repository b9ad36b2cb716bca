// Pointer samples driven straight into the session, as the canvas view sends
// them: admission, the contact in the tool library, what the tool answers,
// the stroke's history, and the samples handed to the journal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "application/session/painting_contact.h"
#include "engine/composition/derivation.h"
#include "engine/masks/mask_editing.h"
#include "plugins/native_adjustment_backend.h"
#include "recording_journal.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::RecordingJournal;
using testing::SessionFixture;
using testing::ToolEvent;

// Fields other than phase and position keep their defaults; tests that need the eraser end or
// another tool set them on the returned sample.
Pointer sample(PointerPhase phase, float x, float y) {
  Pointer pointer;
  pointer.phase = phase;
  pointer.x = x;
  pointer.y = y;
  return pointer;
}

// A sample sent by itself, as the canvas view sends it outside any action.
Status send(SessionFixture& fixture, const Pointer& pointer) {
  return handle_pointer_event(fixture.session, pointer, true, false);
}

// Returns a copy of the first layer's pixels, so a picture taken before a stroke stays as it was
// while the session paints on.
std::vector<std::uint32_t> layer_pixels(const SessionFixture& fixture) {
  return fixture.session.document.layers.rasters.at(0).pixels;
}

TEST(PointerSession, StrokeBatchesAndUndo) {
  SessionFixture fixture;
  RecordingJournal journal;
  fixture.session.journal = &journal;
  const std::vector<std::uint32_t> before = layer_pixels(fixture);

  ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 2, 2)).ok());
  for (int i = 0; i < 300; ++i) {
    // The remainder keeps x between 2 and 61, inside the 64 pixel wide canvas, however many moves
    // are sent.
    ASSERT_TRUE(send(fixture, sample(PointerPhase::move, 2.0f + static_cast<float>(i % 60), 10)).ok()) << i;
    // The batch goes over once it holds 256 samples: the down and 255 moves.
    EXPECT_EQ(journal.strokes().size(), i < 254 ? 0u : 1u) << i;
  }
  // The up closes the second batch before it is full. One down, 300 moves and one up make 302
  // samples; 256 went over earlier, which leaves 45 moves and the up, 46 in all.
  ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 61, 10)).ok());

  const std::vector<testing::RecordingJournal::Entry>& observed = journal.observed;
  ASSERT_EQ(observed.size(), 2u);
  const std::vector<PointerStrokeRecord> strokes = journal.strokes();
  ASSERT_EQ(strokes.size(), 2u);
  ASSERT_EQ(strokes[0].samples.size(), 256u);
  EXPECT_FALSE(strokes[0].final);
  EXPECT_EQ(strokes[0].samples.front().phase, PointerPhase::down);
  ASSERT_EQ(strokes[1].samples.size(), 46u);
  EXPECT_TRUE(strokes[1].final);
  EXPECT_EQ(strokes[1].samples.back().phase, PointerPhase::up);
  for (const auto& entry : observed) {
    EXPECT_TRUE(entry.success);
    EXPECT_FALSE(entry.failure.has_value());
  }
  // Samples reach the journal as observed records; none of them is submitted as an action.
  EXPECT_TRUE(journal.submitted.empty());
  // The revision goes up by one for each of the 302 brush samples, not once for the stroke.
  EXPECT_EQ(fixture.session.revision, 302u);
  // The journal's side of the contact is closed with its last batch.
  EXPECT_FALSE(fixture.session.contact.recorded);
  EXPECT_FALSE(fixture.session.contact.recording.has_value());
  EXPECT_TRUE(fixture.session.contact.batch.empty());

  EXPECT_NE(layer_pixels(fixture), before);
  // Splitting the samples into journal batches does not split the history: the stroke is one undo
  // entry, and one undo brings back all the pixels.
  EXPECT_EQ(fixture.session.document.history.undo.count, 1u);
  EXPECT_TRUE(fixture.session.document.modified);
  ASSERT_TRUE(fixture.run("history.undo").ok());
  EXPECT_EQ(layer_pixels(fixture), before);
}

TEST(PointerSession, FailingToolRollsBackAndIsRecreated) {
  SessionFixture fixture;
  RecordingJournal journal;
  fixture.session.journal = &journal;
  // Paints every sample, and fails on the third move.
  int moves = 0;
  fixture.tool.script = [&moves](testing::ScriptedTool& tool, const ToolEvent& event, ToolEventResult& result) {
    // The counter goes up only for moves, since the phase is tested first. It is not reset, so the
    // tool fails just once in this test, and the status 1 returned here turns up in the error
    // text.
    if (event.sample.phase == TAVELU_PHASE_MOVE && ++moves == 3) return 1;
    return testing::paint_dabs(tool, event, result);
  };
  const std::vector<std::uint32_t> before = layer_pixels(fixture);

  ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 5, 5)).ok());
  ASSERT_TRUE(send(fixture, sample(PointerPhase::move, 10, 5)).ok());
  ASSERT_TRUE(send(fixture, sample(PointerPhase::move, 20, 5)).ok());
  // Paint has to be on the layer before the failure, or the comparison after the rollback would
  // prove nothing.
  EXPECT_NE(layer_pixels(fixture), before);
  const Status failed = send(fixture, sample(PointerPhase::move, 30, 5));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), (ActionError{"tool_plugin", "Point tool failed (status 1, library scripted.so)"}));

  // The rollback covers the whole contact, including the dabs of the down and the two moves that
  // had succeeded, and it leaves no undo entry behind.
  EXPECT_EQ(layer_pixels(fixture), before);
  EXPECT_FALSE(fixture.session.contact.active());
  EXPECT_EQ(fixture.session.document.history.undo.count, 0u);
  EXPECT_EQ(fixture.tool.created, 1);
  // The instance that failed is destroyed and not put back among the kept ones, so no later
  // contact can meet its state.
  EXPECT_EQ(fixture.tool.destroyed, 1);
  EXPECT_TRUE(fixture.session.contact.tool_instances.empty());
  // The failed sample ends the recorded contact with the failure text.
  ASSERT_FALSE(journal.observed.empty());
  const auto& last = journal.observed.back();
  EXPECT_FALSE(last.success);
  EXPECT_EQ(last.failure, "tool_plugin: Point tool failed (status 1, library scripted.so)");
  ASSERT_EQ(journal.strokes().size(), 1u);
  // The failing sample is part of the record: one down and three moves. The batch is marked final
  // because the contact is over.
  EXPECT_EQ(journal.strokes()[0].samples.size(), 4u);
  EXPECT_TRUE(journal.strokes()[0].final);

  // The next down creates a new instance; a finished contact keeps its instance for the one after.
  ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 40, 40)).ok());
  ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 40, 40)).ok());
  EXPECT_EQ(fixture.tool.created, 2);
  ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 40, 40)).ok());
  ASSERT_TRUE(send(fixture, sample(PointerPhase::cancel, 40, 40)).ok());
  EXPECT_EQ(fixture.tool.created, 2);
  EXPECT_EQ(fixture.tool.destroyed, 1);
  EXPECT_EQ(fixture.tool.events.back().sample.phase, TAVELU_PHASE_CANCEL);
  // A cancel from the pointer is not a failure: the contact ends with its own undo entry, as the
  // one before it did with an up. The rolled back stroke added none, so the count is two.
  EXPECT_EQ(fixture.session.document.history.undo.count, 2u);
}

// The selected tool's instance is made before its first down, once, and
// that down paints with it.
TEST(PointerSession, SelectedToolIsPreparedBeforeTheFirstDown) {
  {
    SessionFixture fixture;
    prepare_selected_tool(fixture.session);
    EXPECT_EQ(fixture.tool.created, 1);
    // Instances are kept under the id of the plugin, painting, and not under the id of the
    // selected tool.
    EXPECT_EQ(fixture.session.contact.tool_instances.count("painting"), 1u);
    EXPECT_EQ(fixture.tool.options.size(), 1u);
    EXPECT_TRUE(fixture.tool.events.empty());
    // A second call finds the kept instance and sends nothing, so preparing again is harmless when
    // neither tool nor options have changed.
    prepare_selected_tool(fixture.session);
    EXPECT_EQ(fixture.tool.created, 1);
    EXPECT_EQ(fixture.tool.options.size(), 1u);

    const std::vector<std::uint32_t> before = layer_pixels(fixture);
    ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 5, 5)).ok());
    // While the contact holds the instance, none is made beside it.
    prepare_selected_tool(fixture.session);
    ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 9, 5)).ok());
    EXPECT_EQ(fixture.tool.created, 1);
    EXPECT_EQ(fixture.tool.destroyed, 0);
    // The options went over when the instance was prepared. They are the same at the down, so they
    // are not sent a second time.
    EXPECT_EQ(fixture.tool.options.size(), 1u);
    EXPECT_NE(layer_pixels(fixture), before);

    // Changed options reach the tool with the next down, and only then.
    fixture.session.parameters.spacing = 0.3f;
    ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 20, 20)).ok());
    ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 20, 20)).ok());
    ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 30, 30)).ok());
    ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 30, 30)).ok());
    // Two contacts followed the change, but only the first of them sent the options; the second
    // found them already up to date.
    ASSERT_EQ(fixture.tool.options.size(), 2u);
    float spacing = 0.0f;
    // The recorded options are raw bytes, so the float is copied out at its offset; reading it
    // through a cast pointer would depend on alignment.
    std::memcpy(&spacing, fixture.tool.options[1].data() + offsetof(ToolOptions, spacing), sizeof spacing);
    EXPECT_EQ(spacing, 0.3f);
  }
  // A library that makes no instance is left for the down to refuse.
  SessionFixture fixture;
  fixture.tool.fail_create = true;
  // Preparing reports no error here and keeps no instance. The down tries again and is the one
  // that returns the refusal to the caller.
  prepare_selected_tool(fixture.session);
  EXPECT_TRUE(fixture.session.contact.tool_instances.empty());
  const Status refused = send(fixture, sample(PointerPhase::down, 5, 5));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (ActionError{"tool_plugin", "Tool instance initialization failed"}));
}

TEST(PointerSession, DownAdmission) {
  struct Case {
    const char* name;
    float x;
    float y;
    bool eraser;
    // A plain function pointer is enough, because the preparing lambdas capture nothing and work
    // only on the session passed to them.
    void (*prepare)(PaintingSession&);
    std::optional<ActionError> refusal;
  };
  const auto none = [](PaintingSession&) {};
  const auto alpha_lock = [](PaintingSession& session) { session.document.layers.records[0].alpha_locked = true; };
  const auto hide = [](PaintingSession& session) { session.document.layers.rasters[0].visible = 0; };
  const auto read_only = [](PaintingSession& session) { session.read_only_depth = 1; };
  // The selected id has no entry in the fixture's registry, so the down finds no tool to start.
  const auto unregistered = [](PaintingSession& session) {
    session.selected_tool = "spray";
    session.tool_kind = engine::ToolKind::zoom;
  };
  const ActionError outside{"outside_canvas", "Stroke starts outside the canvas"};
  // The canvas spans 0 up to but not including 64 on both axes, so 63.5 is inside and 64 is
  // outside. The -0.5 guards the other side: cut to an integer it would become column 0 and pass.
  // Alpha lock stops only the eraser end; a brush may still start.
  const std::vector<Case> cases = {
      {"inside", 63.5f, 0, false, none, std::nullopt},
      {"at the width", 64, 3, false, none, outside},
      {"at the height", 3, 64, false, none, outside},
      {"left of the canvas", -0.5f, 3, false, none, outside},
      {"alpha-locked, eraser end", 3, 3, true, alpha_lock,
       ActionError{"alpha_locked", "Unlock layer transparency before erasing"}},
      {"alpha-locked, brush", 3, 3, false, alpha_lock, std::nullopt},
      {"hidden layer", 3, 3, false, hide, ActionError{"hidden_layer", "Current layer is hidden"}},
      {"read-only query", 3, 3, false, read_only, ActionError{"read_only", "Read-only queries cannot paint"}},
      {"no registration", 3, 3, false, unregistered,
       ActionError{"tool_plugin_missing", "Painting plugin is not loaded; check the painting library and plugin settings"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case gets its own fixture, since the preparation changes the session and an accepted
    // down leaves a contact open.
    SessionFixture fixture;
    test.prepare(fixture.session);
    Pointer down = sample(PointerPhase::down, test.x, test.y);
    down.eraser = test.eraser;
    const Status outcome = send(fixture, down);
    if (test.refusal) {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), *test.refusal);
      EXPECT_FALSE(fixture.session.contact.active());
      // The refusal comes from the session before the tool is asked, so the tool has recorded no
      // event.
      EXPECT_TRUE(fixture.tool.events.empty());
    } else {
      EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? "" : outcome.error().message);
      EXPECT_TRUE(fixture.session.contact.active());
    }
  }
}

// The hand and the zoom change the view only: they start on the backdrop
// or over a layer no brush may touch, and the document keeps its revision.
TEST(PointerSession, ViewToolsStartAnywhereAndKeepTheRevision) {
  struct Case {
    const char* name;
    engine::ToolKind tool;
    float x;
    bool hidden;
  };
  const Case cases[] = {
      {"hand left of the canvas", engine::ToolKind::hand, -20, false},
      {"hand over a hidden layer", engine::ToolKind::hand, 3, true},
      {"zoom right of the canvas", engine::ToolKind::zoom, 80, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SessionFixture fixture;
    fixture.registry.add_tool("hand", plugins::ToolKind::hand);
    fixture.registry.add_tool("zoom", plugins::ToolKind::zoom);
    if (test.hidden) fixture.session.document.layers.rasters[0].visible = 0;
    const std::uint64_t revision = fixture.session.revision;
    Pointer down = sample(PointerPhase::down, test.x, 3);
    // The override picks the tool for this contact alone; the session's selected tool is not
    // touched.
    down.tool_override = test.tool;
    const Status started = send(fixture, down);
    ASSERT_TRUE(started.ok()) << started.error().message;
    // The down has to reach the tool even at x = -20 or 80, where a brush would be refused as
    // outside the canvas.
    EXPECT_EQ(fixture.tool.events.size(), 1u);
    // The hand holds the pointer until the up; the zoom ends with its click.
    EXPECT_EQ(fixture.session.contact.active(), test.tool == engine::ToolKind::hand);
    if (fixture.session.contact.active()) {
      ASSERT_TRUE(send(fixture, sample(PointerPhase::move, test.x + 5, 8)).ok());
      ASSERT_TRUE(send(fixture, sample(PointerPhase::up, test.x + 5, 8)).ok());
    }
    EXPECT_FALSE(fixture.session.contact.active());
    // The down, and for the hand also the move and the up, leave the revision where it was.
    EXPECT_EQ(fixture.session.revision, revision);
  }
  // A brush sample still counts as a change.
  SessionFixture brush;
  ASSERT_TRUE(send(brush, sample(PointerPhase::down, 3, 3)).ok());
  EXPECT_EQ(brush.session.revision, 1u);
}

// The eyedropper reads the picture: a locked, alpha-locked or hidden
// active layer does not stop it (Alt holds it and marks the sample as the
// eraser end too), the canvas's edge still does.
TEST(PointerSession, ThePickerNeedsNoLayerItCouldEdit) {
  struct Case {
    const char* name;
    float x;
    void (*prepare)(PaintingSession&);
    std::optional<ActionError> refusal;
  };
  const Case cases[] = {
      {"alpha-locked layer", 3, [](PaintingSession& s) { s.document.layers.records[0].alpha_locked = true; },
       std::nullopt},
      {"pixel-locked layer", 3, [](PaintingSession& s) { s.document.layers.records[0].pixel_locked = true; },
       std::nullopt},
      {"hidden layer", 3, [](PaintingSession& s) { s.document.layers.rasters[0].visible = 0; }, std::nullopt},
      {"off the canvas", 70, [](PaintingSession&) {},
       ActionError{"outside_canvas", "Stroke starts outside the canvas"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SessionFixture fixture;
    test.prepare(fixture.session);
    Pointer down = sample(PointerPhase::down, test.x, 3);
    down.tool_override = engine::ToolKind::picker;
    // With a brush, the eraser end on an alpha-locked layer is refused; the picker skips the layer
    // checks, so the same sample passes. The position check remains and refuses x = 70 on the 64
    // pixel wide canvas.
    down.eraser = true;
    const Status outcome = send(fixture, down);
    if (test.refusal) {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), *test.refusal);
    } else {
      EXPECT_TRUE(outcome.ok()) << outcome.error().message;
      EXPECT_EQ(fixture.tool.events.size(), 1u);
    }
  }
}

TEST(PointerSession, RecordsEverySample) {
  SessionFixture fixture;
  RecordingJournal journal;
  fixture.session.journal = &journal;
  // A move without a contact is recorded; a second down is refused and the contact goes on.
  ASSERT_TRUE(send(fixture, sample(PointerPhase::move, 3, 3)).ok());
  // With no contact open the move still counts: it raises the revision and adds an entry to the
  // session's events.
  EXPECT_EQ(fixture.session.revision, 1u);
  EXPECT_EQ(fixture.session.events.entries().size(), 1u);
  ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 3, 3)).ok());
  // Taken after the first down has painted, so the comparison shows that the refused second down
  // neither added paint nor rolled the stroke back.
  const std::vector<std::uint32_t> painted = layer_pixels(fixture);
  const Status second = send(fixture, sample(PointerPhase::down, 4, 4));
  EXPECT_EQ(second.error(), (ActionError{"stroke_active", "Current tool has not received up/cancel"}));
  EXPECT_TRUE(fixture.session.contact.active());
  // The stroke so far stays.
  EXPECT_EQ(layer_pixels(fixture), painted);
  ASSERT_TRUE(send(fixture, sample(PointerPhase::move, 5, 5)).ok());
  // The tool still gets the moves of the first contact, which shows that the refusal did not take
  // its instance away.
  EXPECT_EQ(fixture.tool.events.back().sample.x, 5.0f);
  ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 5, 5)).ok());

  // A sample out of range never reaches the tool; outside an action it is journalled as refused input.
  Pointer far = sample(PointerPhase::move, 40000, 1);
  EXPECT_EQ(send(fixture, far).error(), (ActionError{"invalid_pointer", "Invalid coordinates or pressure"}));
  // A refused sample is written as text input and not as part of a stroke batch, with the error as
  // code, colon and message.
  const auto& refused = journal.observed.back();
  ASSERT_TRUE(std::holds_alternative<ObservedInputRecord>(refused.record));
  EXPECT_EQ(std::get<ObservedInputRecord>(refused.record).text, "Pointer: " + format_pointer_debug(far));
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.failure, "invalid_pointer: Invalid coordinates or pressure");

}

// The ring keeps 512 events; the numbering goes on.
TEST(PointerSession, EventRing) {
  SessionFixture ring;
  // The numbering starts at 1, so 513 events push out only the first: the ring then runs from 2 to
  // 513. The moves open no contact, and the remainder keeps x below 64.
  for (int i = 0; i < 513; ++i)
    ASSERT_TRUE(handle_pointer_event(ring.session, sample(PointerPhase::move, static_cast<float>(i % 64), 0), false,
                                     false)
                    .ok());
  const auto& entries = ring.session.events.entries();
  ASSERT_EQ(entries.size(), 512u);
  EXPECT_EQ(entries.front().sequence, 2u);
  EXPECT_EQ(entries.back().sequence, 513u);
  EXPECT_EQ(entries.back().revision, 513u);
}

// What a tool answers to one down, and whether the host takes it.
TEST(PointerSession, ToolAnswers) {
  struct Case {
    const char* name;
    const char* tool;
    ToolEventResult answer;
    // Empty means that the host accepts the answer; otherwise it holds the message expected under
    // the code tool_plugin.
    std::optional<const char*> refusal;
    // Tells whether the contact is still open after the down. An accepted answer can end it too,
    // as the pick of white does.
    bool continues;
  };
  const char* flags = "Tool returned invalid flags or color";
  const char* view = "Tool returned an invalid view";
  const char* state = "Tool returned an invalid contact state";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The answers list flags, colour, zoom and the two pan values. In the flags 1 is painting, 2 the
  // hand, 4 a picked colour and 8 a changed view, so 9 paints and moves the view while 3 joins two
  // states that exclude each other. 15 is all four bits, which makes 16 unknown. Colours end at
  // 0xFFFFFF, so 1 shifted by 24 is the first one too large. Zoom runs from 0.02 to 32 and pan to
  // one million either way, limits included; a value that is not a number fails both.
  const std::vector<Case> cases = {
      {"painting and hand bits", "brush", {3, 0, 0, 0, 0}, flags, false},
      {"flags above 15", "brush", {16, 0, 0, 0, 0}, flags, false},
      {"colour of 25 bits without a pick", "brush", {1, 1u << 24, 0, 0, 0}, flags, false},
      {"pick of white", "picker", {4, 0xFFFFFF, 0, 0, 0}, std::nullopt, false},
      {"zoom 0.02", "brush", {9, 0, 0.02f, 0, 0}, std::nullopt, true},
      {"zoom 32", "brush", {9, 0, 32.0f, 0, 0}, std::nullopt, true},
      {"zoom 32.01", "brush", {9, 0, 32.01f, 0, 0}, view, false},
      {"zoom 0.0199", "brush", {9, 0, 0.0199f, 0, 0}, view, false},
      {"zoom not a number", "brush", {9, 0, nan, 0, 0}, view, false},
      {"pan to one million", "brush", {9, 0, 1, 1000000.0f, -1000000.0f}, std::nullopt, true},
      {"pan beyond one million", "brush", {9, 0, 1, 1000064.0f, 0}, view, false},
      {"pan not a number", "brush", {9, 0, 1, 0, nan}, view, false},
      {"hand bit from a brush", "brush", {2, 0, 0, 0, 0}, state, false},
      {"painting bit from a picker", "picker", {1, 0, 0, 0, 0}, state, false},
      {"hand bit from the hand", "hand", {2, 0, 0, 0, 0}, std::nullopt, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SessionFixture fixture;
    fixture.registry.add_tool("hand", plugins::ToolKind::hand);
    fixture.session.selected_tool = test.tool;
    // The id and the kind are set by hand, without the select action, and have to agree. Building
    // a string makes the comparison go by text and not by the address of the literal.
    fixture.session.tool_kind = test.tool == std::string("hand")     ? engine::ToolKind::hand
                                : test.tool == std::string("picker") ? engine::ToolKind::picker
                                                                     : engine::ToolKind::brush;
    const ToolEventResult answer = test.answer;
    fixture.tool.script = [answer](testing::ScriptedTool&, const ToolEvent&, ToolEventResult& result) {
      result = answer;
      return 0;
    };
    const engine::View view_before = fixture.session.view;
    const Status outcome = send(fixture, sample(PointerPhase::down, 3, 3));
    if (test.refusal) {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), (ActionError{"tool_plugin", *test.refusal}));
      // An invalid answer must not be applied in part: the view stays as it was, and the instance
      // that gave the answer is destroyed.
      EXPECT_EQ(fixture.session.view, view_before);
      EXPECT_EQ(fixture.tool.destroyed, 1);
    } else {
      ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    }
    EXPECT_EQ(fixture.session.contact.active(), test.continues);
    if (!test.refusal && (answer.flags & TAVELU_RESULT_VIEW_CHANGED) != 0) {
      EXPECT_EQ(fixture.session.view.zoom, answer.zoom);
      EXPECT_EQ(fixture.session.view.pan_x, answer.pan_dx);
      EXPECT_EQ(fixture.session.view.pan_y, answer.pan_dy);
      // A view set by a tool switches automatic fitting off.
      EXPECT_FALSE(fixture.session.view.fit);
    }
    if (!test.refusal && (answer.flags & TAVELU_RESULT_COLOR_PICKED) != 0) {
      // The picked number 0xFFFFFF is stored as text, a hash sign and six capital hex digits.
      EXPECT_EQ(fixture.session.parameters.color, "#FFFFFF");
    }
  }

  // The hand contact continues on its moves; the state shows no drawing.
  SessionFixture fixture;
  fixture.registry.add_tool("hand", plugins::ToolKind::hand);
  fixture.session.selected_tool = "hand";
  fixture.session.tool_kind = engine::ToolKind::hand;
  ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 3, 3)).ok());
  ASSERT_TRUE(send(fixture, sample(PointerPhase::move, 6, 3)).ok());
  EXPECT_TRUE(fixture.session.contact.active());
  // Active and drawing are separate states: the hand holds the pointer but changes no pixels, so
  // it is not drawing and leaves no undo entry.
  EXPECT_FALSE(fixture.session.contact.drawing());
  ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 6, 3)).ok());
  EXPECT_FALSE(fixture.session.contact.active());
  EXPECT_EQ(fixture.session.document.history.undo.count, 0u);
}

TEST(PointerSession, HostTableFollowsTheOpacityMode) {
  for (const bool stroke : {false, true}) {
    SCOPED_TRACE(stroke ? "stroke" : "dab");
    SessionFixture fixture;
    fixture.session.parameters.opacity_mode = stroke ? engine::OpacityMode::stroke : engine::OpacityMode::dab;
    ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 3, 3)).ok());
    ASSERT_EQ(fixture.tool.events.size(), 1u);
    const ToolHostTable& host = fixture.tool.events[0].host;
    EXPECT_EQ(host.header.version, 1u);
    // The size in the header depends on the mode: 32 bytes for dab opacity and 64 for stroke
    // opacity, which adds the members about the stroke's origin. They are therefore checked only
    // in stroke mode.
    EXPECT_EQ(host.header.size, stroke ? 64u : 32u);
    EXPECT_NE(host.lease_target_pixels, nullptr);
    EXPECT_NE(host.sample_contact_color, nullptr);
    // The paint target is the layer, so the table offers no way to borrow mask samples; a null
    // entry is how the tool learns this.
    EXPECT_EQ(host.lease_target_mask, nullptr);
    if (stroke) {
      EXPECT_EQ(host.origin_flags, 1u);
      EXPECT_EQ(host.origin_tile_side, 64u);
      EXPECT_NE(host.lease_target_pixels_with_origin, nullptr);
      EXPECT_EQ(host.lease_target_mask_with_origin, nullptr);
    }
    // The down carries the stroke settings; later events carry none.
    EXPECT_TRUE(fixture.tool.events[0].settings.has_value());
    ASSERT_TRUE(send(fixture, sample(PointerPhase::move, 4, 3)).ok());
    EXPECT_FALSE(fixture.tool.events[1].settings.has_value());
  }
}

TEST(PointerSession, EyedropperReadsTheDisplay) {
  SessionFixture fixture;
  fixture.session.parameters.color = "#123456";
  // Nothing has been painted at this spot yet; the pick succeeds and the current colour stays as
  // it is.
  const Status first = pick_canvas_color(fixture.session, 1, 1);
  ASSERT_TRUE(first.ok()) << first.error().code << ": " << first.error().message;
  EXPECT_EQ(fixture.session.parameters.color, "#123456");
  // Row 2, column 5 of the 64 pixel wide layer, index 133. Below the alpha byte the value holds
  // 0A, 0B and 0C, which the pick returns as #0A0B0C.
  fixture.session.document.layers.rasters[0].pixels[2 * 64 + 5] = 0xFF0A0B0Cu;
  // The pixel was written directly and the engine has not seen the change. Marking the document
  // damaged makes the display be derived again, and the display is what the eyedropper reads.
  engine::mark_document_fully_damaged(fixture.session.document);
  // Fractions are cut off: 5.75 and 2.5 fall on the pixel in column 5 and row 2.
  ASSERT_TRUE(pick_canvas_color(fixture.session, 5.75f, 2.5f).ok());
  EXPECT_EQ(fixture.session.parameters.color, "#0A0B0C");
  // Negative zero lies on the canvas; a check on the sign bit would refuse it by mistake.
  EXPECT_TRUE(pick_canvas_color(fixture.session, -0.0f, 0).ok());
  EXPECT_EQ(pick_canvas_color(fixture.session, 64, 0).error(),
            (ActionError{"outside_canvas", "Eyedropper coordinates are outside the canvas"}));
}

// A raster mask of the active layer, filled with 255, as the paint target.
std::uint64_t paint_a_mask(PaintingSession& session) {
  engine::Document& document = session.document;
  engine::MaskState& masks = document.masks.state;
  // The metadata supplies the id that the plane and the paint target below have to share, and ties
  // the mask to the first layer.
  const engine::MaskMetadata mask = engine::allocate_mask_metadata(
      masks, engine::MaskOwner{engine::MaskOwnerKind::kLayer, document.layers.records[0].id});
  masks.items.push_back(mask);
  engine::MaskPlane plane;
  // The plane starts as one value for the whole area; the samples become an explicit array once a
  // contact writes to them.
  plane.samples = engine::MaskPlane::Uniform{255};
  plane.id = mask.id;
  document.masks.planes.push_back(plane);
  // Composition state is refreshed after both mask and plane are in place, and before the mask
  // becomes the paint target. The checks are EXPECT because ASSERT needs a function that returns
  // nothing.
  EXPECT_TRUE(engine::refresh_composition_state(document).ok());
  EXPECT_TRUE(engine::set_mask_paint_target(document, engine::PaintTarget::mask(mask.id)).ok());
  return mask.id;
}

// Runs while the samples are on loan. It writes a single byte, which fits the region of one by one
// A8 sample asked for below, and returns 0 for success.
uint32_t write_seven(void*, const RasterView* target) {
  *static_cast<std::uint8_t*>(target->data) = 7;
  return 0;
}

// A contact on a raster mask borrows its A8 samples, and only those.
TEST(PointerSession, MaskContact) {
  for (const bool stroke : {false, true}) {
    SCOPED_TRACE(stroke ? "stroke" : "dab");
    SessionFixture fixture;
    auto compositing = plugins::bind_plugin_library(TAVELU_COMPOSITING_MODULE, "compositing");
    ASSERT_TRUE(compositing.ok()) << compositing.error();
    engine::Document& document = fixture.session.document;
    document.compositing.backend = std::make_shared<plugins::NativeAdjustmentBackend>(*compositing);
    paint_a_mask(fixture.session);
    fixture.session.parameters.opacity_mode = stroke ? engine::OpacityMode::stroke : engine::OpacityMode::dab;
    fixture.tool.script = [](testing::ScriptedTool&, const ToolEvent& event, ToolEventResult& result) {
      // The position is cut to whole samples, so the down borrows (3, 3) and the up borrows (4,
      // 3).
      const EditRegion region{static_cast<uint32_t>(event.sample.x), static_cast<uint32_t>(event.sample.y), 1, 1};
      if (event.host.lease_target_mask(event.host.user_data, &region, write_seven, nullptr) != 0) return 1;
      // The down has to claim the contact as painting to keep it open; the up answers without
      // flags.
      result.flags = event.sample.phase == TAVELU_PHASE_DOWN ? TAVELU_RESULT_PAINTING : 0;
      return 0;
    };
    ASSERT_TRUE(send(fixture, sample(PointerPhase::down, 3, 3)).ok());
    const ToolHostTable& host = fixture.tool.events[0].host;
    // A mask contact has 40 bytes in dab mode, 8 more than a layer contact, which has no mask loan
    // to offer. In stroke mode the origin flags are 2 here, where a layer contact has 1.
    EXPECT_EQ(host.header.size, stroke ? 64u : 40u);
    EXPECT_NE(host.lease_target_mask, nullptr);
    EXPECT_EQ(host.lease_target_pixels_with_origin, nullptr);
    EXPECT_EQ(host.origin_flags, stroke ? 2u : 0u);
    EXPECT_EQ(host.lease_target_mask_with_origin != nullptr, stroke);
    ASSERT_TRUE(send(fixture, sample(PointerPhase::up, 4, 3)).ok());
    // std::get throws if the plane is still uniform, so this line also proves that painting turned
    // it into explicit samples.
    const auto& samples = std::get<engine::MaskPlane::Explicit>(document.masks.planes[0].samples);
    EXPECT_EQ(samples[3 * 64 + 3], 7);
    EXPECT_EQ(samples[3 * 64 + 4], 7);
    // The neighbour at column 5 was not borrowed and keeps the 255 of the fill, so the writes
    // stayed inside their regions.
    EXPECT_EQ(samples[3 * 64 + 5], 255);
    EXPECT_EQ(fixture.session.document.history.undo.count, 1u);
  }

  // Its RGBA pixels are refused, and the event fails with the reason.
  SessionFixture fixture;
  auto compositing = plugins::bind_plugin_library(TAVELU_COMPOSITING_MODULE, "compositing");
  ASSERT_TRUE(compositing.ok());
  fixture.session.document.compositing.backend = std::make_shared<plugins::NativeAdjustmentBackend>(*compositing);
  paint_a_mask(fixture.session);
  const std::vector<std::uint32_t> before = layer_pixels(fixture);
  // No script is set here, so the fixture's default tool asks for the layer's pixels although the
  // target is a mask.
  const Status refused = send(fixture, sample(PointerPhase::down, 3, 3));
  EXPECT_EQ(refused.error(), (ActionError{"tool_target", "An A8 mask contact cannot borrow mutable RGBA pixels"}));
  EXPECT_EQ(layer_pixels(fixture), before);
  // A down outside the canvas is refused on a mask too.
  EXPECT_EQ(send(fixture, sample(PointerPhase::down, -0.5f, 3)).error(),
            (ActionError{"outside_canvas", "Stroke starts outside the canvas"}));
}

}  // namespace
}  // namespace tavelu::application
