// Opening a file in place of the session's document, and saving it as a
// native project.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "application/files/project_reader.h"
#include "application/files/project_replay_head.h"
#include "application/files/project_writer.h"
#include "application/replay/live_journal.h"
#include "application/session_fixture.h"
#include "engine/render/display_render.h"
#include "engine/document/document_limits.h"
#include "plugins/built_library.h"
#include "reference_script.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::SessionFixture;

// A 2 x 1 RGBA PNG at 11811 pixels per metre, packed by Python's struct and
// zlib: RGBA 11 22 33 44 and FF 00 AA 80.
const unsigned char two_pixels[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x09, 0x70, 0x48, 0x59, 0x73, 0x00, 0x00, 0x2e, 0x23, 0x00, 0x00, 0x2e, 0x23, 0x01, 0x78, 0xa5, 0x3f, 0x76,
    0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10, 0x54, 0x32, 0x76, 0xf9, 0xcf, 0xb0,
    0xaa, 0x01, 0x00, 0x09, 0xd5, 0x02, 0xd4, 0xcc, 0x3b, 0x0f, 0x50, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
    0x44, 0xae, 0x42, 0x60, 0x82,
};

// GoogleTest builds a new fixture object for each test, so session changes and files in the folder
// do not carry over from one test to the next.
class DocumentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-open");
    // With an empty path, folder_ / "two.png" would be a relative name and the tests would write
    // into the working directory. A fatal failure here keeps the test body from running.
    ASSERT_FALSE(folder_.empty());
    // The temporary stream closes at the end of the statement, so the image is complete on disk
    // before a test opens it.
    std::ofstream(folder_ / "two.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(two_pixels), sizeof two_pixels);
  }
  void TearDown() override { fs::remove_all(folder_); }

  SessionFixture fixture_;
  fs::path folder_;
};

TEST_F(DocumentFiles, AnImageReplacesTheDocument) {
  PaintingSession& session = fixture_.session;
  // The view, the state entries and the file path get non-default values first; otherwise the
  // checks that opening resets them would pass without any reset.
  ASSERT_TRUE(fixture_.run("view.set", json::Value{{"zoom", 4}, {"pan_x", 10}}).ok());
  session.state_entries["painting.reference"] = 1;
  session.state_entries["selection.display"] = 2;
  session.file_path = folder_ / "earlier.tvl";
  const std::uint64_t earlier = session.document.identity;

  const auto opened = fixture_.run("document.open", json::Value{{"path", (folder_ / "two.png").string()}});
  ASSERT_TRUE(opened.ok()) << error_of(opened).message;
  const json::Value& state = opened.value()["result"];
  EXPECT_EQ(state["width"], 2);
  EXPECT_EQ(state["height"], 1);
  // An imported image counts as unsaved work, unlike an opened project, which comes up with dirty
  // false.
  EXPECT_EQ(state["dirty"], true);
  EXPECT_NE(session.document.identity, earlier);
  // Pixels are packed with alpha in the top byte, then red, green and blue: RGBA 11 22 33 44
  // becomes 0x44112233, and FF 00 AA 80 becomes 0x80FF00AA.
  EXPECT_EQ(session.document.layers.rasters[0].pixels, (std::vector<std::uint32_t>{0x44112233u, 0x80FF00AAu}));
  // 11811 pixels per metre times 0.0254 metres per inch is 299.9994, so the whole number 300 needs
  // rounding; truncation would give 299.
  EXPECT_EQ(session.document.document_info.resolution_ppi, 300u);
  // The image is remembered only as the source. The project path is cleared, so the earlier
  // project no longer counts as this document's file.
  EXPECT_EQ(session.source_file_path, folder_ / "two.png");
  EXPECT_FALSE(session.file_path.has_value());
  EXPECT_EQ(session.view, engine::View{});
  EXPECT_TRUE(session.state_entries.empty());
  EXPECT_EQ(session.document.history.undo.count, 0u);
}

