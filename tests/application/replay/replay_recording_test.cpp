// The live recording of a session: journal files, commits and their
// invariants, a Python recomputation of the chain, tampering found by
// verification, write failures that commit nothing, stepping through the
// recorded states, and the console's status of it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "application/replay/replay_recorder.h"
#include "common/hex_digest.h"
#include "engine/replay/journal_hashes.h"
#include "reference_script.h"
#include "application/replay/replay_session.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;

using testing::file_bytes;
using testing::RecordedSession;
using testing::sample;

void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) { testing::write_file_bytes(path, bytes); }

// Two files made in a row by one process share the pid, so the rest of the name has to keep them
// apart. The second half covers who deletes a journal.
TEST(ReplayRecording, JournalFilesAreNamedApartAndGoWithTheirRecorder) {
  auto first = create_journal_file();
  auto second = create_journal_file();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first->path, second->path);
  // "<pid>-<nanoseconds>-<counter>.journal"
  const std::string name = first->path.filename().string();
  const std::string pid = std::to_string(::getpid()) + "-";
  ASSERT_TRUE(name.starts_with(pid) && name.ends_with(".journal")) << name;
  // Cuts off the pid with its dash and the 8 characters of ".journal". For "812-1700-3.journal",
  // 18 characters long, that leaves 18 - 4 - 8 = 6 of them, "1700-3".
  const std::string middle = name.substr(pid.size(), name.size() - pid.size() - 8);
  const std::size_t dash = middle.find('-');
  ASSERT_NE(dash, std::string::npos) << name;
  // Exactly one dash with digits on both sides. In "1700-3" the dash is at 4, one more character
  // follows it, and the search from 5 finds no second dash.
  EXPECT_TRUE(dash > 0 && dash + 1 < middle.size() && middle.find_first_not_of("0123456789-") == std::string::npos &&
              middle.find('-', dash + 1) == std::string::npos)
      << name;
  EXPECT_EQ(first->path.parent_path().filename(), "TaVeLu-replay");
  // No recorder owns these two files, so the test removes them itself.
  fs::remove(first->path);
  fs::remove(second->path);

  fs::path path;
  {
    RecordedSession recorded;
    // Running a command makes the recorder write its journal, so there is a file whose removal can
    // be seen after the block.
    ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
    path = recorded.recorder().journal_path;
    EXPECT_TRUE(fs::exists(path));
  }
  EXPECT_FALSE(fs::exists(path)) << "dropping the recorder deletes its journal";
}

// Checks the index against arithmetic on the record lengths, first by hand for two events and then
// as a running sum over a longer recording.
TEST(ReplayRecording, CommitsKeepTheIndexInvariants) {
  RecordedSession recorded;
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  const ReplayRecorder& recorder = recorded.recorder();
  // One command gives two events, because the first recorded change puts the initial snapshot in
  // front of itself.
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[0].label, "Initial snapshot");
  EXPECT_EQ(recorder.events[0].offset, 8u);
  // 44 is the 8 bytes before the first record plus the 36 of its header. If the genesis payload
  // were 100 bytes long, the next record would start at 144.
  EXPECT_EQ(recorder.events[1].offset, 44 + recorder.events[0].length);
  EXPECT_EQ(recorder.events[1].label, "view.set");

  recorded.record_a_few();
  // The running sum for payloads of 100 and 50 bytes: records start at 8 and 144, and the
  // committed end is 144 + 36 + 50 = 230.
  std::uint64_t offset = 8;
  for (std::size_t i = 0; i < recorder.events.size(); ++i) {
    // Sequence and position must agree, since the entries are looked up by using the sequence as
    // an index.
    EXPECT_EQ(recorder.events[i].sequence, i);
    EXPECT_EQ(recorder.events[i].offset, offset) << i;
    offset += 36 + recorder.events[i].length;
  }
  EXPECT_EQ(recorder.committed_offset, offset);
  EXPECT_EQ(recorder.head_hash, recorder.events.back().hash);
  // The file ends exactly at the committed offset, with no uncommitted tail behind it.
  EXPECT_EQ(fs::file_size(recorder.journal_path), offset);
  EXPECT_EQ(recorded.fixture.session.replay.journal_entries, recorder.events.size());
  const std::vector<std::string> labels = {recorder.events[2].label, recorder.events.back().label};
  EXPECT_EQ(labels, (std::vector<std::string>{"Stroke", "Stroke"}));
}

