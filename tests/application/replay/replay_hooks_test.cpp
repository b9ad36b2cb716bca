// The session's side of the live recording: state checkpoints before an
// operation only when something changed, failed actions journalled, a
// journal that cannot be written restoring the document and stopping the
// recording until a new document, recordings of replaced documents,
// handed-over recordings, atomic groups journalled whole, the session
// clipboard in its entry and back after a failed group, moves with what
// they moved, the restore from
// the committed state and the rollback after a writer failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "application/files/png_encoder.h"
#include "application/replay/replay_actions.h"
#include "application/session/replay_hooks.h"
#include "application/session/session_snapshot.h"
#include "common/hex_digest.h"
#include "engine/clipboard/session_clipboard.h"
#include "engine/replay/journal_hashes.h"
#include "application/replay/replay_session.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;
using testing::error_of;
using testing::RecordedSession;
using testing::refusal_of;

// Copies the labels in the order of the recorder's index, so comparing the result with a list
// checks the number and order of the entries together. A checkpoint or inner action that slipped
// in would show up as an additional label.
std::vector<std::string> labels(const ReplayRecorder& recorder) {
  std::vector<std::string> out;
  for (const EventIndexEntry& entry : recorder.events) out.push_back(entry.label);
  return out;
}

// Reads the entry at this position of the index back from the journal, so callers see what was
// recorded and not just the label and success flag kept in memory. The read is checked with
// EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
replay::Event event(const ReplayRecorder& recorder, std::uint64_t index) {
  auto read = read_verified_journal_entry(recorder, index);
  EXPECT_TRUE(read.ok());
  return std::move(read).value();
}

// Every case gets a session of its own. The first view.set commits a known state, the case then
// alters one field directly, past the action layer, and the second view.set must notice the
// difference before it runs.
TEST(ReplayHooks, AStateCheckpointComesOnlyAfterAChange) {
  struct Case {
    const char* name;
    // Null marks the control case. It also shows that the zoom set by the first view.set counts as
    // committed and does not lead to a checkpoint itself.
    void (*change)(PaintingSession&);
  };
  const std::vector<Case> cases = {
      {"nothing", nullptr},
      {"brush parameters", [](PaintingSession& s) { s.parameters.radius = 31.0f; }},
      {"tool", [](PaintingSession& s) { s.tool_kind = engine::ToolKind::eraser; }},
      {"view", [](PaintingSession& s) { s.view.pan_x = 12.0f; }},
      {"user interface state", [](PaintingSession& s) { s.ui["panel"] = "layers"; }},
      {"selected tool", [](PaintingSession& s) { s.selected_tool = "smudge"; }},
      {"file", [](PaintingSession& s) { s.file_path = "/tmp/a.tvl"; }},
      {"dirty flag", [](PaintingSession& s) { s.document.modified = !s.document.modified; }},
      {"layer name", [](PaintingSession& s) { s.document.layers.records[0].name = "Ink"; }},
      {"layer opacity", [](PaintingSession& s) { s.document.layers.rasters[0].opacity = 40; }},
      {"resolution", [](PaintingSession& s) { s.document.document_info.resolution_ppi = 300; }},
  };
  for (const Case& c : cases) {
    RecordedSession recorded;
    ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
    if (c.change != nullptr) c.change(recorded.session());
    ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 3.0}}).ok());
    // A difference adds exactly one entry, placed before the operation that found it. With the
    // checkpoint there are four labels, without it three.
    const std::vector<std::string> expected =
        c.change == nullptr
            ? std::vector<std::string>{"Initial snapshot", "view.set", "view.set"}
            : std::vector<std::string>{"Initial snapshot", "view.set", "State checkpoint", "view.set"};
    EXPECT_EQ(labels(recorded.recorder()), expected) << c.name;
    if (c.change != nullptr) {
      // Entry 0 is the initial snapshot and entry 1 the first view.set, so the checkpoint sits at
      // index 2. Its source is an observation, not an action, because no action made the change.
      const replay::Event checkpoint = event(recorded.recorder(), 2);
      const auto* observed = std::get_if<replay::ObservedSource>(&checkpoint.source);
      ASSERT_NE(observed, nullptr) << c.name;
      EXPECT_EQ(observed->reason, "State synchronized before an operation");
    }
  }
}

// Layer 77 does not exist in the new session, so the rename is refused, yet the request still
// becomes the last entry with its arguments, marked as unsuccessful.
TEST(ReplayHooks, AFailedActionIsJournalledAsFailed) {
  RecordedSession recorded;
  auto refused = recorded.fixture.run("layer.rename", json::Value{{"layer_id", 77}, {"name", "x"}});
  ASSERT_FALSE(refused.ok());
  const ReplayRecorder& recorder = recorded.recorder();
  EXPECT_EQ(recorder.events.back().label, "layer.rename");
  EXPECT_FALSE(recorder.events.back().success);
  const replay::Event last = event(recorder, recorder.events.size() - 1);
  ASSERT_TRUE(last.error.has_value());
  // The journal keeps the error as one text, code and message joined by a colon. The caller gets
  // the two apart, with the message passed through failed_first, so the two texts are compared
  // separately.
  EXPECT_EQ(*last.error, "invalid_layer: Layer ID does not exist");
  EXPECT_EQ(refused.error(), (ActionError{"invalid_layer", testing::failed_first("Layer ID does not exist")}));
  const auto& action = std::get<replay::ActionSource>(last.source);
  // Depth 0 marks an action that was run directly and not from inside another one.
  EXPECT_EQ(action.depth, 0u);
  EXPECT_EQ(action.args["layer_id"], 77);
}