// The cases run on one session in turn, so each also starts from whatever the failed opens before
// it left behind.
TEST_F(DocumentFiles, AFailedOpenLeavesTheSessionAsItWas) {
  PaintingSession& session = fixture_.session;
  session.file_path = folder_ / "earlier.tvl";
  const std::uint64_t earlier = session.document.identity;
  std::ofstream(folder_ / "notes.txt") << "hello";
  // The extension marks this as a project, though the content is not one. It is expected to fail
  // with "io", while the text file above fails with "image".
  std::ofstream(folder_ / "project.tvl") << "anything";
  // Masks without the compositing library.
  engine::Document masked = engine::create_blank_document(4, 4);
  // A hand-built mask: one metadata item paired with one uniform plane, and next_id set past the
  // id in use.
  masked.masks.state.items.push_back(engine::MaskMetadata{{engine::MaskOwnerKind::kLayer, 1}, 1});
  masked.masks.state.next_id = 2;
  masked.masks.planes.push_back(engine::MaskPlane{engine::MaskPlane::Uniform{255}, 1, 0});
  // Written directly rather than through document.save, so the session's own path and document
  // stay untouched before the checks.
  ASSERT_TRUE(write_native_project(masked, folder_ / "masked.tvl", {}).ok());
  struct Case {
    std::string path;
    const char* code;
  };
  // The last case is a well-formed project that is refused only for want of a renderer, so it
  // covers a refusal that has nothing to do with a bad file.
  const std::vector<Case> cases = {
      {(folder_ / "missing.png").string(), "io"},
      {(folder_ / "notes.txt").string(), "image"},
      {(folder_ / "project.tvl").string(), "io"},
      {folder_.string(), "io"},
      {(folder_ / "masked.tvl").string(), "renderer_missing"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    EXPECT_EQ(error_of(fixture_.run("document.open", json::Value{{"path", test.path}})).code, test.code);
    EXPECT_EQ(session.document.identity, earlier);
    EXPECT_EQ(session.file_path, folder_ / "earlier.tvl");
    // Never set in this test, so a value here could only come from an open that failed halfway.
    EXPECT_FALSE(session.source_file_path.has_value());
  }
}

// With the compositor bound, every typed graph node needs a descriptor; this
// registry declares none, not even the compositor's own.
TEST_F(DocumentFiles, AProjectGraphOfUndeclaredNodeTypesDoesNotOpen) {
  PaintingSession& session = fixture_.session;
  // The blank document's graph, saved with its replay.
  LiveReplayJournal journal;
  // The journal is attached just for the save, so that the file carries a replay, and detached
  // before the open.
  session.journal = &journal;
  ASSERT_TRUE(fixture_.run("document.save", json::Value{{"path", (folder_ / "typed.tvl").string()}}).ok());
  session.journal = nullptr;
  // The save has set this path. Clearing it lets the last check show that the refused open did not
  // set it again.
  session.file_path.reset();
  // Bound only after the save: from here on the node types in the saved graph must be declared,
  // which the registry cannot satisfy.
  fixture_.registry.loaded["compositing"] = std::make_shared<testing::LibraryPlugin>(
      plugins::testing::built_library("tavelu_compositing.so", "compositing"));
  const std::uint64_t earlier = session.document.identity;
  const ActionError error =
      error_of(fixture_.run("document.open", json::Value{{"path", (folder_ / "typed.tvl").string()}}));
  EXPECT_EQ(error.code, "missing_node_type");
  EXPECT_EQ(error.message, testing::failed_first("compositing.layer"));
  EXPECT_EQ(session.document.identity, earlier);
  EXPECT_FALSE(session.file_path.has_value());
}

// Round trip: edit, save, replace the document, open, then compare with copies taken before the
// save.
TEST_F(DocumentFiles, ASavedProjectOpensAsTheSameDocument) {
  PaintingSession& session = fixture_.session;
  LiveReplayJournal journal;
  session.journal = &journal;
  ASSERT_TRUE(fixture_.run("layer.add").ok());
  ASSERT_TRUE(fixture_.run("layer.rename", json::Value{{"index", 1}, {"name", "Ink"}}).ok());
  json::Value points = json::Value::array();
  // Five points at x = 8, 14, 20, 26 and 32, all at y = 20: a short horizontal stroke.
  for (int i = 0; i < 5; ++i) points.push_back(json::Value{{"x", 8 + 6 * i}, {"y", 20}});
  const auto stroke = fixture_.run("canvas.stroke", json::Value{{"points", std::move(points)}});
  ASSERT_TRUE(stroke.ok()) << error_of(stroke).message;
  // Copies, not references: canvas.new below replaces the document, and the opened one must be
  // compared with what was painted.
  const std::vector<engine::Raster> painted = session.document.layers.rasters;
  const std::vector<engine::LayerRecord> records = session.document.layers.records;
  // Without this, the check that saving clears the flag would also hold for a document that was
  // never modified.
  ASSERT_TRUE(session.document.modified);

  const fs::path target = folder_ / "a.tvl";
  const auto saved = fixture_.run("document.save", json::Value{{"path", target.string()}});
  ASSERT_TRUE(saved.ok()) << error_of(saved).message;
  EXPECT_EQ(saved.value()["result"], (json::Value{{"path", target.string()}}));
  EXPECT_EQ(session.file_path, target);
  EXPECT_FALSE(session.document.modified);
  EXPECT_FALSE(session.pending_save.has_value());

  // An 8 x 8 canvas takes the place of the painted one, so matching layers afterwards can only
  // come from the file.
  ASSERT_TRUE(fixture_.run("canvas.new", json::Value{{"width", 8}, {"height", 8}}).ok());
  const auto opened = fixture_.run("document.open", json::Value{{"path", target.string()}});
  ASSERT_TRUE(opened.ok()) << error_of(opened).message;
  EXPECT_EQ(session.document.layers.rasters, painted);
  EXPECT_EQ(session.document.layers.records, records);
  EXPECT_EQ(session.file_path, target);
  // For a project both paths name the opened file, whereas an image sets only the source path.
  EXPECT_EQ(session.source_file_path, target);
  EXPECT_FALSE(session.document.modified);
  EXPECT_EQ(opened.value()["result"]["dirty"], false);
  EXPECT_FALSE(opened.value()["result"].contains("warnings"));
  // The project's own replay records on.
  ASSERT_NE(journal.live_recording(), nullptr);
  EXPECT_EQ(journal.live_recording()->events.back().label, "document.open");
  // A replay started afresh by the open would hold just two events, the initial snapshot and the
  // open. More than three shows that the saved history was carried on.
  EXPECT_GT(journal.live_recording()->events.size(), 3u);
  // The journal is a local that dies before the fixture's session, so the session must not keep
  // pointing at it.
  session.journal = nullptr;
}

// A replay whose records do not check out is left out: the layers and the
// metadata open on their own records, and a new replay starts from them. A
// layer that differs from a sound replay's head refuses the file, and so
// does a version 3 file without replay bytes.
TEST_F(DocumentFiles, ADamagedReplayIsLeftOutAndADamagedLayerRefuses) {
  PaintingSession& session = fixture_.session;
  LiveReplayJournal journal;
  session.journal = &journal;
  ASSERT_TRUE(fixture_.run("layer.add").ok());
  ASSERT_TRUE(fixture_.run("layer.rename", json::Value{{"index", 1}, {"name", "Ink"}}).ok());
  json::Value points = json::Value::array();
  for (int i = 0; i < 5; ++i) points.push_back(json::Value{{"x", 8 + 6 * i}, {"y", 20}});
  ASSERT_TRUE(fixture_.run("canvas.stroke", json::Value{{"points", std::move(points)}}).ok());
  const std::vector<engine::Raster> painted = session.document.layers.rasters;
  const std::vector<engine::LayerRecord> records = session.document.layers.records;
  const fs::path saved = folder_ / "saved.tvl";
  ASSERT_TRUE(fixture_.run("document.save", json::Value{{"path", saved.string()}}).ok());
  std::ifstream in(saved, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Keeps the offset counted back from the end of the file from wrapping below zero.
  ASSERT_GT(bytes.size(), 200u);
  // The archive ends the file: its last record's payload sits before the
  // 44-byte footer. The first layer's pixels start after the 24-byte header
  // and the layer's two flag bytes.
  const std::string_view damaged_replay =
      "The project's replay is damaged (replay_integrity: Replay hash chain mismatch); "
      "its layers and metadata opened, and a new replay starts from them";
  struct Case {
    const char* name;
    std::size_t flipped;
    // Empty when the file must still open, with a warning; otherwise the exact error expected.
    std::optional<ActionError> refusal;
  };
  const Case cases[] = {
      {"a byte of the replay", bytes.size() - 44 - 5, std::nullopt},
      {"a byte of a layer", 24 + 2 + 4 * (20 * 64 + 20),
       ActionError{"replay_integrity", testing::failed_first("Saved document does not match its replay head")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string changed = bytes;
    // XOR with a non-zero value changes the byte whatever it held, so the damage is never a no-op.
    changed[c.flipped] = static_cast<char>(changed[c.flipped] ^ 0x5A);
    const fs::path file = folder_ / "changed.tvl";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(changed.data(), static_cast<std::streamsize>(changed.size()));
    // Puts a different document in place for each case, so that neither the painted layers nor the
    // identity can be left over from the case before.
    ASSERT_TRUE(fixture_.run("canvas.new", json::Value{{"width", 8}, {"height", 8}}).ok());
    const std::uint64_t before = session.document.identity;
    const auto opened = fixture_.run("document.open", json::Value{{"path", file.string()}});
    if (c.refusal) {
      EXPECT_EQ(error_of(opened), *c.refusal);
      // The refusal must come before the session's document is replaced, so the small canvas is
      // still there.
      EXPECT_EQ(session.document.identity, before);
      continue;
    }
    ASSERT_TRUE(opened.ok()) << error_of(opened).message;
    EXPECT_EQ(opened.value()["result"]["warnings"], json::Value::array({damaged_replay}));
    EXPECT_EQ(session.document.layers.rasters, painted);
    EXPECT_EQ(session.document.layers.records, records);
    EXPECT_EQ(session.file_path, file);
    ASSERT_NE(journal.live_recording(), nullptr);
    std::vector<std::string> labels;
    for (const EventIndexEntry& entry : journal.live_recording()->events) labels.push_back(entry.label);
    // The list is exact: the layer.add, layer.rename and stroke entries of the damaged replay must
    // not reappear in the new one.
    EXPECT_EQ(labels, (std::vector<std::string>{"Initial snapshot", "document.open"}));
  }

  // The reference script writes its sample projects into the cases folder. Asserting that it
  // printed something stops the test here if it did not run.
  ASSERT_FALSE(tavelu::testing::reference_json_lines("tests/application/files/project_files.py cases " +
                                                     (folder_ / "cases").string())
                   .empty());
  const fs::path empty_replay = folder_ / "cases" / "v3-replay-0.tvl";
  EXPECT_EQ(error_of(fixture_.run("document.open", json::Value{{"path", empty_replay.string()}})),
            (ActionError{"replay_integrity", testing::failed_first("Invalid or oversized replay archive")}));
  session.journal = nullptr;
}

// Versions 1 and 2 carry no replay; version 1 not even a graph.
TEST_F(DocumentFiles, OlderReferenceProjectsOpenInTheSession) {
  ASSERT_FALSE(tavelu::testing::reference_json_lines("tests/application/files/project_files.py cases " +
                                                     (folder_ / "cases").string())
                   .empty());
  for (const char* name : {"v1.tvl", "v2.tvl"}) {
    SCOPED_TRACE(name);
    const auto opened = fixture_.run("document.open", json::Value{{"path", (folder_ / "cases" / name).string()}});
    ASSERT_TRUE(opened.ok()) << error_of(opened).message;
    EXPECT_EQ(opened.value()["result"]["width"], 3);
    EXPECT_EQ(fixture_.session.file_path, folder_ / "cases" / name);
    // Opening alone does not show that the layers can be drawn. The render is run here, and its
    // outcome is read from the display's render_error.
    engine::render_display_damage(fixture_.session.document);
    EXPECT_FALSE(fixture_.session.document.display.render_error.has_value());
  }
}

TEST_F(DocumentFiles, AFailedSaveLeavesThePathDirtyFlagAndRevision) {
  PaintingSession& session = fixture_.session;
  // Only the first 8 bytes, the PNG signature, are written. The size check at the end relies on
  // that number to show that the refused save did not overwrite the file.
  std::ofstream(folder_ / "photo.png", std::ios::binary).write(reinterpret_cast<const char*>(two_pixels), 8);
  session.file_path = folder_ / "earlier.tvl";
  session.document.modified = true;
  struct Case {
    fs::path path;
    std::string message;  // empty: the system's text
  };
  const std::vector<Case> cases = {
      {folder_ / "photo.png", testing::failed_first("A project save replaces only an existing project file")},
      {folder_, testing::failed_first("Project path is not a regular file")},
      {folder_ / "missing" / "a.tvl", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path.string());
    // Read anew for each case, so the comparison covers just the one failed save.
    const std::uint64_t revision = session.revision;
    const ActionError error = error_of(fixture_.run("document.save", json::Value{{"path", test.path.string()}}));
    EXPECT_EQ(error.code, "io");
    if (!test.message.empty()) {
      EXPECT_EQ(error.message, test.message);
    }
    EXPECT_EQ(session.file_path, folder_ / "earlier.tvl");
    EXPECT_TRUE(session.document.modified);
    EXPECT_EQ(session.revision, revision);
    EXPECT_FALSE(session.pending_save.has_value());
  }
  EXPECT_EQ(fs::file_size(folder_ / "photo.png"), 8u);
  // A save must not create missing parent folders on its way to failing.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// The journal takes the save once its file is written or has failed, as
// one entry with that outcome.
TEST_F(DocumentFiles, TheJournalTakesTheSaveWithItsOutcome) {
  PaintingSession& session = fixture_.session;
  LiveReplayJournal journal;
  session.journal = &journal;
  const fs::path target = folder_ / "a.tvl";
  ASSERT_TRUE(fixture_.run("document.save", json::Value{{"path", target.string()}}).ok());
  ASSERT_NE(journal.live_recording(), nullptr);
  // A reference to the live list, so entries appended by the second save show up in it; the size
  // is copied below for the comparison.
  const std::vector<EventIndexEntry>& events = journal.live_recording()->events;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().label, "document.save");
  EXPECT_TRUE(events.back().success);
  EXPECT_TRUE(fs::exists(target));

  const std::size_t before = events.size();
  const ActionError error =
      error_of(fixture_.run("document.save", json::Value{{"path", (folder_ / "missing" / "b.tvl").string()}}));
  EXPECT_EQ(error.code, "io");
  // A failed save adds exactly one entry, not a start and an end, and that entry carries the
  // failure.
  ASSERT_EQ(events.size(), before + 1);
  EXPECT_EQ(events.back().label, "document.save");
  EXPECT_FALSE(events.back().success);
  // The path of the first, successful save survives the failed one.
  EXPECT_EQ(session.file_path, target);
  session.journal = nullptr;
}

// The journal's fault keeps the replay out of the project, not the work:
// the file is written with a replay that starts from the saved state, the
// result says so, and the project opens.
TEST_F(DocumentFiles, ASaveUnderARecordingFaultWritesTheProjectWithAFreshReplay) {
  PaintingSession& session = fixture_.session;
  LiveReplayJournal journal;
  session.journal = &journal;
  // A recording of this document whose journal has failed.
  ASSERT_TRUE(fixture_.run("layer.add").ok());
  // A recording must be running before the fault is planted, or the save would have no replay to
  // leave out.
  ASSERT_NE(journal.live_recording(), nullptr);
  // The error is set directly, which stands in for a failed write. Its text must come back inside
  // the warning below.
  session.replay.journal_error = "io: disk full";
  session.file_path = folder_ / "earlier.tvl";
  session.document.modified = true;
  auto saved = fixture_.run("document.save", json::Value{{"path", (folder_ / "a.tvl").string()}});
  ASSERT_TRUE(saved.ok()) << error_of(saved).message;
  EXPECT_EQ((*saved)["result"]["warnings"],
            json::Value::array({"Recording stopped after a journal error (io: disk full); the project was saved "
                                "without its replay, with a new one that starts from the saved state"}));
  EXPECT_TRUE(fs::exists(folder_ / "a.tvl"));
  // No temporary file may remain beside the project once the save is done.
  EXPECT_FALSE(fs::exists(folder_ / "a.tvl.tmp"));
  EXPECT_EQ(session.file_path, folder_ / "a.tvl");
  EXPECT_FALSE(session.document.modified);
  // Read from disk without the session, so the checks see what the file holds and not what the
  // session still has in memory.
  auto read = read_native_project(folder_ / "a.tvl");
  ASSERT_TRUE(read.ok()) << read.error().message;
  // The blank document's layer and the added one: the work itself is saved in full although its
  // recording is dropped.
  EXPECT_EQ(read->document.layers.rasters.size(), 2u);
  auto head = verify_saved_replay_head(*read);
  ASSERT_TRUE(head.ok()) << head.error().message;
  ASSERT_NE(head->recorder, nullptr);
  EXPECT_EQ(head->recorder->events.size(), 1u) << "the genesis of the saved state alone";
  session.journal = nullptr;
}

}  // namespace
}  // namespace tavelu::application