TEST(ReplayRecording, PythonRecomputesEveryChainValue) {
  RecordedSession recorded;
  recorded.record_a_few();
  const ReplayRecorder& recorder = recorded.recorder();
  // The script gets the starting value of the chain and the journal's path, and nothing from the
  // index, so its hashes are computed independently of the C++ code.
  const auto records = tavelu::testing::reference_json_lines(
      "tests/engine/replay/journal_reference.py chain " + hex_digest_string(replay::kChainInitialValue) + " " +
      recorder.journal_path.string());
  ASSERT_EQ(records.size(), recorder.events.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]["computed"], records[i]["stored"]) << i;
    // The stored value is compared twice, with the script's computation above and with the index
    // in memory here, so all three have to agree.
    EXPECT_EQ(records[i]["stored"], hex_digest_string(recorder.events[i].hash)) << i;
    EXPECT_EQ(records[i]["length"], recorder.events[i].length) << i;
  }
}

// Every recorded entry re-derives the state the recorder committed.
TEST(ReplayRecording, EveryEntryVerifiesAgainstItsPredecessor) {
  RecordedSession recorded;
  recorded.record_a_few();
  ReplayRecorder& recorder = recorded.recorder();
  // Empty until the genesis has been verified. That entry has no predecessor and is checked with a
  // null pointer; every later one is checked against the state before it.
  std::optional<replay::ReplayState> state;
  for (std::uint64_t i = 0; i < recorder.events.size(); ++i) {
    auto entry = read_verified_journal_entry(recorder, i);
    ASSERT_TRUE(entry.ok()) << i << ": " << entry.error().message;
    auto next = replay::verify_replay_entry(*entry, state ? &*state : nullptr, replay_checks());
    ASSERT_TRUE(next.ok()) << i << ": " << next.error().message;
    state = std::move(next).value();
  }
  // Reaching the committed state's hash shows that the entries alone are enough to rebuild what
  // the live session holds.
  EXPECT_EQ(replay::replay_state_hash(*state), replay::replay_state_hash(*recorder.committed_state));
}

// Flipping any payload byte of any record is found before it is read.
TEST(ReplayRecording, TamperedPayloadsFailVerification) {
  RecordedSession recorded;
  recorded.record_a_few();
  ReplayRecorder& recorder = recorded.recorder();
  const fs::path path = recorder.journal_path;
  const std::uint64_t last = recorder.events.size() - 1;
  // The seed is fixed so that a failing trial comes up again on the next run.
  std::mt19937_64 random(4071);
  for (int trial = 0; trial < 64; ++trial) {
    const std::uint64_t record = random() % recorder.events.size();
    const EventIndexEntry& entry = recorder.events[record];
    // Skipping the 36 header bytes keeps the flip inside the payload. For an entry at offset 8 the
    // positions start at 44 and end at 43 plus its length.
    const std::uint64_t position = entry.offset + 36 + random() % entry.length;
    std::vector<std::uint8_t> bytes = file_bytes(path);
    const std::uint8_t original = bytes[position];
    // XOR with a single set bit changes the byte whatever its value, so no trial leaves the file
    // as it was.
    bytes[position] = static_cast<std::uint8_t>(original ^ (1u << (random() % 8)));
    write_bytes(path, bytes);
    // A state cached by an earlier walk could let the next one start beyond the damaged record and
    // miss it.
    recorder.state_cache.reset();
    auto read = read_verified_journal_entry(recorder, record);
    ASSERT_FALSE(read.ok()) << record << " " << position;
    EXPECT_EQ(read.error(), (ActionError{"replay_integrity", "Replay entry hash mismatch"}));
    // The walk stops one before the head, because the head is answered from the committed state
    // without reading the file. Damage in the last record therefore lies outside it.
    if (record < last) {
      auto walked = replay_event_at(recorder, last - 1, replay_checks());
      ASSERT_FALSE(walked.ok());
      EXPECT_EQ(walked.error().message, "Replay entry hash mismatch");
    }
    // Put back before the next trial, so that each failure comes from one flipped bit alone.
    bytes[position] = original;
    write_bytes(path, bytes);
  }
  recorder.state_cache.reset();
  // With every byte restored the same walk succeeds, so the failures above were due to the flips
  // and not to the walk itself.
  EXPECT_TRUE(replay_event_at(recorder, last - 1, replay_checks()).ok());
}

