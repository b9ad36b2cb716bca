#include "application/replay/replay_archive.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "application/replay/recording_request.h"
#include "common/parallel_work.h"
#include "common/program_version.h"
#include "engine/replay/journal_entry.h"
#include "engine/replay/journal_hashes.h"
#include "engine/replay/journal_source.h"
#include "engine/replay/verification.h"
#include "engine/replay/verification_memo.h"
#include "platform/process.h"

namespace tavelu::application {

namespace replay = engine::replay;

namespace {

constexpr std::array<std::uint8_t, 8> version_1_magic = {'T', 'V', 'R', 'P', 'L', 'Y', '0', '1'};

ActionError integrity(const char* message) { return replay::replay_integrity_error(message); }

std::uint64_t read_le(std::span<const std::uint8_t> bytes, std::uint64_t at, unsigned width) {
  std::uint64_t value = 0;
  for (unsigned k = 0; k < width; ++k) value |= std::uint64_t{bytes[at + k]} << (8 * k);
  return value;
}

void append_le(std::vector<std::uint8_t>& out, std::uint64_t value, unsigned width) {
  for (unsigned k = 0; k < width; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

bool matches(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 8>& magic) {
  return std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Only the metadata snapshot and literal tiles, without masks.
bool fits_version_1(const replay::Event& entry) {
  if (!entry.metadata || entry.metadata_delta || entry.mask_version || !entry.mask_changes.empty()) return false;
  return std::all_of(entry.changes.begin(), entry.changes.end(), [](const replay::Change& change) {
    return change.block != nullptr && !change.reuse && !change.xored;
  });
}

// The entry replaces the image or changes the composite plane.
bool changes_image(const replay::Event& entry, const replay::ReplayState* previous) {
  if (previous == nullptr || entry.replace) return true;
  const std::uint64_t composite = previous->layers.size();
  return std::any_of(entry.changes.begin(), entry.changes.end(),
                     [composite](const replay::Change& change) { return change.layer == composite; });
}

// A record read ahead of the checks: its chain value recomputed over the
// value stored before it, its entry and the digests of its literal blocks.
struct ReadAhead {
  replay::Digest chain{};
  Result<replay::Event> entry = fail(integrity("Invalid replay record length"));
  replay::LiteralBlockDigests digests;
  std::uint64_t length = 0;
  std::atomic<bool> done{false};
};

// Hashes and reads the records of an archive on the shared workers, a few
// ahead of the checks, which take them in file order. Records stop at the
// first header that is not that of a whole record; what a record read
// ahead holds is only looked at when the checks reach it.
class RecordsAhead {
 public:
  explicit RecordsAhead(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The record at the checks' position, which they found whole.
  ReadAhead& next() {
    if (!queued_.empty()) {
      queued_bytes_ -= queued_.front()->length;
      queued_.pop_front();
    }
    top_up();
    ReadAhead& record = *queued_.front();
    // Waiting, this thread reads ahead too.
    while (!record.done.load(std::memory_order_acquire))
      if (!run_one_waiting_piece()) record.done.wait(false, std::memory_order_acquire);
    return record;
  }

 private:
  // At most this many records, holding at most this many payload bytes,
  // so that the entries of large changes stay few; but always two per
  // worker, or a replay of a few large records is read on one thread, and
  // the workers wait while the checks take in the record just read.
  static constexpr std::size_t kAhead = 128;
  static constexpr std::uint64_t kBytesAhead = std::uint64_t{8} << 20;

  void top_up() {
    const std::uint64_t size = bytes_.size();
    const std::size_t width = parallel_width();
    while (queued_.size() < kAhead && (queued_.size() < 2 * width || queued_bytes_ < kBytesAhead) && !stopped_) {
      const std::uint64_t length = size - at_ < 4 ? 0 : read_le(bytes_, at_, 4);
      if (length == 0 || length > replay::kMaxPayloadBytes || length + 32 > size - (at_ + 4)) {
        stopped_ = true;
        break;
      }
      auto record = std::make_unique<ReadAhead>();
      record->length = length;
      queued_bytes_ += length;
      ReadAhead* piece = record.get();
      const replay::Digest previous = previous_;
      const auto payload = bytes_.subspan(at_ + replay::kRecordHeaderBytes, length);
      group_.run([this, piece, previous, payload] {
        piece->chain = replay::journal_chain_hash(previous, payload);
        std::unique_ptr<replay::EntryTextRoom> room = take_room();
        piece->entry = replay::read_replay_entry(payload, *room, engine::kJournalEntryTextLimit, &memo_);
        give_back(std::move(room));
        if (piece->entry.ok()) piece->digests = replay::literal_block_digests(*piece->entry, memo_);
        piece->done.store(true, std::memory_order_release);
        piece->done.notify_one();
      });
      queued_.push_back(std::move(record));
      std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + 4), previous_.size(), previous_.begin());
      at_ += replay::kRecordHeaderBytes + length;
    }
  }

  // A room kept for the next piece, so that the texts of large records
  // land in memory faulted in already.
  std::unique_ptr<replay::EntryTextRoom> take_room() {
    const std::lock_guard lock(rooms_mutex_);
    if (rooms_.empty()) return std::make_unique<replay::EntryTextRoom>();
    std::unique_ptr<replay::EntryTextRoom> room = std::move(rooms_.back());
    rooms_.pop_back();
    return room;
  }

  void give_back(std::unique_ptr<replay::EntryTextRoom> room) {
    const std::lock_guard lock(rooms_mutex_);
    rooms_.push_back(std::move(room));
  }

  std::span<const std::uint8_t> bytes_;
  std::uint64_t at_ = replay::kJournalMagicBytes;
  replay::Digest previous_ = replay::kChainInitialValue;
  bool stopped_ = false;
  std::uint64_t queued_bytes_ = 0;
  std::deque<std::unique_ptr<ReadAhead>> queued_;
  std::mutex rooms_mutex_;
  std::vector<std::unique_ptr<replay::EntryTextRoom>> rooms_;
  replay::LiteralBlockMemo memo_;
  // Last, so that it waits for its pieces before the records go.
  WorkGroup group_;
};

// The planes' digests alone, all a state hash reads of them.
template <typename Sample>
replay::SharedPlane<Sample> digests_only(const replay::SharedPlane<Sample>& plane) {
  return std::make_shared<const replay::PlaneOf<Sample>>(replay::PlaneOf<Sample>{{}, plane->digests});
}

replay::ReplayState digests_of(const replay::ReplayState& state) {
  replay::ReplayState copy;
  copy.layers.reserve(state.layers.size());
  for (const replay::SharedTilePlane& plane : state.layers) copy.layers.push_back(digests_only(plane));
  copy.composite = digests_only(state.composite);
  for (const auto& [id, plane] : state.masks) copy.masks.emplace(id, digests_only(plane));
  return copy;
}

// The after hashes of verified states, computed on the shared workers while
// the entries after them are verified. Whoever checks an archive asks
// whether one missed before it answers anything: the entries checked since
// come later in the file, so a miss is the first fault.
class AfterHashes {
 public:
  // What the hash reads of the state is taken now: the state goes on to
  // become the next one.
  void check(const replay::ReplayState& state, const replay::Digest& expected) {
    std::string text = replay::state_metadata_text(state.metadata);
    // Beyond a few hashes waiting, the checks' thread hashes too, which
    // also bounds the copies held.
    if (waiting_.load(std::memory_order_relaxed) >= kMostWaiting) {
      if (replay::replay_state_hash(text, state) != expected) missed_.store(true, std::memory_order_relaxed);
      return;
    }
    waiting_.fetch_add(1, std::memory_order_relaxed);
    group_.run([this, text = std::move(text), planes = digests_of(state), expected] {
      if (replay::replay_state_hash(text, planes) != expected) missed_.store(true, std::memory_order_relaxed);
      waiting_.fetch_sub(1, std::memory_order_relaxed);
    });
  }

  // Whether a check finished so far missed.
  bool missed_so_far() const { return missed_.load(std::memory_order_relaxed); }

  // Whether any check missed, once all are done.
  bool missed() {
    group_.wait();
    return missed_.load(std::memory_order_relaxed);
  }

 private:
  static constexpr std::size_t kMostWaiting = 32;
  std::atomic<bool> missed_{false};
  std::atomic<std::size_t> waiting_{0};
  // Last, so that it waits for its pieces before the rest goes.
  WorkGroup group_;
};

Result<CheckedArchive> check_records(std::span<const std::uint8_t> bytes, AfterHashes& hashes);

}  // namespace

Result<std::unique_ptr<ReplayRecorder>> create_replay_recorder(PaintingSession& session, engine::Metadata metadata,
                                                               json::Value environment) {
  TAVELU_TRY(replay::validate_replay_metadata(metadata, replay_checks()));
  auto created = create_journal_file();
  if (!created.ok()) return fail(std::move(created).error());
  auto recorder = std::make_unique<ReplayRecorder>();
  recorder->journal_path = std::move(created->path);
  recorder->journal_file = std::move(created->file);
  auto initial = std::make_shared<replay::ReplayState>();
  initial->metadata = replay::clone_metadata(metadata);
  recorder->committed_state = std::move(initial);
  // From here a failure drops the recorder, and its file with it.
  if (auto magic = recorder->journal_file.write_all_at(0, replay::kJournalMagic); !magic.ok())
    return fail(action_error_from_io_error(std::move(magic).error()));
  replay::GenesisSource genesis{std::string(program_version), std::move(environment)};
  auto request = prepare_recording_request(*recorder, session, std::move(metadata), std::move(genesis), true,
                                           std::nullopt, RecordingMode::synchronous);
  if (!request.ok()) return fail(std::move(request).error());
  auto prepared = replay::record_replay_entry(std::move(request).value(), *recorder->committed_state,
                                              recorder->head_hash, recorder->committed_offset);
  if (!prepared.ok()) return fail(std::move(prepared).error());
  TAVELU_TRY(append_record_synchronously(*recorder, std::move(prepared).value()));
  return recorder;
}

Result<std::vector<std::uint8_t>> seal_journal_archive(const ReplayRecorder& recorder,
                                                       const replay::PreparedEntry* extra) {
  const std::vector<std::uint8_t> tail = journal_archive_tail(recorder, extra);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(recorder.committed_offset + tail.size());
  bytes.resize(recorder.committed_offset);
  if (auto read = recorder.journal_file.read_exact_at(0, bytes); !read.ok())
    return fail(action_error_from_io_error(std::move(read).error()));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

std::vector<std::uint8_t> journal_archive_tail(const ReplayRecorder& recorder, const replay::PreparedEntry* extra) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((extra != nullptr ? 4 + extra->chain.size() + extra->payload.size() : 0) +
                replay::kArchiveFooterBytes);
  std::uint64_t records = recorder.events.size();
  replay::Digest last = recorder.head_hash;
  if (extra != nullptr) {
    append_le(bytes, extra->payload.size(), 4);
    bytes.insert(bytes.end(), extra->chain.begin(), extra->chain.end());
    bytes.insert(bytes.end(), extra->payload.begin(), extra->payload.end());
    ++records;
    last = extra->chain;
  }
  append_le(bytes, 0, 4);
  append_le(bytes, records, 8);
  bytes.insert(bytes.end(), last.begin(), last.end());
  return bytes;
}

Result<CheckedArchive> check_replay_archive(std::span<const std::uint8_t> bytes) {
  AfterHashes hashes;
  auto checked = check_records(bytes, hashes);
  if (hashes.missed()) return fail(replay::after_hash_mismatch_error());
  return checked;
}

namespace {

Result<CheckedArchive> check_records(std::span<const std::uint8_t> bytes, AfterHashes& hashes) {
  const std::uint64_t size = bytes.size();
  if (size < replay::kJournalMagicBytes || size > kMaxArchiveBytes ||
      !(matches(bytes, replay::kJournalMagic) || matches(bytes, version_1_magic)))
    return fail(integrity("Invalid or oversized replay archive"));
  const bool version_1 = matches(bytes, version_1_magic);

  CheckedArchive checked;
  replay::Digest chain = replay::kChainInitialValue;
  std::optional<replay::ReplayState> state;
  std::uint64_t previous_elapsed = 0;
  std::uint64_t p = replay::kJournalMagicBytes;
  RecordsAhead ahead(bytes);
  for (;;) {
    if (size - p < 4) return fail(integrity("Truncated replay record or missing footer"));
    const std::uint64_t length = read_le(bytes, p, 4);
    if (length == 0) break;
    if (length > replay::kMaxPayloadBytes || length + 32 > size - (p + 4) ||
        checked.events.size() >= kMaxArchiveRecords)
      return fail(integrity("Invalid replay record length"));
    replay::Digest stored;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(p + 4), stored.size(), stored.begin());
    // The fault found already comes first.
    if (hashes.missed_so_far()) return fail(replay::after_hash_mismatch_error());
    ReadAhead& record = ahead.next();
    if (record.chain != stored) return fail(integrity("Replay hash chain mismatch"));
    auto& entry = record.entry;
    if (!entry.ok()) return fail(std::move(entry).error());
    if (version_1 && !fits_version_1(*entry)) return fail(integrity("Version 1 archive contains version 2 encoding"));
    const std::uint64_t index = checked.events.size();
    if (entry->sequence != index || entry->elapsed_ms < previous_elapsed ||
        (index == 0 && !std::holds_alternative<replay::GenesisSource>(entry->source)))
      return fail(integrity("Replay order, timestamp or genesis mismatch"));
    const bool visual = changes_image(*entry, state ? &*state : nullptr);
    // Each state is needed only until the next one is built from it.
    auto next = state ? replay::verify_replay_entry_over(*entry, *state, replay_checks(), &record.digests,
                                                         replay::AfterHashCheck::by_caller)
                      : replay::verify_replay_entry(*entry, nullptr, replay_checks(), &record.digests,
                                                    replay::AfterHashCheck::by_caller);
    if (!next.ok()) return fail(std::move(next).error());
    state = std::move(next).value();
    hashes.check(*state, entry->after);
    checked.events.push_back(EventIndexEntry{replay::event_label(entry->source), index, entry->elapsed_ms, stored, p,
                                             length, entry->success, visual});
    chain = stored;
    previous_elapsed = entry->elapsed_ms;
    p += replay::kRecordHeaderBytes + length;
  }
  const std::uint64_t footer = p;
  if (size - (footer + 4) < 8 || size - (footer + 12) < 32)
    return fail(make_action_error("io", "failed to fill whole buffer"));
  replay::Digest last;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(footer + 12), last.size(), last.begin());
  if (read_le(bytes, footer + 4, 8) != checked.events.size() || checked.events.empty() ||
      footer + replay::kArchiveFooterBytes != size || last != chain)
    return fail(integrity("Replay footer, count or final hash mismatch"));
  checked.state = std::make_shared<const replay::ReplayState>(std::move(*state));
  checked.footer_offset = footer;
  return checked;
}

}  // namespace

namespace {

// A new recorder over a created journal file, which goes with it.
std::unique_ptr<ReplayRecorder> recorder_over(CreatedJournal created) {
  auto recorder = std::make_unique<ReplayRecorder>();
  recorder->journal_path = std::move(created.path);
  recorder->journal_file = std::move(created.file);
  return recorder;
}

// The records keep their offsets; a version 1 archive becomes a version 2 journal.
Status write_records(platform::JournalFile& file, std::span<const std::uint8_t> bytes, std::uint64_t footer_offset) {
  auto written = file.write_all_at(0, replay::kJournalMagic);
  if (written.ok())
    written = file.write_all_at(replay::kJournalMagicBytes,
                                bytes.subspan(replay::kJournalMagicBytes, footer_offset - replay::kJournalMagicBytes));
  if (!written.ok()) return fail(action_error_from_io_error(std::move(written).error()));
  return {};
}

void position_after_records(ReplayRecorder& recorder, CheckedArchive checked) {
  recorder.events = std::move(checked.events);
  recorder.committed_state = std::move(checked.state);
  recorder.head_hash = recorder.events.back().hash;
  recorder.committed_offset = checked.footer_offset;
  recorder.elapsed_base_ms = recorder.events.back().elapsed_ms;
}

// From this size on, the records are written while they are checked, so
// that the disk's time hides behind the checks'.
constexpr std::uint64_t kWriteAlongBytes = std::uint64_t{1} << 20;
constexpr std::string_view kArchiveWriterThreadName = "archive-writer";

}  // namespace

LoadedArchive load_replay_archive_keeping_fault(std::span<const std::uint8_t> bytes) {
  std::optional<CreatedJournal> created;
  if (bytes.size() >= kWriteAlongBytes) {
    auto made = create_journal_file();
    if (made.ok()) created = std::move(made).value();
  }
  LoadedArchive loaded;
  if (!created) {
    auto checked = check_replay_archive(bytes);
    if (!checked.ok()) {
      loaded.fault = std::move(checked).error();
      return loaded;
    }
    loaded.recorder = recorder_from_archive(bytes, std::move(checked).value());
    return loaded;
  }
  // A checked archive's records end where its footer starts, its last bytes.
  std::unique_ptr<ReplayRecorder> recorder = recorder_over(std::move(*created));
  const std::uint64_t footer_offset = bytes.size() - replay::kArchiveFooterBytes;
  Status written;
  std::thread writer;
  try {
    writer = std::thread([&] {
      platform::name_current_thread(kArchiveWriterThreadName);
      written = write_records(recorder->journal_file, bytes, footer_offset);
    });
  } catch (const std::system_error&) {
    // Written once checked instead.
  }
  auto checked = check_replay_archive(bytes);
  if (writer.joinable()) {
    writer.join();
  } else if (checked.ok()) {
    written = write_records(recorder->journal_file, bytes, footer_offset);
  }
  if (!checked.ok()) {
    loaded.fault = std::move(checked).error();
    return loaded;
  }
  if (!written.ok()) {
    loaded.recorder = fail(std::move(written).error());
    return loaded;
  }
  position_after_records(*recorder, std::move(checked).value());
  loaded.recorder = std::move(recorder);
  return loaded;
}

Result<std::unique_ptr<ReplayRecorder>> load_replay_archive(std::span<const std::uint8_t> bytes) {
  LoadedArchive loaded = load_replay_archive_keeping_fault(bytes);
  if (loaded.fault) return fail(std::move(*loaded.fault));
  return std::move(loaded.recorder);
}

Result<std::unique_ptr<ReplayRecorder>> recorder_from_archive(std::span<const std::uint8_t> bytes,
                                                              CheckedArchive checked) {
  auto created = create_journal_file();
  if (!created.ok()) return fail(std::move(created).error());
  std::unique_ptr<ReplayRecorder> recorder = recorder_over(std::move(created).value());
  TAVELU_TRY(write_records(recorder->journal_file, bytes, checked.footer_offset));
  position_after_records(*recorder, std::move(checked));
  return recorder;
}

}  // namespace tavelu::application
