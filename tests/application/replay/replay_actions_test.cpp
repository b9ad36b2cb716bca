// The replay operations through the executor: status with and without a
// recording, pages of events with their sources, verification of the live
// and the loaded replay, loading archives (and refusing one over 1 GiB
// unread), seeking, the panel request, and the operations a read-only
// query may not run.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "application/replay/replay_actions.h"
#include "common/hex_digest.h"
#include "engine/replay/journal_hashes.h"
#include "application/replay/replay_session.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;
using json::Value;
using testing::RecordedSession;
using testing::sample;

// Runs the operation through the executor and keeps only the "result" member of its reply. A
// failed run is reported with EXPECT, which does not stop the test, and gives null, so comparisons
// after it fail too and the first reported failure is the one to read.
Value result_of(RecordedSession& recorded, const std::string& id, Value args = Value::object()) {
  auto run = recorded.fixture.run(id, std::move(args));
  EXPECT_TRUE(run.ok()) << id << ": " << (run.ok() ? "" : run.error().message);
  return run.ok() ? (*run)["result"] : Value(nullptr);
}

// For runs that are expected to fail. The call is qualified to reach the helper of the same name
// in testing rather than this function.
ActionError error_of(RecordedSession& recorded, const std::string& id, Value args = Value::object()) {
  return testing::error_of(recorded.fixture.run(id, std::move(args)));
}

// The bytes this process has read so far.
std::uint64_t bytes_read_so_far() {
  // Linux keeps this file for each process, one "name: number" pair on a line. Its rchar counts
  // the bytes that read calls have returned, those served from the page cache included, so reading
  // a file that was just written counts as well.
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  // Extraction splits at white space, so the key keeps its colon: the line "rchar: 1234" gives
  // "rchar:" and 1234.
  while (io >> key >> value)
    if (key == "rchar:") return value;
  // Reached when the file cannot be opened or has no such line.
  return 0;
}

// Takes one session from no events, through a first recorded operation, to a journal error. The
// status call must succeed in each of these states, the faulted one included.
TEST(ReplayActions, StatusWithoutARecordingAndWithAFault) {
  RecordedSession recorded;
  // Put into the batch by hand, past the pointer handler, so one sample is pending while nothing
  // has been recorded.
  recorded.session().contact.batch.push_back(sample(PointerPhase::move, 1, 1));
  const Value none = result_of(recorded, "replay.status");
  // The whole object is compared, so a surplus field fails as well as a missing one. In particular
  // head_hash, which the status further down does have, must be absent while there are no events,
  // and committed_head_hash is present but null.
  EXPECT_EQ(none, (Value{{"recording", true}, {"events", 0}, {"frames", 0}, {"bytes", 0}, {"pending_samples", 1},
                         {"worker_pending_samples", 0}, {"worker_pending_tool_changes", 0},
                         {"contact_finish_pending", false}, {"transaction_pending", false},
                         {"committed_head_hash", nullptr}, {"committed_events", 0}, {"fault", nullptr},
                         {"loaded", nullptr}}));
  // The sample added by hand must not take part in the operation that follows.
  recorded.session().contact.batch.clear();

  ASSERT_TRUE(recorded.fixture.run("view.set", Value{{"zoom", 2.0}}).ok());
  // Setting the error text directly puts the session in the state of a failed journal without a
  // real write failure. The status repeats the text as its fault and turns recording to false.
  recorded.session().replay.journal_error = "io: disk gone";
  const Value faulted = result_of(recorded, "replay.status");
  EXPECT_EQ(faulted["recording"], false);
  EXPECT_EQ(faulted["fault"], "io: disk gone");
  EXPECT_EQ(faulted["events"], 1);
  EXPECT_EQ(faulted["committed_head_hash"], faulted["head_hash"]);
}