// The journal cannot take the entry of a completed action: the document
// goes back to the state the journal holds, the fault stops recording, and
// a new document records again.
TEST(ReplayHooks, AnUnwritableJournalStopsRecordingUntilANewDocument) {
  // The view.set gives the journal a committed entry after its snapshot, so there is a state to go
  // back to when the next entry cannot be written.
  RecordedSession recorded;
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  const ReplayRecorder& recorder = recorded.recorder();
  const std::uint64_t events = recorder.events.size();
  {
    // The limit leaves 10 bytes after the committed end, too few for the next entry. layer.add
    // therefore does its work first and fails when it is journalled. The inner block keeps the
    // limit away from the later steps, which have to write files again.
    testing::FileSizeLimit limit(recorder.committed_offset + 10);
    auto added = recorded.fixture.run("layer.add");
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), (ActionError{"io", "File too large (os error 27)"}));
  }
  EXPECT_EQ(recorded.session().document.layers.rasters.size(), 1u) << "the added layer is gone again";
  EXPECT_EQ(recorder.events.size(), events);
  // replay.status still answers while the fault is set, so a client can find out why recording
  // ended.
  auto status = recorded.fixture.run("replay.status");
  ASSERT_TRUE(status.ok());
  EXPECT_EQ((*status)["result"]["recording"], false);
  EXPECT_EQ((*status)["result"]["fault"], "io: File too large (os error 27)");
  // The status reports one event less than the index holds: with the initial snapshot and one
  // view.set the index has 2 entries and the status says 1.
  EXPECT_EQ((*status)["result"]["events"], events - 1);

  // The first failure carried the code io from the write itself. From now on the stored fault
  // turns the edit away, under the code replay_storage and with the first error quoted in the
  // message, and the layer count stays at 1.
  auto stopped = recorded.fixture.run("layer.add");
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), (ActionError{"replay_storage",
                                          "Recording stopped after a journal error: io: File too large (os error 27)"}));
  EXPECT_EQ(recorded.session().document.layers.rasters.size(), 1u);

  // The path is copied because canvas.new brings in another journal. The checks after it call
  // recorder() again for the same reason and do not use the reference taken above.
  const fs::path stopped_journal = recorder.journal_path;
  ASSERT_TRUE(recorded.fixture.run("canvas.new", json::Value{{"width", 40}, {"height", 30}}).ok());
  EXPECT_FALSE(recorded.session().replay.journal_error.has_value());
  EXPECT_FALSE(fs::exists(stopped_journal));
  // The new journal starts from its own snapshot. Neither the earlier view.set nor the refused
  // layer.add is carried over.
  EXPECT_EQ(labels(recorded.recorder()), (std::vector<std::string>{"Initial snapshot", "canvas.new"}));
  ASSERT_TRUE(recorded.fixture.run("layer.add").ok());
  EXPECT_EQ(recorded.recorder().events.back().label, "layer.add");
}

// After a journal error edits stay refused, but the work still leaves the
// program: the project is saved without its replay and says so, it opens
// and records again, and a PNG is exported.
TEST(ReplayHooks, AfterAJournalErrorTheWorkIsStillSavedAndExported) {
  RecordedSession recorded;
  // canvas.export is added to this fixture's registry by hand, since the test runs it by name
  // further down.
  recorded.fixture.registry.add_builtin("canvas.export", Operation::export_);
  // The stroke puts paint on the layer, so the pixel comparison after reopening has something to
  // lose.
  recorded.stroke(20);
  {
    testing::FileSizeLimit limit(recorded.recorder().committed_offset + 10);
    ASSERT_FALSE(recorded.fixture.run("layer.add").ok());
  }
  ASSERT_TRUE(recorded.session().replay.journal_error.has_value());
  // The text is copied now because the expected warning quotes it and opening the project later
  // clears the fault.
  const std::string fault = *recorded.session().replay.journal_error;
  const std::uint64_t events = recorded.recorder().events.size();
  ASSERT_EQ(refusal_of(recorded.fixture.run("layer.add")).code, "replay_storage");
  // Taken after the failed layer.add has been undone, so these are the pixels the project file has
  // to bring back.
  const std::vector<std::uint32_t> painted = recorded.session().document.layers.rasters[0].pixels;

  testing::ScratchFolder folder;
  const fs::path project = folder.root() / "kept.tvl";
  auto saved = recorded.fixture.run("document.save", json::Value{{"path", project.string()}});
  ASSERT_TRUE(saved.ok()) << error_of(saved).code << ": " << error_of(saved).message;
  EXPECT_EQ((*saved)["result"]["warnings"],
            json::Value::array({"Recording stopped after a journal error (" + fault +
                                "); the project was saved without its replay, with a new one that starts from "
                                "the saved state"}));
  // Apart from the warning this is a normal save: the session takes over the path and the document
  // no longer counts as modified.
  EXPECT_EQ(recorded.session().file_path, project);
  EXPECT_FALSE(recorded.session().document.modified);
  EXPECT_EQ(recorded.recorder().events.size(), events) << "nothing more reached the stopped journal";

  const fs::path picture = folder.root() / "kept.png";
  auto exported = recorded.fixture.run("canvas.export", json::Value{{"path", picture.string()}});
  ASSERT_TRUE(exported.ok()) << error_of(exported).code << ": " << error_of(exported).message;
  EXPECT_TRUE(fs::exists(picture));
  // Neither the save nor the export clears the fault. Edits are accepted again once a document is
  // opened or created.
  EXPECT_EQ(refusal_of(recorded.fixture.run("layer.add")).code, "replay_storage") << "edits stay refused";

  // Opening gives no warning, because the project holds a valid new replay that starts from the
  // saved state. The session then records into a journal whose first entry after the snapshot is
  // this document.open.
  auto opened = recorded.fixture.run("document.open", json::Value{{"path", project.string()}});
  ASSERT_TRUE(opened.ok()) << error_of(opened).code << ": " << error_of(opened).message;
  EXPECT_FALSE((*opened)["result"].contains("warnings"));
  EXPECT_EQ(recorded.session().document.layers.rasters[0].pixels, painted);
  EXPECT_FALSE(recorded.session().replay.journal_error.has_value());
  EXPECT_EQ(labels(recorded.recorder()), (std::vector<std::string>{"Initial snapshot", "document.open"}));
  EXPECT_TRUE(recorded.fixture.run("layer.add").ok());
  EXPECT_EQ(recorded.recorder().events.back().label, "layer.add");
}

