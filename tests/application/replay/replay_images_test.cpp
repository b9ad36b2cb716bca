// The replay operations that make pictures: time-lapse frames with their
// manifest, snapshots of a state, and the live canvas recovered apart from
// the journal, each PNG decoded by Pillow and compared with what the canvas
// showed when the event was recorded.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "application/files/png_reading.h"
#include "application/replay/replay_actions.h"
#include "application/replay/replay_session.h"
#include "common/base64.h"
#include "engine/render/display_render.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using json::Value;
using testing::RecordedSession;

// What the canvas shows now.
std::vector<std::uint32_t> canvas(PaintingSession& session) {
  // Damage still waiting is rendered first, so the composite read next is up to date. It goes back
  // as a copy, so later strokes leave a noted picture as it was.
  engine::render_display_damage(session.document);
  return session.document.display.composite;
}

// A session whose every recorded event notes what its canvas showed.
struct PaintedSession {
  RecordedSession recorded;
  // Keyed by event sequence. The map's order is relied on elsewhere: the third entry is a state in
  // the middle of the session and the last one is the head.
  std::map<std::uint64_t, std::vector<std::uint32_t>> shown;

  // The newest event is the key, so a journal holding the genesis alone notes its picture under 0.
  // The journal must already have an event, or the subtraction would wrap round.
  void note() { shown[recorded.recorder().events.size() - 1] = canvas(recorded.session()); }
  void paint() {
    ASSERT_TRUE(start_replay_recording(recorded.session()).ok());
    note();
    // The view and brush changes are deliberately left out of the notes: if either became a frame,
    // the lookup of its event in the frames test would fail.
    ASSERT_TRUE(recorded.fixture.run("view.set", Value{{"zoom", 2.0}}).ok());
    ASSERT_TRUE(recorded.fixture.run("brush.set", Value{{"color", "#C04020"}}).ok());
    for (float y : {10.0f, 30.0f, 50.0f, 66.0f}) {
      recorded.stroke(y);
      note();
    }
    // The added layer is noted as well because the head closes the list of frames and needs a
    // picture to be compared with.
    ASSERT_TRUE(recorded.fixture.run("layer.add").ok());
    note();
  }
};

// Exports once through the console, then checks the manifest as raw text, as JSON against the live
// status, and picture by picture against what was noted while painting.
TEST(ReplayImages, FramesOfTheRecordedCanvasAndTheirManifest) {
  PaintedSession painted;
  painted.paint();
  RecordedSession& recorded = painted.recorded;
  testing::ScratchFolder folder;
  const fs::path frames = folder.root() / "frames";
  auto run = recorded.fixture.run("replay.frames", Value{{"path", frames.string()}, {"fps", 24}});
  ASSERT_TRUE(run.ok()) << run.error().message;
  const Value& result = (*run)["result"];
  EXPECT_EQ(result["path"], frames.string());

  std::ifstream in(frames / "manifest.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The raw bytes are compared rather than the parsed value, which pins the two-space indentation
  // and the order of the keys too.
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"TaVeLu PNG time-lapse frames\",\n  \"fps\": 24,\n  \"frames\": [\n    {\n      \"event\": 0,\n      \"file\": \"frame-000000.png\",\n      \"state_hash\": \""))
      << text;
  EXPECT_TRUE(text.ends_with("\"\n}")) << "no line feed after the last line";
  auto manifest = json::parse(text);
  ASSERT_TRUE(manifest.ok());
  const Value& listed = (*manifest)["frames"];
  // The action reports a count where the manifest holds the list. A mismatch ends the test here,
  // before the last element is read or positions are turned into file names.
  ASSERT_EQ(listed.size(), result["frames"]);
  const Value status = (*recorded.fixture.run("replay.status"))["result"];
  EXPECT_EQ((*manifest)["head_hash"], status["head_hash"]);
  // The last frame belongs to the head, so its state hash has to be the one the live status
  // reports.
  EXPECT_EQ(listed.back()["event"], recorded.recorder().events.size() - 1);
  EXPECT_EQ(listed.back()["state_hash"], status["state_hash"]);

  std::vector<fs::path> files;
  for (std::size_t p = 0; p < listed.size(); ++p) {
    std::string number = std::to_string(p);
    // File numbers count positions in the list, padded to six digits: position 0 gets five zeros
    // before its digit, and position 12 would give "frame-000012.png".
    EXPECT_EQ(listed[p]["file"], "frame-" + std::string(6 - number.size(), '0') + number + ".png");
    files.push_back(frames / listed[p]["file"].get<std::string>());
  }
  // Every frame shows the canvas of its event: the blank genesis, the strokes, the added layer.
  for (std::size_t p = 0; p < files.size(); ++p) {
    const nlohmann::json read = testing::read_png_file(files[p]);
    EXPECT_EQ(read["ihdr"]["width"], 100);
    EXPECT_EQ(read["ihdr"]["height"], 70);
    EXPECT_EQ(read["phys"], nullptr) << "72 ppi, never set";
    const std::uint64_t event = listed[p]["event"];
    // Checked before the lookup below, since operator[] on a map would quietly insert an empty
    // picture for an event that was not noted.
    ASSERT_TRUE(painted.shown.contains(event)) << event;
    EXPECT_TRUE(testing::decodes_to(read, painted.shown[event])) << "frame " << p << ", event " << event;
  }
  // Counting what is in the folder catches leftovers that the manifest doesn't mention, temporary
  // files among them.
  std::uint64_t entries = 0;
  for (const auto& entry : fs::directory_iterator(frames)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    ++entries;
  }
  EXPECT_EQ(entries, files.size() + 1) << "the frames and the manifest";

  // The first export has filled the folder, so the same path is now refused instead of mixing two
  // sets of frames.
  EXPECT_EQ(testing::error_of(recorded.fixture.run("replay.frames", Value{{"path", frames.string()}})),
            (ActionError{"replay_output_exists", testing::failed_first("Frame export requires a new or empty directory")}));
}