// The steps are chosen so that each kind of source lands at a known index: genesis at 0, the
// stroke at 1, the refused sample at 2, the observed change at 3 and the action at 4. An extra
// operation among them shifts the indices checked below.
TEST(ReplayActions, EventsComeInPagesWithTheirSources) {
  RecordedSession recorded;
  recorded.stroke(10);
  Pointer refused = sample(PointerPhase::down, 5, 5);
  // A pressure that is not a number makes the handler refuse the sample. The refusal is itself an
  // event, with success false and the error text kept.
  refused.pressure = std::nanf("");
  ASSERT_FALSE(handle_pointer_event(recorded.session(), refused, true, false).ok());
  // A direct write goes round the executor, so no event accounts for it. The next operation first
  // records the difference as an observed event; without that, the before hash of view.set would
  // not match the after hash of the event ahead of it.
  recorded.session().view.pan_y = 3.0f;
  ASSERT_TRUE(recorded.fixture.run("view.set", Value{{"zoom", 2.0}}).ok());
  // Counted before replay.events runs, so the equality below also shows that the query adds no
  // event of its own.
  const std::uint64_t total = recorded.recorder().events.size();

  const Value all = result_of(recorded, "replay.events");
  ASSERT_EQ(all["total"], total);
  const Value& events = all["events"];
  ASSERT_EQ(events.size(), total);
  EXPECT_EQ(events[0]["source"]["kind"], "genesis");
  EXPECT_EQ(events[0]["source"]["version"], "0.21.0");
  EXPECT_EQ(events[0]["source"]["environment"], (Value{{"loaded", 1}})) << "the registry's plugin report";
  EXPECT_EQ(events[0]["visual"], true);
  // Nothing comes before the genesis, so its before hash is a fixed constant instead of the hash
  // of a state.
  EXPECT_EQ(events[0]["before"], hex_digest_string(replay::kNoStateValue));
  EXPECT_EQ(events[1]["source"]["kind"], "pointer");
  EXPECT_EQ(events[1]["source"]["complete"], true);
  EXPECT_EQ(events[1]["source"]["samples"][0]["phase"], "down");
  EXPECT_GT(events[1]["changed_tiles"], 0);
  EXPECT_EQ(events[2]["source"]["kind"], "rejected");
  EXPECT_TRUE(events[2]["source"]["input"].get<std::string>().starts_with("Pointer: "));
  EXPECT_EQ(events[2]["success"], false);
  EXPECT_EQ(events[2]["error"], "invalid_pointer: Invalid coordinates or pressure");
  EXPECT_EQ(events[3]["source"], (Value{{"kind", "observed"}, {"reason", "State synchronized before an operation"}}));
  EXPECT_EQ(events[4]["source"],
            (Value{{"kind", "action"}, {"action", "view.set"}, {"args", Value{{"zoom", 2.0}}}, {"depth", 0}}));
  // Asks for the key itself: a mask_version of null would fail here.
  EXPECT_FALSE(events[4].contains("mask_version"));
  for (std::uint64_t i = 0; i < total; ++i) {
    EXPECT_EQ(events[i]["sequence"], i);
    EXPECT_EQ(events[i]["hash"], hex_digest_string(recorded.recorder().events[i].hash));
    if (i > 0) {
      // Each event must start from the state where the previous one ended. Event 0 has no
      // predecessor and was checked against the constant above.
      EXPECT_EQ(events[i]["before"], events[i - 1]["after"]) << i;
    }
  }

  // One request and the page it must give. The field first is the sequence number of the first
  // event returned; it is compared only when count is above 0, so the rows with empty pages just
  // carry 0 there.
  struct Page {
    const char* name;
    Value args;
    std::uint64_t first;
    std::uint64_t count;
  };
  // A limit of 0 is a real request for nothing, but -1 and 0.5, like a start of 1.5, count as not
  // given, so those rows return everything from event 0. A start at or past the end gives an empty
  // page, not an error. With start 1 and limit 2 the page holds sequences 1 and 2. "Loaded" in
  // capitals reads the live recording: taken as "loaded" it would fail, since no archive has been
  // loaded here.
  const std::vector<Page> pages = {
      {"limit 0", Value{{"limit", 0}}, 0, 0},
      {"start and limit", Value{{"start", 1}, {"limit", 2}}, 1, 2},
      {"start at the end", Value{{"start", total}}, 0, 0},
      {"start past the end", Value{{"start", 1000}}, 0, 0},
      {"a start that is not an integer", Value{{"start", 1.5}}, 0, total},
      {"a negative limit", Value{{"limit", -1}}, 0, total},
      {"a fractional limit", Value{{"limit", 0.5}}, 0, total},
      {"the source in capitals", Value{{"source", "Loaded"}, {"limit", 1}}, 0, 1},
  };
  for (const Page& page : pages) {
    // Calls the handler itself, so nothing the executor does with arguments stands between these
    // odd values and the operation.
    auto run = handle_replay_action(recorded.session(), Operation::replay_events, page.args);
    ASSERT_TRUE(run.ok()) << page.name << ": " << run.error().message;
    // The total counts the whole recording whatever the page holds, so a caller with an empty page
    // still learns how far it can go.
    EXPECT_EQ((*run)["total"], total) << page.name;
    ASSERT_EQ((*run)["events"].size(), page.count) << page.name;
    // An empty page has no element 0 to look at.
    if (page.count > 0) {
      EXPECT_EQ((*run)["events"][0]["sequence"], page.first) << page.name;
    }
  }
  // The exact word "loaded" does select the other replay, and its absence is an error rather than
  // an empty page.
  EXPECT_EQ(error_of(recorded, "replay.events", Value{{"source", "loaded"}}),
            (ActionError{"replay_missing", testing::failed_first("No replay archive has been loaded")}));
}