// A save that cannot be written after a journal error keeps the document
// as it is now, not as the stopped journal last held it.
TEST(ReplayHooks, AFailedSaveAfterAJournalErrorKeepsTheLiveDocument) {
  RecordedSession recorded;
  recorded.stroke(20);
  // The fault is set by hand without a failed write, so the document has not been rolled back and
  // can differ from the committed state.
  recorded.session().replay.journal_error = "io: gone";
  // Work the journal never saw.
  recorded.session().document.layers.rasters[0].pixels[0] = 0xFF112233u;
  testing::ScratchFolder folder;
  // The folder named no was never created, so writing the project fails. Restoring the committed
  // state at this point, as other failed actions do, would throw away the pixel changed above.
  auto saved = recorded.fixture.run("document.save", json::Value{{"path", (folder.root() / "no" / "kept.tvl").string()}});
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(recorded.session().document.layers.rasters[0].pixels[0], 0xFF112233u);
  // A failed save must not leave its path behind, or the session would name a file that was never
  // written.
  EXPECT_FALSE(recorded.session().file_path.has_value());
}

// A text that is not UTF-8, built in memory where no reader checked it, is
// refused before anything runs: the journal never meets it and records on.
TEST(ReplayHooks, AStringThatIsNotUtf8IsRefusedBeforeTheJournal) {
  struct Case {
    const char* name;
    std::string action;
    json::Value args;
  };
  // 0xC3 opens a two-byte character whose second byte is missing, so this is 119 letters followed
  // by half a character, as a cut at 120 bytes could leave it.
  const std::string cut = std::string(119, 'x') + "\xC3";
  // The bad bytes sit in different places: a plain value, a string deep inside nested values, an
  // object key and the action's name. Checking just the top-level values would miss the last
  // three.
  const std::vector<Case> cases = {
      {"a name cut inside a character", "layer.rename", json::Value{{"layer_id", 1}, {"name", cut}}},
      {"a lone continuation byte deep inside", "layer.add", json::Value{{"extra", {{{"list", {"ok", "\x80"}}}}}}},
      {"an object key", "layer.add", json::Value{{"\xFF", 1}}},
      {"the action's name", "layer.add\xE9", json::Value::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedSession recorded;
    ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
    // Entry count and revision are taken before the refused call. If both stay the same, the
    // action neither ran nor was journalled as a failure, unlike a refused rename of a missing
    // layer.
    const std::uint64_t events = recorded.recorder().events.size();
    const std::uint64_t revision = recorded.session().revision;
    auto refused = recorded.fixture.run(c.action, c.args);
    EXPECT_EQ(error_of(refused), (ActionError{"invalid_arguments", "string contains invalid UTF-8 characters"}));
    EXPECT_EQ(recorded.recorder().events.size(), events);
    EXPECT_EQ(recorded.session().revision, revision);
    EXPECT_FALSE(recorded.session().replay.journal_error.has_value());
    // The same 119 letters with the character completed by 0xA9 are accepted, which shows that the
    // refusal was about the encoding and that recording goes on.
    ASSERT_TRUE(recorded.fixture.run("layer.rename", json::Value{{"layer_id", 1}, {"name", std::string(119, 'x') + "\xC3\xA9"}}).ok());
    EXPECT_EQ(recorded.recorder().events.back().label, "layer.rename");
  }
}

// Runs canvas.new twice, first with a width of 0 and then with a valid size. The old journal must
// outlive the refused request and may go only after the valid one.
TEST(ReplayHooks, ANewDocumentReplacesTheJournalOnlyOnceItsFirstEntriesAreWritten) {
  RecordedSession recorded;
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  const fs::path old = recorded.recorder().journal_path;
  // Refused while planning: journalled as a failed request into the old journal.
  ASSERT_FALSE(recorded.fixture.run("canvas.new", json::Value{{"width", 0}, {"height", 30}}).ok());
  EXPECT_EQ(recorded.recorder().journal_path, old);
  EXPECT_EQ(recorded.recorder().events.back().label, "canvas.new");
  EXPECT_FALSE(recorded.recorder().events.back().success);
  ASSERT_TRUE(recorded.fixture.run("canvas.new", json::Value{{"width", 40}, {"height", 30}}).ok());
  // After success the recorder points to another file and the old one is deleted. The failed
  // canvas.new went with it, so the new list holds a single canvas.new, and the committed width is
  // 40.
  EXPECT_NE(recorded.recorder().journal_path, old);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(labels(recorded.recorder()), (std::vector<std::string>{"Initial snapshot", "canvas.new"}));
  EXPECT_EQ(recorded.recorder().committed_state->metadata.width, 40u);
}

// A document put in place by anything but `new` ends its predecessor's
// journal: the operation becomes the first entry after a new genesis.
TEST(ReplayHooks, AReplacedDocumentStartsAJournalOfItsOwn) {
  RecordedSession recorded;
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  const fs::path old = recorded.recorder().journal_path;
  // The document is swapped directly, with no action to announce it. The next view.set has to
  // notice that this is another document and not a changed one.
  recorded.session().document = engine::create_blank_document(30, 20);
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 3.0}}).ok());
  EXPECT_FALSE(fs::exists(old));
  // There is no state checkpoint here: the difference went into the new initial snapshot, which
  // already has the 30 by 20 canvas, and view.set follows it.
  EXPECT_EQ(labels(recorded.recorder()), (std::vector<std::string>{"Initial snapshot", "view.set"}));
  EXPECT_EQ(recorded.recorder().committed_state->metadata.width, 30u);
}