TEST(ReplayImages, WhichEventsBecomeFrames) {
  PaintedSession painted;
  painted.paint();
  RecordedSession& recorded = painted.recorded;
  const std::uint64_t head = recorded.recorder().events.size() - 1;
  testing::ScratchFolder folder;
  struct Case {
    const char* name;
    // Kept as a JSON value so that the largest 64-bit count reaches the action unchanged.
    Value max;
    std::vector<std::uint64_t> events;
  };
  // The candidates are read from the recorder's own index, so the expectation doesn't depend on
  // how many events the fixture records.
  std::vector<std::uint64_t> visual;
  for (const EventIndexEntry& entry : recorded.recorder().events)
    if (entry.visual) visual.push_back(entry.sequence);
  // With five candidates or more, a limit of 2 really has to drop some of them.
  ASSERT_GE(visual.size(), 5u);
  std::vector<std::uint64_t> every = visual;
  // The head gets a frame even if its event isn't visual, but not a second one if it is.
  if (every.back() != head) every.push_back(head);
  const std::vector<Case> cases = {
      {"one frame shows the head", 1, {head}},
      {"0 counts as 1", 0, {head}},
      {"every second candidate, the last replaced by the head", 2, {visual[0], head}},
      {"more room than candidates", 5000, every},
      {"the largest count there is", Value(std::numeric_limits<std::uint64_t>::max()), every},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a fresh path, because a folder filled by the case before would be refused.
    const fs::path frames = folder.root() / std::to_string(n++);
    auto run = handle_replay_action(recorded.session(), Operation::replay_frames,
                                    Value{{"path", frames.string()}, {"max_frames", c.max}});
    ASSERT_TRUE(run.ok()) << c.name << ": " << run.error().message;
    std::ifstream in(frames / "manifest.json");
    auto manifest = json::parse(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    ASSERT_TRUE(manifest.ok()) << c.name;
    std::vector<std::uint64_t> events;
    for (const Value& frame : (*manifest)["frames"]) events.push_back(frame["event"]);
    EXPECT_EQ(events, c.events) << c.name;
    // No case passes "fps", so this is the default.
    EXPECT_EQ((*manifest)["fps"], 12) << c.name;
  }
}

// A journal of its genesis alone gives one frame of event 0; an empty folder
// is filled, a plain file refused.
TEST(ReplayImages, TheGenesisAloneIsOneFrame) {
  testing::ScratchFolder folder;
  RecordedSession fresh;
  ASSERT_TRUE(start_replay_recording(fresh.session()).ok());
  const fs::path empty = folder.root() / "empty";
  fs::create_directory(empty);
  auto one = handle_replay_action(fresh.session(), Operation::replay_frames, Value{{"path", empty.string()}});
  ASSERT_TRUE(one.ok());
  // Called directly, the handler returns the bare result, without the "result" member that wraps
  // it when the command runs through the console.
  EXPECT_EQ((*one)["frames"], 1);
  EXPECT_TRUE(fs::exists(empty / "frame-000000.png"));
  const fs::path file = folder.root() / "plain";
  testing::write_file_bytes(file, {1});
  auto refused = handle_replay_action(fresh.session(), Operation::replay_frames, Value{{"path", file.string()}});
  ASSERT_FALSE(refused.ok());
  // Error 20 is ENOTDIR: the path exists but names a file, which is a different refusal from that
  // of a folder already holding something.
  EXPECT_EQ(refused.error(), (ActionError{"io", "Not a directory (os error 20)"}));
}

TEST(ReplayImages, ASnapshotAndTheRecoveredCanvas) {
  PaintedSession painted;
  painted.paint();
  RecordedSession& recorded = painted.recorded;
  testing::ScratchFolder folder;
  // The third noted picture, after the second stroke. Being neither blank nor the head, it would
  // expose a snapshot that ignored the event asked for.
  const auto& [event, shown] = *std::next(painted.shown.begin(), 2);
  auto snapshot = recorded.fixture.run("replay.snapshot", Value{{"event", event}});
  ASSERT_TRUE(snapshot.ok());
  const Value& image = (*snapshot)["result"];
  EXPECT_EQ(image["mimeType"], "image/png");
  EXPECT_EQ(image["event"], event);
  EXPECT_EQ(image["width"], 100);
  auto png = decode_canonical_base64(image["data"].get<std::string>(), std::size_t{1} << 24);
  ASSERT_TRUE(png.has_value());
  const fs::path saved = folder.root() / "snapshot.png";
  testing::write_file_bytes(saved, *png);

  // Recovery works with a stopped recording and writes the live canvas.
  recorded.session().replay.journal_error = "io: gone";
  const fs::path recovered = folder.root() / "recovered.png";
  auto run = recorded.fixture.run("replay.recover_png", Value{{"path", recovered.string()}});
  ASSERT_TRUE(run.ok()) << run.error().message;
  // The result says outright that the picture isn't vouched for by the recording, as the journal
  // error set above makes that impossible to claim.
  EXPECT_EQ((*run)["result"], (Value{{"path", recovered.string()},
                                     {"verified_recording", false},
                                     {"purpose", "Recover current canvas independently of a failed journal"}}));
  EXPECT_TRUE(testing::decodes_to(testing::read_png_file(saved), shown));
  EXPECT_TRUE(testing::decodes_to(testing::read_png_file(recovered), canvas(recorded.session())));
  // The extension looks right until the final dot, and it is that dot which gets the name refused.
  EXPECT_EQ(testing::error_of(recorded.fixture.run("replay.recover_png",
                                                   Value{{"path", (folder.root() / "trailing.png.").string()}})),
            (ActionError{"invalid_export_path",
                         testing::failed_first(
                             "PNG output needs a regular filename without trailing dots, spaces or stream syntax")}));
}

// Recovery is of the live canvas: with a replay loaded whose picture is
// another, "source": "loaded" is refused and writes nothing, where writing
// the live canvas under that name would mislabel it; "current" recovers it.
TEST(ReplayImages, RecoveryRefusesTheLoadedSource) {
  PaintedSession painted;
  painted.paint();
  RecordedSession& recorded = painted.recorded;
  testing::ScratchFolder folder;
  const fs::path archive = folder.root() / "earlier.tvreplay";
  // Sealed before the extra stroke below, so the archive ends at the added layer while the live
  // canvas moves on.
  testing::write_file_bytes(archive, recorded.sealed());
  recorded.stroke(20);
  // The test rests on this difference: if both pictures were equal, writing the wrong one could
  // not be told from writing the right one.
  ASSERT_NE(canvas(recorded.session()), painted.shown.rbegin()->second);
  ASSERT_TRUE(recorded.fixture.run("replay.load", Value{{"path", archive.string()}}).ok());

  const fs::path refused = folder.root() / "loaded.png";
  EXPECT_EQ(testing::error_of(recorded.fixture.run("replay.recover_png",
                                                   Value{{"path", refused.string()}, {"source", "loaded"}})),
            (ActionError{"invalid_arguments",
                         testing::failed_first("replay.recover_png writes the live canvas; use replay.snapshot with "
                                               "\"source\": \"loaded\" for the loaded replay's picture")}));
  EXPECT_FALSE(fs::exists(refused));
  const fs::path current = folder.root() / "current.png";
  ASSERT_TRUE(
      recorded.fixture.run("replay.recover_png", Value{{"path", current.string()}, {"source", "current"}}).ok());
  // Checked with the replay still loaded, so loading must not have changed which canvas gets
  // recovered.
  EXPECT_TRUE(testing::decodes_to(testing::read_png_file(current), canvas(recorded.session())));
}

}  // namespace
}  // namespace tavelu::application