// The 300 operations and the genesis make 301 events. A limit of 1000 is lowered to 256 without an
// error, and only the total tells the caller that 45 more remain, to be asked for with start 256.
TEST(ReplayActions, APageHoldsAtMost256Events) {
  RecordedSession recorded;
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(recorded.fixture.run("view.set", Value{{"zoom", 1.0 + 0.01 * i}}).ok());
  auto run = handle_replay_action(recorded.session(), Operation::replay_events, Value{{"limit", 1000}});
  ASSERT_TRUE(run.ok());
  EXPECT_EQ((*run)["events"].size(), 256u);
  EXPECT_EQ((*run)["total"], 301);
}

TEST(ReplayActions, VerificationOfTheLiveAndTheLoadedReplay) {
  RecordedSession recorded;
  // Has to run before record_a_few: with no events there is nothing to verify, and that is an
  // error rather than an empty success.
  EXPECT_EQ(error_of(recorded, "replay.verify"),
            (ActionError{"replay_missing", testing::failed_first("No operations have been recorded yet")}));
  recorded.record_a_few();
  // Taken before the verification. The equal hashes below hold only if neither query adds an
  // event, which would move the head.
  const Value status = result_of(recorded, "replay.status");
  const Value verified = result_of(recorded, "replay.verify");
  EXPECT_EQ(verified, (Value{{"valid", true},
                             {"checked_events", recorded.recorder().events.size()},
                             {"head_hash", status["head_hash"]},
                             {"state_hash", status["state_hash"]},
                             {"surface_hash", status["surface_hash"]},
                             {"checks", Value::array({"sequence", "timestamps", "SHA-256 chain", "tile bounds",
                                                      "before state", "after state", "sealed footer"})},
                             {"scope", "committed events"},
                             {"transaction_pending", false},
                             {"pending_samples", 0},
                             {"stroke_in_progress", false}}));

  const std::string head = status["head_hash"];
  std::string upper = head;
  // The cast is needed because toupper is undefined for negative values, which a plain char may
  // hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(recorded.fixture.run("replay.verify", Value{{"expected_head", head}}).ok());
  // The same digest in capitals is refused: the head is compared as text, in the lower case that
  // the status reports.
  EXPECT_EQ(error_of(recorded, "replay.verify", Value{{"expected_head", upper}}),
            (ActionError{"replay_integrity",
                         testing::failed_first("Replay does not match the expected external head hash")}));
  auto any_value = handle_replay_action(recorded.session(), Operation::replay_verify, Value{{"expected_head", 7}});
  EXPECT_TRUE(any_value.ok()) << "a head that is not a string is not compared";

  // A loaded replay verifies during a contact and with a fault; the live one does not.
  testing::ScratchFolder folder;
  const fs::path path = folder.root() / "a.tvreplay";
  // Written before the contact and the fault are set up, so the archive holds the healthy
  // recording whose head was read above.
  testing::write_file_bytes(path, recorded.sealed());
  ASSERT_TRUE(recorded.fixture.run("replay.load", Value{{"path", path.string()}}).ok());
  // A snapshot placed here by hand makes the session look as if a contact were under way, with no
  // pointer input needed. Verification of the live recording still succeeds, but its scope narrows
  // to the prefix before the contact ends.
  recorded.session().contact.recording = capture_atomic_snapshot(recorded.session(), false);
  auto during = handle_replay_action(recorded.session(), Operation::replay_verify, Value::object());
  ASSERT_TRUE(during.ok());
  EXPECT_EQ((*during)["scope"], "provisional contact prefix");
  EXPECT_EQ((*during)["transaction_pending"], true);
  // The contact stays open while the fault is added, so the calls below meet both. The live
  // recording is now refused outright, because its stored part may lack what the session did.
  recorded.session().replay.journal_error = "io: gone";
  auto live = handle_replay_action(recorded.session(), Operation::replay_verify, Value::object());
  ASSERT_FALSE(live.ok());
  EXPECT_EQ(live.error(),
            (ActionError{"replay_incomplete",
                         "The live document has an uncommitted recording failure; only the stored prefix can be trusted"}));
  // Contact and fault are both still set, yet neither shows in the answer: the loaded replay has
  // its own events, so its scope is the committed ones and no stroke is in progress.
  auto loaded = handle_replay_action(recorded.session(), Operation::replay_verify, Value{{"source", "loaded"}});
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ((*loaded)["scope"], "committed events");
  EXPECT_EQ((*loaded)["head_hash"], head);
  EXPECT_EQ((*loaded)["stroke_in_progress"], false);
}