// An opened image replaces the document, also while a fault stops the
// recording: its journal starts with it.
TEST(ReplayHooks, AnOpenedImageStartsAJournalEvenAfterAFault) {
  RecordedSession recorded;
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  testing::ScratchFolder folder;
  const fs::path picture = folder.root() / "small.png";
  // 30 by 20 pixels need 600 values, all of one colour. The size differs from the session's own
  // canvas, so the committed width shows which document the journal belongs to.
  auto png = encode_png_with_density(30, 20, std::vector<std::uint32_t>(600, 0xFF336699u), std::nullopt);
  ASSERT_TRUE(png.ok());
  testing::write_file_bytes(picture, *png);
  recorded.session().replay.journal_error = "io: gone";
  // Confirms that the fault really blocks an ordinary action, so the success of document.open
  // below is due to the replacement of the document.
  ASSERT_FALSE(recorded.fixture.run("view.set", json::Value{{"zoom", 3.0}}).ok());
  auto opened = recorded.fixture.run("document.open", json::Value{{"path", picture.string()}});
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_FALSE(recorded.session().replay.journal_error.has_value());
  EXPECT_EQ(labels(recorded.recorder()), (std::vector<std::string>{"Initial snapshot", "document.open"}));
  const engine::Metadata& head = recorded.recorder().committed_state->metadata;
  EXPECT_EQ(head.width, 30u);
  // The committed metadata names the picture as its source, so the journal also holds where the
  // document came from.
  EXPECT_EQ(head.source_file, picture);
}

// A recording placed in handed_over_recording takes over from the live one when the next action
// completes. That action is then the first entry written to the adopted journal.
TEST(ReplayHooks, AHandedOverRecordingIsAdoptedAfterTheAction) {
  RecordedSession recorded;
  recorded.record_a_few();
  const std::vector<std::string> before = labels(recorded.recorder());
  const fs::path old = recorded.recorder().journal_path;
  auto loaded = load_replay_archive(recorded.sealed());
  ASSERT_TRUE(loaded.ok());
  // The path has to be read before the recording is moved into the session, because the move
  // leaves the loaded result without it.
  const fs::path adopted = (*loaded)->journal_path;
  recorded.session().handed_over_recording = std::move(loaded).value();
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 5.0}}).ok());
  EXPECT_EQ(recorded.session().handed_over_recording, nullptr);
  EXPECT_EQ(recorded.recorder().journal_path, adopted);
  EXPECT_FALSE(fs::exists(old));
  // The adopted recording brings the same earlier entries and ends in the state the session is in,
  // so view.set is appended with no checkpoint before it.
  std::vector<std::string> expected = before;
  expected.push_back("view.set");
  EXPECT_EQ(labels(recorded.recorder()), expected);
  // Sealing and checking the result shows that the entry added after the takeover continues the
  // loaded entries as one valid archive.
  auto sealed = seal_journal_archive(recorded.recorder());
  ASSERT_TRUE(sealed.ok());
  EXPECT_TRUE(check_replay_archive(*sealed).ok());
}