TEST(ReplayRecording, StepsThroughRecordedStatesWithOneCachedState) {
  RecordedSession recorded;
  recorded.record_a_few();
  recorded.record_a_few();
  ReplayRecorder& recorder = recorded.recorder();
  const std::uint64_t count = recorder.events.size();
  // Event 7 must not be the head, or it would be served from the committed state. With 9 events
  // the head is 8, which leaves 7 to the cache and the file.
  ASSERT_GE(count, 9u);
  // Returns either the 64 hex digits of the state's hash or the error message, so success and
  // failure can both be compared as strings.
  const auto hash_at = [&](std::uint64_t i) -> std::string {
    auto state = replay_event_at(recorder, i, replay_checks());
    return state.ok() ? hex_digest_string(replay::replay_state_hash(*state)) : state.error().message;
  };
  const std::string at7 = hash_at(7);
  // Stepping back to 5 replaces the cached state, which is what the next read of event 7 starts
  // from. The length of 64 tells a hash from an error message.
  ASSERT_EQ(hash_at(5).size(), 64u);
  // With event 5 cached, event 7 reads entries 6 and 7 only: a broken entry 3 goes unseen.
  const EventIndexEntry& third = recorder.events[3];
  std::vector<std::uint8_t> bytes = file_bytes(recorder.journal_path);
  // The first payload byte of entry 3, just past its 36-byte header.
  bytes[third.offset + 36] ^= 0x01;
  write_bytes(recorder.journal_path, bytes);
  EXPECT_EQ(hash_at(7), at7);
  // A step back replays from the genesis; after the failure nothing is cached.
  EXPECT_EQ(hash_at(3), "Replay entry hash mismatch");
  // The same request that succeeded a moment ago now starts from the genesis and runs into the
  // broken entry.
  EXPECT_EQ(hash_at(7), "Replay entry hash mismatch");
  // The head comes from the committed state, even with the file cut away.
  ASSERT_TRUE(recorder.journal_file.set_length(8).ok());
  EXPECT_EQ(hash_at(count - 1), hex_digest_string(replay::replay_state_hash(*recorder.committed_state)));
  // Indices run from 0 to count - 1, so the count itself is the first one refused.
  EXPECT_EQ(hash_at(count), "Replay event index is out of range");
}

using testing::FileSizeLimit;