// One archive loads first, and each failing load after it must leave that replay in place.
TEST(ReplayActions, LoadingKeepsThePreviousReplayOnFailure) {
  RecordedSession recorded;
  recorded.record_a_few();
  testing::ScratchFolder folder;
  const fs::path good = folder.root() / "good.tvreplay";
  testing::write_file_bytes(good, recorded.sealed());
  const Value loaded = result_of(recorded, "replay.load", Value{{"path", good.string()}});
  EXPECT_EQ(loaded["head_hash"], hex_digest_string(recorded.recorder().head_hash));
  // The status repeats the object that the load returned. Each failing case below is compared with
  // this same value.
  EXPECT_EQ(result_of(recorded, "replay.status")["loaded"], loaded);

  const fs::path bad = folder.root() / "bad.tvreplay";
  // The right eight magic bytes and then only two more, too few for the four-byte length that
  // opens a record, so the loader gets past the magic and stops at the first record.
  testing::write_file_bytes(bad, {'T', 'V', 'R', 'P', 'L', 'Y', '0', '2', 1, 2});
  const fs::path huge = folder.root() / "huge.tvreplay";
  { std::ofstream(huge).put('T'); }
  // Extends the one-byte file to 1,073,741,825 bytes, one over the limit, without writing that
  // much data.
  fs::resize_file(huge, (std::uint64_t{1} << 30) + 1);
  struct Case {
    const char* name;
    Value args;
    ActionError expected;
  };
  const std::vector<Case> cases = {
      {"no path", Value::object(), {"invalid_arguments", "Missing path"}},
      {"a missing file", Value{{"path", (folder.root() / "none").string()}},
       {"io", "No such file or directory (os error 2)"}},
      {"a broken archive", Value{{"path", bad.string()}},
       {"replay_integrity", "Truncated replay record or missing footer"}},
      {"one byte over 1 GiB", Value{{"path", huge.string()}},
       {"replay_integrity", "Replay archive exceeds the size limit"}},
  };
  for (const Case& c : cases) {
    // Read right before the handler, and again right after it, so that the status call at the end
    // of the loop is not counted.
    const std::uint64_t read_before = bytes_read_so_far();
    auto run = handle_replay_action(recorded.session(), Operation::replay_load, c.args);
    ASSERT_FALSE(run.ok()) << c.name;
    EXPECT_EQ(run.error(), c.expected) << c.name;
    // The 1 MiB margin leaves room for small reads, such as the short broken archive and the
    // counter file itself. Reading the huge file would pass it about a thousand times over, so the
    // limit must be applied to the file's size before its contents are read.
    EXPECT_LT(bytes_read_so_far() - read_before, std::uint64_t{1} << 20) << c.name << ": nothing read";
    EXPECT_EQ(result_of(recorded, "replay.status")["loaded"], loaded) << c.name;
  }
}