// An atomic group is journalled as one entry after it ran; inside it nothing
// is journalled and a handed-over recording waits in its slot.
TEST(ReplayHooks, AnAtomicGroupIsJournalledWhole) {
  RecordedSession recorded;
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  recorded.fixture.registry.add_native("group", "grouper").document_atomic = true;
  // Declared before the handler, which captures it by reference, and filled after the archive is
  // loaded. The handler reads it when the group runs, by which time it is set.
  std::shared_ptr<ReplayRecorder> handed;
  bool waited = false;
  recorded.fixture.host.handlers["group"] = [&](PaintingSession& session, const json::Value&) -> Result<json::Value> {
    session.handed_over_recording = handed;
    for (double zoom : {3.0, 4.0}) {
      auto viewed = execute_action(session, Action{"view.set", json::Value{{"zoom", zoom}}, {}}, false);
      if (!viewed.ok()) return fail(viewed.error());
    }
    // Two inner actions have completed by now. Had one of them adopted the recording, the slot
    // would no longer hold it.
    waited = session.handed_over_recording == handed;
    return json::Value{{"done", true}};
  };
  auto loaded = load_replay_archive(recorded.sealed());
  ASSERT_TRUE(loaded.ok());
  handed = std::move(loaded).value();
  ASSERT_TRUE(recorded.fixture.run("group").ok());
  EXPECT_TRUE(waited);
  // Once the group itself has completed, the waiting recording is the live one, the very same
  // object.
  EXPECT_EQ(recorded.journal.live_recording(), handed.get());
  // The first two labels come from the loaded archive. The two inner view.set calls left no
  // entries, but their effect is in the committed state, whose zoom is the 4 set last.
  EXPECT_EQ(labels(recorded.recorder()), (std::vector<std::string>{"Initial snapshot", "view.set", "group"}));
  EXPECT_EQ(recorded.recorder().committed_state->metadata.view.zoom, 4.0f);
}

// The rolled-back native step comes back from the journal's committed
// state, pixels and history both.
TEST(ReplayHooks, ARolledBackStepComesBackFromTheCommittedState) {
  RecordedSession recorded;
  ASSERT_TRUE(recorded.fixture.run("brush.set", json::Value{{"color", "#3060C0"}}).ok());
  recorded.stroke(20);
  PaintingSession& session = recorded.session();
  // Pixels, undo count and journal head are taken before the failing action. The first two must
  // come back unchanged, while the head must move on.
  const auto pixels = session.document.layers.rasters.at(0).pixels;
  const std::uint64_t undo = session.document.history.undo.count;
  const Digest head = recorded.recorder().head_hash;
  recorded.fixture.registry.add_native("paint.then.fail", "painter").document_atomic = true;
  // The inner stroke succeeds, through points from x 10 to x 26 at y 50, and the handler fails
  // only afterwards. The document is therefore really changed when the rollback starts.
  recorded.fixture.host.handlers["paint.then.fail"] = [&](PaintingSession& s, const json::Value&) -> Result<json::Value> {
    json::Value points = json::Value::array();
    for (int i = 0; i < 5; ++i) points.push_back(json::Value{{"x", 10 + 4 * i}, {"y", 50}});
    auto stroked = execute_action(s, Action{"canvas.stroke", json::Value{{"points", points}}, {}}, false);
    if (!stroked.ok()) return fail(stroked.error());
    return fail(new_action_error("paint_failed", "gave up"));
  };
  ASSERT_FALSE(recorded.fixture.run("paint.then.fail").ok());
  EXPECT_TRUE(session.document.layers.rasters.at(0).pixels == pixels);
  EXPECT_EQ(session.document.history.undo.count, undo);
  const ReplayRecorder& recorder = recorded.recorder();
  // The failure is journalled after the document was restored, so the head hash changes although
  // the entry contains no tile changes.
  EXPECT_NE(recorder.head_hash, head);
  EXPECT_EQ(recorder.events.back().label, "paint.then.fail");
  EXPECT_FALSE(recorder.events.back().success);
  EXPECT_EQ(event(recorder, recorder.events.size() - 1).changes.size(), 0u) << "the entry finds the pixels unchanged";
}

// An atomic pipeline whose last step fails goes back to the state the
// journal committed before it, and its one entry says it failed.
TEST(ReplayHooks, AFailedAtomicPipelineComesBackFromTheCommittedState) {
  RecordedSession recorded;
  recorded.fixture.registry.add_builtin("pipeline.run", Operation::pipeline_run);
  recorded.stroke(20);
  PaintingSession& session = recorded.session();
  const auto pixels = session.document.layers.rasters.at(0).pixels;
  // Step a succeeds and adds a layer. Step b names layer 99, which does not exist, so the pipeline
  // fails with work already done.
  const json::Value steps = json::Value::array(
      {json::Value{{"id", "a"}, {"action", "layer.add"}},
       json::Value{{"id", "b"}, {"action", "layer.rename"}, {"args", json::Value{{"layer_id", 99}, {"name", "x"}}}}});
  auto run = recorded.fixture.run("pipeline.run", json::Value{{"atomic", true}, {"steps", steps}});
  // The call itself succeeds and reports the rollback in its result, while the journal entry is
  // marked as failed. Callers have to read rolled_back to learn the outcome.
  ASSERT_TRUE(run.ok()) << run.error().message;
  EXPECT_EQ((*run)["result"]["rolled_back"], true);
  EXPECT_EQ(session.document.layers.rasters.size(), 1u);
  EXPECT_TRUE(session.document.layers.rasters[0].pixels == pixels);
  const ReplayRecorder& recorder = recorded.recorder();
  EXPECT_EQ(recorder.events.back().label, "pipeline.run");
  EXPECT_FALSE(recorder.events.back().success);
  const std::vector<std::string> all = labels(recorder);
  EXPECT_EQ(std::count(all.begin(), all.end(), "layer.add"), 0) << "the inner steps are not journalled";
}