// Makes an append fail in two ways, once where the tail can be cut off again and once where it
// cannot, and then shows that the recorder still takes a record.
TEST(ReplayRecording, FailedWritesCommitNothing) {
  RecordedSession recorded;
  recorded.stroke(10);
  ReplayRecorder& recorder = recorded.recorder();
  const std::uint64_t offset = recorder.committed_offset;
  const std::vector<EventIndexEntry> events = recorder.events;
  const Digest head = recorder.head_hash;
  const replay::SharedReplayState state = recorder.committed_state;

  // Builds a valid entry that leaves the metadata and layers as they are. Sequence, head hash and
  // offset are read at each call, so it fits the recorder's position at that moment.
  auto make_entry = [&] {
    replay::EntryRequest request;
    request.event.sequence = recorder.events.size();
    request.event.source = replay::ObservedSource{"x"};
    request.event.metadata = replay::clone_metadata(state->metadata);
    request.layer_count = state->layers.size();
    auto prepared = replay::record_replay_entry(std::move(request), *state, recorder.head_hash, recorder.committed_offset);
    EXPECT_TRUE(prepared.ok());
    return std::move(prepared).value();
  };
  const auto unchanged = [&](const char* name) {
    EXPECT_EQ(recorder.committed_offset, offset) << name;
    EXPECT_EQ(recorder.events.size(), events.size()) << name;
    EXPECT_EQ(recorder.head_hash, head) << name;
    EXPECT_EQ(recorder.committed_state, state) << name;
  };
  {
    // The header fits, the payload does not: the tail is cut back to the offset.
    FileSizeLimit limit(offset + 40);
    const Status written = append_record_synchronously(recorder, make_entry());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, "io");
    EXPECT_EQ(written.error().message, "File too large (os error 27)");
  }
  unchanged("payload write refused");
  EXPECT_EQ(fs::file_size(recorder.journal_path), offset);

  // A device that refuses every write and every truncation.
  platform::JournalFile own = std::move(recorder.journal_file);
  // On Linux, /dev/full opens normally but answers writes with "no space left", and it cannot be
  // truncated, so the clean-up fails as well.
  auto full = platform::JournalFile::open_for_writing("/dev/full");
  ASSERT_TRUE(full.ok());
  recorder.journal_file = std::move(full).value();
  const Status refused = append_record_synchronously(recorder, make_entry());
  ASSERT_FALSE(refused.ok());
  // The code differs from the "io" above: here the tail could not be cut off either, and the
  // message carries both errors.
  EXPECT_EQ(refused.error().code, "replay_storage");
  EXPECT_EQ(refused.error().message,
            "No space left on device (os error 28); truncating the uncommitted tail failed: Invalid argument (os error 22)");
  unchanged("truncation refused");
  // The real journal goes back in before the next append, which would otherwise meet the full
  // device again.
  recorder.journal_file = std::move(own);

  // The next record goes to the same offset, and a zero-length payload is its header alone.
  ASSERT_TRUE(append_record_synchronously(recorder, make_entry()).ok());
  EXPECT_EQ(recorder.events.back().offset, offset);
  // Written straight to the file, past the recorder: the file grows by 36 bytes while the
  // committed offset stays where it was.
  ASSERT_TRUE(write_journal_record(recorder.journal_file, recorder.committed_offset, {}, head).ok());
  EXPECT_EQ(fs::file_size(recorder.journal_path), recorder.committed_offset + 36);
}

