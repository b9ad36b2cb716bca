/*
 * Keeps a journal file and the recorder's committed fields in step, and rebuilds past states from
 * them. A record is written to disk first and only then adopted by commit_prepared_record, which
 * advances the offset, head hash, index and state together. Reading goes the other way: the index
 * locates a record, its chain value is recomputed from the one before, and replay_event_at applies
 * entries in order until it reaches the event asked for. A journal base marks a committed position
 * to which the recorder can be rewound.
 */
#include "application/replay/replay_recorder.h"

#include <atomic>
#include <chrono>
#include <string>

#include "common/action_error_json.h"
#include "common/hex_digest.h"
#include "engine/forms/brush_parameters.h"
#include "engine/replay/journal_entry.h"
#include "engine/replay/journal_hashes.h"
#include "engine/replay/journal_source.h"
#include "engine/workflow/workflow_limits.h"
#include "platform/file_system.h"
#include "plugins/catalog/brush_parameter_arguments.h"

namespace tavelu::application {

namespace replay = engine::replay;

namespace {

// Separates the names of journals this process creates within the same clock reading; fetch_add
// hands each caller a different number.
std::atomic<std::uint64_t> journal_counter{0};

std::uint64_t wall_clock_nanoseconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  // A clock set before the epoch yields 0 instead of wrapping to a huge unsigned value.
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

// Lowest byte first: 0x01020304 becomes 04 03 02 01. Only the low 32 bits are kept, so the value
// must fit in them.
std::array<std::uint8_t, 4> u32_le(std::uint64_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Brush parameters pass the checks of a brush change over the defaults.
Status check_brush(const engine::Parameters& parameters) {
  // The parameters are written out as a JSON value and applied like the arguments of a brush
  // change. The resulting brush is dropped; only success or the error counts.
  auto value = engine::write_value(parameters);
  if (!value.ok()) return fail(action_error_from_json_error(std::move(value).error()));
  auto applied = plugins::apply_brush_parameter_arguments(engine::default_brush_parameters(), *value);
  if (!applied.ok()) return fail(std::move(applied).error());
  return {};
}

// The workflow graph's own limits and references, as the workflow actions check them.
Status check_workflow(const engine::WorkflowGraph& graph) {
  if (auto valid = engine::validate_workflow_graph(graph); !valid.ok())
    return fail(make_action_error("invalid_workflow", std::move(valid).error()));
  return {};
}

}  // namespace

ReplayRecorder::~ReplayRecorder() {
  // The thread finishes what it holds before the file goes.
  writer.reset();
  // A recorder that was never given a path has no file to delete.
  if (!journal_path.empty()) (void)platform::remove_file(journal_path);
}

Result<CreatedJournal> create_journal_file() {
  auto folder = platform::private_journal_directory();
  if (!folder.ok()) return fail(action_error_from_io_error(std::move(folder).error()));
  const std::filesystem::path path =
      *folder / platform::new_journal_file_name(wall_clock_nanoseconds(), journal_counter.fetch_add(1));
  auto file = platform::JournalFile::create_new(path);
  if (!file.ok()) return fail(action_error_from_io_error(std::move(file).error()));
  return CreatedJournal{path, std::move(file).value()};
}

Status write_journal_record(platform::JournalFile& file, std::uint64_t offset, std::span<const std::uint8_t> payload,
                            const Digest& chain) {
  std::array<std::uint8_t, replay::kRecordHeaderBytes> header{};
  const auto length = u32_le(payload.size());
  std::copy(length.begin(), length.end(), header.begin());
  std::copy(chain.begin(), chain.end(), header.begin() + 4);
  // The header and payload are two writes, so a failure can leave a header without its payload;
  // the cut below removes such a tail. An empty payload makes a record of the header alone.
  auto written = file.write_all_at(offset, header);
  if (written.ok() && !payload.empty()) written = file.write_all_at(offset + header.size(), payload);
  if (written.ok()) return {};
  IoError error = std::move(written).error();
  // The offset must be the end of the committed records, because everything from there on is
  // removed.
  if (auto cut = file.set_length(offset); !cut.ok())
    return fail(make_action_error("replay_storage",
                                  error.text + "; truncating the uncommitted tail failed: " + cut.error().text));
  return fail(action_error_from_io_error(std::move(error)));
}

void commit_prepared_record(ReplayRecorder& recorder, replay::PreparedEntry record) {
  const replay::Event& event = record.event;
  // The index entry takes committed_offset before it is advanced, so it points at this record's
  // own length field. Advancing first would make later reads start at the next record.
  recorder.events.push_back(EventIndexEntry{replay::event_label(event.source), event.sequence, event.elapsed_ms,
                                            record.chain, recorder.committed_offset, record.payload.size(),
                                            event.success, record.composite_changed});
  recorder.committed_offset += record.payload.size() + replay::kRecordHeaderBytes;
  recorder.head_hash = record.chain;
  recorder.committed_state = std::move(record.state);
}

Status append_record_synchronously(ReplayRecorder& recorder, replay::PreparedEntry record) {
  TAVELU_TRY(write_journal_record(recorder.journal_file, recorder.committed_offset, record.payload, record.chain));
  commit_prepared_record(recorder, std::move(record));
  return {};
}

// Only the number of index entries is kept, not the entries: the index grows at its end, so
// cutting it to that number restores it.
JournalBase take_journal_base(const ReplayRecorder& recorder) {
  return JournalBase{recorder.committed_state, recorder.committed_offset, recorder.head_hash, recorder.events.size()};
}

Status rewind_recorder_to_journal_base(ReplayRecorder& recorder, const JournalBase& base) {
  recorder.committed_offset = base.offset;
  recorder.head_hash = base.head_hash;
  recorder.committed_state = base.state;
  // The test lets resize only shrink the index; a shorter one is never padded with blank entries.
  if (recorder.events.size() >= base.events) recorder.events.resize(base.events);
  // The cached state may belong to an event that has just been cut off.
  recorder.state_cache.reset();
  if (auto cut = recorder.journal_file.set_length(base.offset); !cut.ok())
    return fail(action_error_from_io_error(std::move(cut).error()));
  return {};
}

Result<replay::Event> read_verified_journal_entry(const ReplayRecorder& recorder, std::uint64_t index) {
  if (index >= recorder.events.size())
    return fail(replay::replay_integrity_error("Replay event index is out of range"));
  const EventIndexEntry& entry = recorder.events[index];
  std::vector<std::uint8_t> payload(entry.length);
  // The header on disk is skipped: the length and the expected chain value both come from the
  // index in memory.
  if (auto read = recorder.journal_file.read_exact_at(entry.offset + replay::kRecordHeaderBytes, payload); !read.ok())
    return fail(action_error_from_io_error(std::move(read).error()));
  // Record 0 has no predecessor and chains from the fixed initial value.
  const Digest& previous = index == 0 ? replay::kChainInitialValue : recorder.events[index - 1].hash;
  if (replay::journal_chain_hash(previous, payload) != entry.hash)
    return fail(replay::replay_integrity_error("Replay entry hash mismatch"));
  return replay::read_replay_entry(payload);
}

Result<replay::ReplayState> replay_event_at(ReplayRecorder& recorder, std::uint64_t index,
                                            const replay::ReplayChecks& checks) {
  const std::uint64_t count = recorder.events.size();
  if (index >= count) return fail(replay::replay_integrity_error("Replay event index is out of range"));
  // The head needs no replay and leaves the cache untouched, so stepping through earlier events
  // can continue afterwards. It is returned as a clone, with the hash copied over separately.
  if (index + 1 == count) {
    replay::ReplayState head = replay::clone_replay_state(*recorder.committed_state);
    head.hash = recorder.committed_state->hash;
    return head;
  }
  // The cache is emptied first because its state is about to be advanced. If an entry fails on the
  // way, no cache remains and the next call starts from record 0.
  std::optional<std::pair<std::uint64_t, replay::ReplayState>> cached = std::move(recorder.state_cache);
  recorder.state_cache.reset();
  std::uint64_t at = 0;
  replay::ReplayState state;
  // Entries can only be applied forwards, so a cached state later than the wanted event is of no
  // use and is discarded.
  if (cached && cached->first <= index) {
    at = cached->first;
    state = std::move(cached->second);
  } else {
    auto entry = read_verified_journal_entry(recorder, 0);
    if (!entry.ok()) return fail(std::move(entry).error());
    auto verified = replay::verify_replay_entry(*entry, nullptr, checks);
    if (!verified.ok()) return fail(std::move(verified).error());
    state = std::move(verified).value();
  }
  // With event 40 cached, asking for 43 applies 41, 42 and 43; asking for 40 applies nothing;
  // asking for 39 starts at record 0 and applies 1 to 39.
  for (std::uint64_t k = at + 1; k <= index; ++k) {
    auto entry = read_verified_journal_entry(recorder, k);
    if (!entry.ok()) return fail(std::move(entry).error());
    auto verified = replay::verify_replay_entry(*entry, &state, checks);
    if (!verified.ok()) return fail(std::move(verified).error());
    state = std::move(verified).value();
  }
  // One state is returned and a separate clone stays in the cache for the next step forward.
  replay::ReplayState copy = replay::clone_replay_state(state);
  copy.hash = state.hash;
  recorder.state_cache.emplace(index, std::move(copy));
  return state;
}

json::Value build_replay_summary(const ReplayRecorder& recorder) {
  const replay::ReplayState& state = *recorder.committed_state;
  std::uint64_t frames = 0;
  for (const EventIndexEntry& entry : recorder.events) frames += entry.visual ? 1 : 0;
  const Digest state_hash = replay::known_state_hash(state);
  json::Value summary = json::Value::object();
  summary["format"] = "TVRPLY02";
  // Record 0 is not counted as an event, so a journal of five records reports 4. The frames count
  // above does include record 0 if it is visual.
  summary["events"] = recorder.events.empty() ? 0 : recorder.events.size() - 1;
  summary["frames"] = frames;
  // The committed offset starts after the file's magic bytes, so this figure covers them and the
  // record headers as well as the payloads.
  summary["bytes"] = recorder.committed_offset;
  summary["head_hash"] = hex_digest_string(recorder.head_hash);
  summary["state_hash"] = hex_digest_string(state_hash);
  summary["surface_hash"] = hex_digest_string(replay::replay_surface_hash(state));
  summary["width"] = state.metadata.width;
  summary["height"] = state.metadata.height;
  summary["elapsed_ms"] = recorder.events.empty() ? 0 : recorder.events.back().elapsed_ms;
  summary["recording"] = true;
  return summary;
}

const replay::ReplayChecks& replay_checks() {
  // Built on the first call and shared by later ones, so the returned reference stays valid
  // between calls.
  static const replay::ReplayChecks checks{check_brush, check_workflow};
  return checks;
}

}  // namespace tavelu::application