// A session clipboard copy carries the clipboard it left in its entry; an
// atomic group that changed the clipboard and then failed gives it back.
TEST(ReplayHooks, TheSessionClipboardIsJournalledAndComesBackWithAFailedGroup) {
  RecordedSession recorded;
  PaintingSession& session = recorded.session();
  // Two pixels, matching the first two numbers: the entry below reports a width of 2 and a height
  // of 1.
  auto built = engine::build_session_clipboard_payload({0xFF0000FFu, 0xFF00FF00u}, {2, 1, 3, 4, 100, 70});
  ASSERT_TRUE(built.ok());
  const engine::SharedSessionClipboard copied = std::move(built).value();
  session.clipboard = copied;
  const json::Value result = json::Value::object();
  // The copy is journalled directly without running the action, so the clipboard set above is the
  // one the entry has to describe.
  ASSERT_TRUE(journal_completed_action(session, "clipboard.copy", json::Value::object(), Operation::clipboard_copy,
                                       true, std::nullopt, &result)
                  .ok());
  const ReplayRecorder& recorder = recorded.recorder();
  const replay::Event entry = event(recorder, recorder.events.size() - 1);
  const auto* source = std::get_if<replay::ActionSource>(&entry.source);
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->context.has_value());
  const json::Value& status = (*source->context)["clipboard"];
  EXPECT_EQ(status["available"], true);
  EXPECT_EQ(status["scope"], "session");
  EXPECT_EQ(status["width"], 2);
  EXPECT_EQ(status["height"], 1);
  // The digest ties the entry to this exact payload, where width and height alone would fit many
  // others.
  EXPECT_EQ(status["sha256"], copied->digest);

  recorded.fixture.registry.add_native("copy.then.fail", "copier").document_atomic = true;
  recorded.fixture.host.handlers["copy.then.fail"] = [&](PaintingSession& s, const json::Value&) -> Result<json::Value> {
    // The handler empties the clipboard and then fails. Without the restore the session would stay
    // without a clipboard, although the group as a whole did nothing.
    s.clipboard.reset();
    return fail(new_action_error("copy_failed", "gave up"));
  };
  ASSERT_FALSE(recorded.fixture.run("copy.then.fail").ok());
  EXPECT_EQ(session.clipboard, copied);
}

// A move or nudge that ran carries the description of what it moved and by
// how much in its entry; one that failed carries none.
TEST(ReplayHooks, MovesAreJournalledWithTheirMovement) {
  // The entry is journalled directly, without running a move, so the movement has to follow from
  // the operation, its arguments and the session. An empty movement means that the entry must have
  // no context.
  struct Case {
    const char* name;
    const char* action;
    Operation operation;
    json::Value args;
    bool success;
    std::optional<json::Value> movement;
  };
  // A nudge becomes an offset: right is dx 1, and a large step up is dy -10, since y grows
  // downwards. With layer_ids the target is layers and the ids are listed together with the linked
  // masks, of which there are none here.
  const Case cases[] = {
      {"a move of the active layer", "canvas.move", Operation::move_pixels, {{"dx", 3}, {"dy", -2}}, true,
       json::Value{{"target", "layer"}, {"dx", 3}, {"dy", -2}}},
      {"a nudge by one step", "canvas.nudge", Operation::nudge, {{"direction", "right"}}, true,
       json::Value{{"target", "layer"}, {"dx", 1}, {"dy", 0}}},
      {"a large nudge", "canvas.nudge", Operation::nudge, {{"direction", "up"}, {"large", true}}, true,
       json::Value{{"target", "layer"}, {"dx", 0}, {"dy", -10}}},
      {"listed layers", "canvas.move", Operation::move_pixels, {{"layer_ids", {1}}, {"dx", 1}, {"dy", 0}}, true,
       json::Value{{"target", "layers"}, {"layer_ids", {1}}, {"linked_mask_ids", json::Value::array()},
                   {"dx", 1}, {"dy", 0}}},
      {"a refused move", "canvas.move", Operation::move_pixels, {{"dx", 3}, {"dy", 0}}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedSession recorded;
    const json::Value result = json::Value::object();
    ASSERT_TRUE(journal_completed_action(recorded.session(), c.action, c.args, c.operation, c.success,
                                         c.success ? std::nullopt : std::optional<std::string>("movement: refused"),
                                         c.success ? &result : nullptr)
                    .ok());
    const ReplayRecorder& recorder = recorded.recorder();
    const replay::Event entry = event(recorder, recorder.events.size() - 1);
    const auto* source = std::get_if<replay::ActionSource>(&entry.source);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->action, c.action);
    if (c.movement) {
      ASSERT_TRUE(source->context.has_value());
      // The whole context is compared, so anything recorded besides the movement would fail the
      // case too.
      EXPECT_EQ(*source->context, (json::Value{{"movement", *c.movement}}));
    } else {
      EXPECT_FALSE(source->context.has_value());
    }
  }
}