// The state a recorded contact goes back to holds no copy of the planes: a
// failing contact takes its pixels back through the tiles it touched.
TEST(ReplayRecording, ContactRollbackCopiesNoPlane) {
  RecordedSession recorded;
  PaintingSession& session = recorded.fixture.session;
  int moves = 0;
  recorded.fixture.tool.script = [&moves](testing::ScriptedTool& tool, const testing::ToolEvent& event,
                                          ToolEventResult& result) {
    // The first move paints and the second fails, so there are pixels to take back. Other phases
    // skip the count because the phase is tested first.
    if (event.sample.phase == TAVELU_PHASE_MOVE && ++moves == 2) return 1;
    return testing::paint_dabs(tool, event, result);
  };
  const std::vector<std::uint32_t> before = session.document.layers.rasters[0].pixels;
  const std::uint64_t revision = session.revision;
  ASSERT_TRUE(handle_pointer_event(session, sample(PointerPhase::down, 5, 5), true, false).ok());
  ASSERT_TRUE(session.contact.recording.has_value());
  ASSERT_TRUE(session.contact.recording->document.has_value());
  EXPECT_TRUE(session.contact.recording->document->layers.rasters[0].pixels.empty());
  EXPECT_TRUE(session.contact.recording->document->display.composite.empty());
  ASSERT_TRUE(handle_pointer_event(session, sample(PointerPhase::move, 20, 5), true, false).ok());
  // Shows that the first move did paint; without this, the comparison after the failure would
  // prove nothing.
  EXPECT_NE(session.document.layers.rasters[0].pixels, before);
  ASSERT_FALSE(handle_pointer_event(session, sample(PointerPhase::move, 30, 5), true, false).ok());

  EXPECT_EQ(session.document.layers.rasters[0].pixels, before);
  // The composite is checked for its size because the kept state holds an empty one, which must
  // not replace the live one on the way back.
  EXPECT_EQ(session.document.display.composite.size(), before.size());
  EXPECT_EQ(session.revision, revision);
  // The failed stroke is journalled against the restored state, which the journal already holds.
  const ReplayRecorder& recorder = recorded.recorder();
  EXPECT_EQ(recorder.events.back().label, "Stroke");
  // The failure is recorded as an event of its own, marked unsuccessful, although the document is
  // back where it started.
  EXPECT_FALSE(recorder.events.back().success);
}

// Follows the status through three stages: a recording with nothing in it yet, one with a single
// change, and one stopped by a fault.
TEST(ReplayRecording, StatusReadsTheLiveRecording) {
  RecordedSession recorded;
  auto empty = recorded.fixture.run("replay.status");
  ASSERT_TRUE(empty.ok());
  const json::Value& none = (*empty)["result"];
  EXPECT_EQ(none["events"], 0);
  EXPECT_EQ(none["bytes"], 0);
  // Before the first event there is no committed head, which shows as null although recording is
  // already on.
  EXPECT_EQ(none["committed_head_hash"], nullptr);
  EXPECT_EQ(none["recording"], true);

  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  auto after = recorded.fixture.run("replay.status");
  const json::Value& status = (*after)["result"];
  const ReplayRecorder& recorder = recorded.recorder();
  // The status doesn't count the genesis: the recorder's index holds two entries here, the initial
  // snapshot and the view change.
  EXPECT_EQ(status["events"], 1);
  EXPECT_EQ(status["frames"], 1) << "the genesis and a view change";
  EXPECT_EQ(status["bytes"], recorder.committed_offset);
  EXPECT_EQ(status["head_hash"], hex_digest_string(recorder.head_hash));
  EXPECT_EQ(status["committed_head_hash"], status["head_hash"]);
  EXPECT_EQ(status["state_hash"], hex_digest_string(replay::replay_state_hash(*recorder.committed_state)));
  EXPECT_EQ(status["width"], 100);
  EXPECT_EQ(status["fault"], nullptr);

  // A journal failure stops recording and shows as the fault.
  recorded.fixture.session.selected_tool.assign(201, 'x');
  // The 201-character tool name set above makes the document's metadata invalid, so the command
  // cannot be journalled and is refused.
  auto refused = recorded.fixture.run("view.set", json::Value{{"zoom", 3.0}});
  ASSERT_FALSE(refused.ok());
  auto faulted = recorded.fixture.run("replay.status");
  EXPECT_EQ((*faulted)["result"]["recording"], false);
  EXPECT_EQ((*faulted)["result"]["fault"], "replay_integrity: Invalid replay document metadata");
  // Later commands are refused under a different code, with the first fault quoted in the message,
  // so the original cause stays visible.
  auto stopped = recorded.fixture.run("view.set", json::Value{{"zoom", 4.0}});
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().code, "replay_storage");
  EXPECT_EQ(stopped.error().message,
            "Recording stopped after a journal error: replay_integrity: Invalid replay document metadata");
}

}  // namespace
}  // namespace tavelu::application
