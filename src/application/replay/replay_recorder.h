#pragma once
// A replay journal held open: the live journal file records are appended
// to, the index of the records committed so far and the committed position
// (state, head hash, offset) the next record is built from, and its
// background writer once it has one. A record becomes part of the journal
// only once written and committed; a failed write leaves every committed
// field as it was. Dropping the recorder stops its writer, then deletes its
// file.
//
// Everything here runs on the thread that owns the session.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "application/replay/journal_base.h"
#include "application/replay/replay_writer.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/replay/journal_recorder.h"
#include "engine/replay/verification.h"
#include "platform/journal_file.h"

namespace tavelu::application {

using engine::replay::Digest;

// One committed record.
struct EventIndexEntry {
  std::string label;
  std::uint64_t sequence = 0;
  std::uint64_t elapsed_ms = 0;
  Digest hash{};  // the record's chain value
  std::uint64_t offset = 0;  // of its length field
  std::uint64_t length = 0;  // of its payload
  bool success = true;
  bool visual = false;  // the record changes the image
};

struct ReplayRecorder {
  ReplayRecorder() = default;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  // Stops the writer, deletes the journal file (a failure is ignored),
  // then closes it.
  ~ReplayRecorder();

  // Absent until the first background submission.
  std::unique_ptr<ReplayWriterHandle> writer;
  // What the writer's thread is started with.
  WriterHooks writer_hooks;
  std::filesystem::path journal_path;
  std::vector<EventIndexEntry> events;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  engine::replay::SharedReplayState committed_state;
  platform::JournalFile journal_file;
  Digest head_hash = engine::replay::kChainInitialValue;
  std::uint64_t committed_offset = engine::replay::kJournalMagicBytes;
  // 0 for a new recording; the last record's elapsed time for a loaded one.
  std::uint64_t elapsed_base_ms = 0;
  // The verified state after event `first`, kept for stepping forward;
  // always below the head.
  std::optional<std::pair<std::uint64_t, engine::replay::ReplayState>> state_cache;
};

struct CreatedJournal {
  std::filesystem::path path;
  platform::JournalFile file;
};

// A new file "<pid>-<nanoseconds>-<counter>.journal" in this user's journal
// folder, created exclusively with mode 0600.
Result<CreatedJournal> create_journal_file();

// One record at `offset`: its length (u32 LE), its chain value, its payload.
// On failure the file is cut back to `offset` ("io"), or, when even that
// fails, "replay_storage" with both errors.
Status write_journal_record(platform::JournalFile& file, std::uint64_t offset, std::span<const std::uint8_t> payload,
                            const Digest& chain);

// Adopts a written record: its index entry, the offset, the head hash and
// the committed state.
void commit_prepared_record(ReplayRecorder& recorder, engine::replay::PreparedEntry record);
// Writes the record at the committed offset through the recorder's own
// file and commits it; a failed write commits nothing.
Status append_record_synchronously(ReplayRecorder& recorder, engine::replay::PreparedEntry record);

JournalBase take_journal_base(const ReplayRecorder& recorder);
// Puts the recorder back to the base: its committed position and index,
// the state cache emptied, the file cut to the base's offset ("io" when
// the cut fails; the rest stays done).
Status rewind_recorder_to_journal_base(ReplayRecorder& recorder, const JournalBase& base);

// Event `index` read back through its index entry, its chain value checked
// before it is inflated.
Result<engine::replay::Event> read_verified_journal_entry(const ReplayRecorder& recorder, std::uint64_t index);
// The verified state after event `index`: the head from the committed
// state, others replayed from the cache or the genesis.
Result<engine::replay::ReplayState> replay_event_at(ReplayRecorder& recorder, std::uint64_t index,
                                                    const engine::replay::ReplayChecks& checks);

// format, events, frames, bytes, head, state and surface hashes, size,
// elapsed time and recording.
json::Value build_replay_summary(const ReplayRecorder& recorder);

// The document checks of recorded metadata, with the brush and workflow
// checks of the action catalog.
const engine::replay::ReplayChecks& replay_checks();

}  // namespace tavelu::application