// ---- Restore and rollback --------------------------------------------------------

// A hand-made committed state of 100 x 70 (four tiles) with one layer plane
// and mask plane 5, each tile of value `tile_values[t]`.
replay::SharedReplayState committed_with_mask(const engine::Document& document,
                                             const std::vector<std::uint8_t>& tile_values) {
  // The caller must pass at least one value per tile, because tile_values is indexed up to the
  // tile count. For 100 by 70 that is two columns by two rows, so four values.
  auto state = std::make_shared<replay::ReplayState>();
  state->metadata.width = document.width;
  state->metadata.height = document.height;
  const std::uint64_t tiles = replay::tile_count(document.width, document.height);
  // A tile made from a single value stands for one where all pixels are equal. The four tiles of
  // the layer share that colour, and as there is just one layer, its plane also serves as the
  // composite.
  state->layers.push_back(std::make_shared<const replay::TilePlane>(
      replay::TilePlane::filled(tiles, replay::make_tile(std::vector<std::uint32_t>{0xFF102030u}))));
  state->composite = state->layers[0];
  replay::MaskTilePlane mask;
  for (std::uint64_t t = 0; t < tiles; ++t) {
    const replay::MaskTile tile = replay::make_tile(std::vector<std::uint8_t>{tile_values[t]});
    // Data and digest are pushed together, so entry t of both lists describes the same tile.
    mask.data.push_back(tile.data);
    mask.digests.push_back(tile.digest);
  }
  state->masks[5] = std::make_shared<const replay::MaskTilePlane>(std::move(mask));
  return state;
}

TEST(SessionRestore, MaskPlanesComeBackUniformOrWhole) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> tiles;
  };
  for (const Case& c : {Case{"every tile 7", {7, 7, 7, 7}}, Case{"one tile differs", {7, 7, 200, 7}}}) {
    RecordedSession recorded;
    PaintingSession& session = recorded.session();
    // The id 5 matches the key under which the committed state keeps its mask. The live value is
    // 0, so a 7 after the restore can only come from that state.
    session.document.masks.planes.push_back(engine::MaskPlane{engine::MaskPlane::Uniform{0}, 5, 3});
    std::optional<SessionSnapshot> taken;
    // The snapshot is tied to the hand-made state and not to the recorder's own, which has no mask
    // plane 5.
    capture_committed_snapshot(taken, session, committed_with_mask(session.document, c.tiles));
    const SessionSnapshot& snapshot = *taken;
    // Clearing the layer makes sure that the colour found after the restore was taken from the
    // committed tiles.
    session.document.layers.rasters[0].pixels.assign(100 * 70, 0u);
    restore_committed_session_state(snapshot, session);
    const engine::Document& document = session.document;
    EXPECT_TRUE(std::all_of(document.layers.rasters[0].pixels.begin(), document.layers.rasters[0].pixels.end(),
                            [](std::uint32_t p) { return p == 0xFF102030u; }))
        << c.name;
    ASSERT_EQ(document.masks.planes.size(), 1u);
    const engine::MaskPlane& plane = document.masks.planes[0];
    // Four equal tiles must come back as a uniform plane. With tile 2 at 200 the plane needs all
    // 7000 samples written out.
    if (c.tiles[2] == 7) {
      EXPECT_EQ(plane.samples, (engine::MaskPlane::Samples{engine::MaskPlane::Uniform{7}})) << c.name;
    } else {
      const auto* samples = std::get_if<engine::MaskPlane::Explicit>(&plane.samples);
      ASSERT_NE(samples, nullptr) << c.name;
      ASSERT_EQ(samples->size(), 100u * 70u);
      // Tile 2 is the bottom-left tile: x 0..63, y 64..69.
      EXPECT_EQ((*samples)[65 * 100 + 10], 200);
      // Samples are stored row by row, so an index is y times 100 plus x. This one, at x 10 and y
      // 10, lies in tile 0, and the next, at x 70 and y 65, in tile 3. Both must keep the 7 of
      // their own tile.
      EXPECT_EQ((*samples)[10 * 100 + 10], 7);
      EXPECT_EQ((*samples)[65 * 100 + 70], 7);
    }
    // The restore leaves all four layer tiles and mask tiles marked, so the next entry compares
    // them with the journal again and does not rely on marks from before the restore.
    EXPECT_TRUE(document.replay.damage.dirty);
    EXPECT_EQ(document.replay.layer_tiles.size(), 4u);
    EXPECT_EQ(document.replay.mask_tiles.size(), 4u);
  }
}