// Goes through the kinds of thing that can already stand at the target path: nothing, an archive,
// an empty file, a foreign file, a link, a folder.
TEST(ReplayActions, ExportWritesTheSealedArchiveOverNothingButAnArchive) {
  RecordedSession recorded;
  recorded.record_a_few();
  testing::ScratchFolder folder;
  const fs::path target = folder.root() / "art.tvreplay";
  const Value exported = result_of(recorded, "replay.export", Value{{"path", target.string()}});
  EXPECT_EQ(exported, (Value{{"path", target.string()}, {"head_hash", hex_digest_string(recorded.recorder().head_hash)}}));
  // The export must be byte for byte what sealing gives in memory.
  EXPECT_EQ(testing::file_bytes(target), recorded.sealed());
  const Value loaded = result_of(recorded, "replay.load", Value{{"path", target.string()}});
  EXPECT_EQ(loaded["head_hash"], exported["head_hash"]);

  // An archive or an empty file is replaced; nothing else is, and no link is followed.
  ASSERT_TRUE(recorded.fixture.run("view.set", Value{{"zoom", 3.0}}).ok());
  // The recording has grown since the first export, so the file must now match a fresh sealing,
  // not the earlier bytes.
  EXPECT_TRUE(recorded.fixture.run("replay.export", Value{{"path", target.string()}}).ok());
  EXPECT_EQ(testing::file_bytes(target), recorded.sealed());
  const fs::path empty = folder.root() / "empty.tvreplay";
  // An empty file has no magic to recognise, but it holds nothing that could be lost, so it is
  // accepted as a target.
  testing::write_file_bytes(empty, {});
  EXPECT_TRUE(recorded.fixture.run("replay.export", Value{{"path", empty.string()}}).ok());
  const fs::path picture = folder.root() / "picture.png";
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
  testing::write_file_bytes(picture, png);
  const fs::path link = folder.root() / "link.tvreplay";
  // The link points to a real archive. If it were followed, the target would pass as replaceable,
  // so the refusal has to come from the link itself.
  fs::create_symlink(target, link);
  const fs::path subfolder = folder.root() / "sub";
  fs::create_directory(subfolder);
  struct Case {
    const char* name;
    fs::path path;
    ActionError expected;
  };
  // The last row shows that the export creates no folders on the way to its target.
  const std::vector<Case> cases = {
      {"a picture", picture, {"io", "Replay export replaces only an existing replay archive"}},
      {"a link to an archive", link, {"io", "Replay export path is not a regular file"}},
      {"a folder", subfolder, {"io", "Replay export path is not a regular file"}},
      {"a missing folder", folder.root() / "none" / "a.tvreplay", {"io", "No such file or directory (os error 2)"}},
  };
  for (const Case& c : cases) {
    auto run = handle_replay_action(recorded.session(), Operation::replay_export, Value{{"path", c.path.string()}});
    ASSERT_FALSE(run.ok()) << c.name;
    EXPECT_EQ(run.error(), c.expected) << c.name;
  }
  // A refusal must come before the target is touched: the picture keeps its bytes and the link
  // remains a link.
  EXPECT_EQ(testing::file_bytes(picture), png);
  EXPECT_TRUE(fs::is_symlink(link));
  // Looks over the folder after both the successful and the refused exports.
  for (const auto& entry : fs::directory_iterator(folder.root()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " is left behind";
}

// A contact blocks sealing of the live recording, while a replay that was loaded earlier can be
// exported at the same moment.
TEST(ReplayActions, SealingWaitsForTheContactToEnd) {
  RecordedSession recorded;
  recorded.record_a_few();
  testing::ScratchFolder folder;
  const fs::path target = folder.root() / "a.tvreplay";
  testing::write_file_bytes(target, recorded.sealed());
  ASSERT_TRUE(recorded.fixture.run("replay.load", Value{{"path", target.string()}}).ok());
  recorded.session().contact.recording = capture_atomic_snapshot(recorded.session(), false);
  EXPECT_EQ(error_of(recorded, "replay.export", Value{{"path", target.string()}}),
            (ActionError{"stroke_active",
                         testing::failed_first("Finish the current contact before sealing a replay archive")}));
  // The target is the file this replay was loaded from, which does not stop it from being
  // replaced.
  EXPECT_TRUE(recorded.fixture.run("replay.export", Value{{"path", target.string()}, {"source", "loaded"}}).ok());
  // Ends the contact, so that the fault set next is the only thing that could stand in the way.
  recorded.session().contact.recording.reset();
  // A recording fault refuses verification only: the stored records export.
  recorded.session().replay.journal_error = "io: gone";
  EXPECT_TRUE(recorded.fixture.run("replay.export", Value{{"path", target.string()}}).ok());
}

TEST(ReplayActions, SeekingReadsTheStateAtAnEvent) {
  RecordedSession recorded;
  recorded.record_a_few();
  const Value status = result_of(recorded, "replay.status");
  // Without an event argument the seek goes to the last event, whose state must be the one the
  // status describes.
  const Value head = result_of(recorded, "replay.seek");
  EXPECT_EQ(head["event"], recorded.recorder().events.size() - 1);
  EXPECT_EQ(head["state_hash"], status["state_hash"]);
  EXPECT_EQ(head["surface_hash"], status["surface_hash"]);
  EXPECT_EQ(head["metadata"]["parameters"]["radius"], 9.0);
  // Event 0 is the state before any operation, so the zoom is still 1.0 and the state hash differs
  // from that of the head.
  const Value genesis = result_of(recorded, "replay.seek", Value{{"event", 0}});
  EXPECT_EQ(genesis["metadata"]["width"], 100);
  EXPECT_EQ(genesis["metadata"]["view"]["zoom"], 1.0);
  EXPECT_NE(genesis["state_hash"], status["state_hash"]);
  // The count itself is the first index that is out of range; the valid ones run from 0 to one
  // less.
  EXPECT_EQ(error_of(recorded, "replay.seek", Value{{"event", recorded.recorder().events.size()}}),
            (ActionError{"replay_integrity", testing::failed_first("Replay event index is out of range")}));
}

// The request only queues an effect for the desktop, so it succeeds headless too, until the queue
// is full.
TEST(ReplayActions, ThePanelRequestWaitsInABoundedQueue) {
  RecordedSession recorded;
  EXPECT_EQ(result_of(recorded, "replay.open"), (Value{{"opened", true}, {"runtime", "headless"}}));
  EXPECT_EQ(result_of(recorded, "replay.open")["opened"], true);
  // Two equal requests stay two entries; the queue does not merge them.
  ASSERT_EQ(recorded.session().ui_effects.size(), 2u);
  // Taking all of them also empties the queue, so the loop below fills it from zero.
  EXPECT_EQ(recorded.session().ui_effects.take_all().front(), (Value{{"id", "replay.open"}}));
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(recorded.fixture.run("replay.open").ok()) << i;
  // The 129th request is refused and leaves the 128 waiting ones as they are.
  EXPECT_EQ(error_of(recorded, "replay.open").code, "presentation_queue_full");
  EXPECT_EQ(recorded.session().ui_effects.size(), 128u);
  // An operation that does not belong to replay gets an error from the handler and no side effect.
  auto wrong = handle_replay_action(recorded.session(), Operation::new_, Value::object());
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), (ActionError{"internal", "Invalid replay operation"}));
}

