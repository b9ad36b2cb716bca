#pragma once
// The replay archive: the magic "TVRPLY02" (the reader also takes
// "TVRPLY01"), the records as a live journal holds them, and a 44-byte
// footer (a zero length, the record count, the final chain value). A new
// recorder with its genesis record, the sealing of a journal's committed
// prefix into archive bytes, and the loader that checks an archive whole
// before it becomes a recorder that records on.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "application/replay/replay_recorder.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

inline constexpr std::uint64_t kMaxArchiveBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kMaxArchiveRecords = 1000000;

// A new recorder for the session's document: its snapshot checked, the
// journal file made, the magic and the genesis record written. A failure
// leaves no file behind.
Result<std::unique_ptr<ReplayRecorder>> create_replay_recorder(PaintingSession& session, engine::Metadata metadata,
                                                               json::Value environment);

// The journal's committed bytes, `extra` as one more record, then the
// footer; "io" when the journal cannot be read back. The journal is not
// changed.
Result<std::vector<std::uint8_t>> seal_journal_archive(const ReplayRecorder& recorder,
                                                       const engine::replay::PreparedEntry* extra = nullptr);
// What the sealed archive holds after the journal's committed bytes:
// `extra` as a record, then the footer.
std::vector<std::uint8_t> journal_archive_tail(const ReplayRecorder& recorder,
                                               const engine::replay::PreparedEntry* extra = nullptr);

// An archive checked record by record (length, chain value, entry,
// version 1 limits, order, verification) and its footer.
struct CheckedArchive {
  std::vector<EventIndexEntry> events;
  engine::replay::SharedReplayState state;
  // Where the footer starts: the length of the records with the magic.
  std::uint64_t footer_offset = 0;
};
Result<CheckedArchive> check_replay_archive(std::span<const std::uint8_t> bytes);

// The checked archive as a recorder positioned after its last record, its
// records copied into a new live journal (version 2 whatever was read).
Result<std::unique_ptr<ReplayRecorder>> load_replay_archive(std::span<const std::uint8_t> bytes);
// The same, the archive's fault kept apart from a failure of the new
// journal: `recorder` is set only when there is no fault.
struct LoadedArchive {
  std::optional<ActionError> fault;
  Result<std::unique_ptr<ReplayRecorder>> recorder = fail(ActionError{});
};
LoadedArchive load_replay_archive_keeping_fault(std::span<const std::uint8_t> bytes);
// The same for an archive check_replay_archive has already passed.
Result<std::unique_ptr<ReplayRecorder>> recorder_from_archive(std::span<const std::uint8_t> bytes,
                                                              CheckedArchive checked);

}  // namespace tavelu::application