TEST(SessionRestore, TheLayerListComesBackWithItsPlanes) {
  RecordedSession recorded;
  PaintingSession& session = recorded.session();
  recorded.stroke(20);
  ASSERT_TRUE(recorded.fixture.run("layer.add").ok());
  // The snapshot is taken while the session has two layers and its state is fully recorded.
  auto two = capture_recorded_snapshot(session);
  ASSERT_TRUE(two.has_value());
  const auto painted = session.document.layers.rasters[0].pixels;
  const std::uint64_t identity = session.document.identity;
  const bool dirty = session.document.modified;

  // One layer fewer now: the restore adds it back with its planes.
  recorded.session().document.layers.rasters.pop_back();
  // Raster and record of a layer sit at the same position in two lists, so both are removed. The
  // active index then goes to 0 so that it does not point past the remaining layer.
  recorded.session().document.layers.records.pop_back();
  session.document.layers.active = 0;
  // The flag is turned round, so it can match the saved value later only if the restore sets it.
  session.document.modified = !dirty;
  restore_committed_session_state(*two, session);
  ASSERT_EQ(session.document.layers.rasters.size(), 2u);
  EXPECT_TRUE(session.document.layers.rasters[0].pixels == painted);
  EXPECT_EQ(session.document.layers.rasters[1].pixels.size(), 100u * 70u);
  // The restored document keeps its identity: it is the same document in an earlier state, not a
  // replacement.
  EXPECT_EQ(session.document.identity, identity);
  EXPECT_EQ(session.document.modified, dirty);
  EXPECT_TRUE(session.contact.released.empty());
  EXPECT_TRUE(session.contact.batch.empty());
  // The next entries offer every tile and find them all recorded: no
  // checkpoint, and the action changes no tile.
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  const ReplayRecorder& recorder = recorded.recorder();
  const std::vector<std::string> all = labels(recorder);
  // A checkpoint would stand between these two labels if the restored session differed from the
  // committed state in any recorded way.
  EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()), (std::vector<std::string>{"layer.add", "view.set"}));
  EXPECT_EQ(event(recorder, recorder.events.size() - 1).changes.size(), 0u);
}

TEST(WriterRollback, GoesBackToTheOldestOperationTheJournalHoldsForCertain) {
  RecordedSession recorded(100, 70, desktop_client);
  PaintingSession& session = recorded.session();
  ASSERT_TRUE(start_replay_recording(session).ok());
  const ActionError failure{"replay_storage", "Background replay writer stopped"};

  // Without a desktop operation: the fault, nothing else.
  const auto pixels = session.document.layers.rasters[0].pixels;
  // With no operation released or under way there is nothing to restore. The failure passed in
  // comes back unchanged, and its code and message become the journal fault.
  const Status alone = roll_back_after_writer_failure(session, fail(failure));
  EXPECT_EQ(alone.error(), failure);
  EXPECT_EQ(session.replay.journal_error, "replay_storage: Background replay writer stopped");
  // The fault has to be cleared, or the actions below would be refused and the test could not
  // build up its operations.
  session.replay.journal_error.reset();

  // Two released and a current one: the oldest is restored, the journal cut
  // back to its base.
  std::optional<SessionSnapshot> oldest;
  make_desktop_operation(oldest, session);
  // The base holds the journal's length, entry count and head hash at the time of the snapshot. It
  // is copied out before the operation is moved into the released list.
  const JournalBase base = *oldest->journal_base;
  session.contact.released.push_back(std::move(*oldest));
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  recorded.stroke(30);
  std::optional<SessionSnapshot> next;
  // This operation and the current one below start after the zoom and the stroke. Going back to
  // either of them would leave both changes in place.
  make_desktop_operation(next, session);
  session.contact.released.push_back(std::move(*next));
  make_desktop_operation(session.contact.recording, session);
  // Confirms that the stroke changed the pixels, otherwise the comparison after the rollback would
  // prove nothing.
  ASSERT_NE(session.document.layers.rasters[0].pixels, pixels);
  const Status rolled = roll_back_after_writer_failure(session, fail(failure));
  EXPECT_EQ(rolled.error(), failure);
  EXPECT_TRUE(session.document.layers.rasters[0].pixels == pixels);
  EXPECT_EQ(session.view.zoom, 1.0f);
  // The newer operations are dropped together with the restored one, since they were built on work
  // that no longer exists.
  EXPECT_TRUE(session.contact.released.empty());
  EXPECT_FALSE(session.contact.recording.has_value());
  const ReplayRecorder& recorder = recorded.recorder();
  EXPECT_EQ(recorder.events.size(), base.events);
  EXPECT_EQ(recorder.head_hash, base.head_hash);
  // The file itself is cut back to the base offset, so the view.set and stroke entries are gone
  // from disk as well as from the index.
  EXPECT_EQ(fs::file_size(recorder.journal_path), base.offset);

  // A render failure rolls back too, but leaves the fault as it was.
  session.replay.journal_error.reset();
  make_desktop_operation(session.contact.recording, session);
  const Status render = roll_back_after_writer_failure(session, fail(ActionError{"render_error", "x"}));
  EXPECT_FALSE(render.ok());
  // The operation is undone and removed, but with the code render_error the journal is not blamed,
  // so recording is not stopped.
  EXPECT_FALSE(session.replay.journal_error.has_value());
  EXPECT_FALSE(session.contact.recording.has_value());
}

}  // namespace
}  // namespace tavelu::application