// A read-only query (a plugin's state, a read-only plugin action asking its
// host) reads the recording, but loads nothing and asks nothing of the desktop.
TEST(ReplayActions, AReadOnlyQueryNeitherLoadsNorOpens) {
  RecordedSession recorded;
  recorded.record_a_few();
  testing::ScratchFolder folder;
  const fs::path path = folder.root() / "a.tvreplay";
  testing::write_file_bytes(path, recorded.sealed());
  // Marks the action as read-only, which is what makes the executor refuse the two nested
  // operations below.
  recorded.fixture.registry.add_native("peek", "peeker").read_only = true;
  std::vector<ActionError> refused;
  bool read_status = false;
  // The handler captures this test's locals by reference, so it may run only while the test does.
  // It notes what happened and leaves the checks to the code after the run.
  recorded.fixture.host.handlers["peek"] = [&](PaintingSession& session, const Value&) -> Result<Value> {
    read_status = execute_action(session, Action{"replay.status", Value::object(), {}}, false).ok();
    for (const auto& [id, args] : {std::pair{"replay.load", Value{{"path", path.string()}}},
                                   std::pair{"replay.open", Value::object()}})
      refused.push_back(testing::error_of(execute_action(session, Action{id, args, {}}, false)));
    return Value::object();
  };
  // The outer action succeeds although two nested ones were refused, because the handler returns
  // an object either way.
  ASSERT_TRUE(recorded.fixture.run("peek").ok());
  // Also proves that the handler ran at all.
  EXPECT_TRUE(read_status);
  ASSERT_EQ(refused.size(), 2u);
  for (const ActionError& error : refused)
    EXPECT_EQ(error, (ActionError{"read_only", "Read-only queries cannot execute mutations"}));
  // The archive at that path is a sealed one that could be loaded, so null here shows that the
  // refusal came before the load.
  EXPECT_EQ(recorded.session().loaded_replay, nullptr);
  EXPECT_EQ(recorded.session().ui_effects.size(), 0u);
}

}  // namespace
}  // namespace tavelu::application
