// Journal records: the input is cut into payloads (u16 LE length, then the
// bytes), each written as a record at the committed offset of a live
// journal and committed; every record must read back through its index with
// its chain value, payloads that hold entries are verified one after the
// other, and a byte flipped in a payload must be found.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "application/replay/replay_recorder.h"
#include "engine/replay/journal_entry.h"
#include "engine/replay/journal_hashes.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  using namespace tavelu::engine::replay;
  using application::ReplayRecorder;
  using fuzz::check;

  auto created = application::create_journal_file();
  if (!created.ok()) return 0;
  ReplayRecorder recorder;
  recorder.journal_path = created->path;
  recorder.journal_file = std::move(created->file);
  recorder.committed_state = std::make_shared<ReplayState>();
  check(recorder.journal_file.write_all_at(0, kJournalMagic).ok(), "the magic is written");

  fuzz::Input input(data, size);
  std::vector<std::vector<std::uint8_t>> payloads;
  while (!input.empty() && payloads.size() < 64) {
    const std::uint16_t length = input.take<std::uint16_t>();
    const auto bytes = input.bytes(length);
    payloads.emplace_back(bytes.begin(), bytes.end());
    PreparedEntry record;
    record.payload = payloads.back();
    record.chain = journal_chain_hash(recorder.head_hash, record.payload);
    record.state = recorder.committed_state;
    check(application::append_record_synchronously(recorder, std::move(record)).ok(), "a record is written");
  }

  std::optional<ReplayState> state;
  bool verifying = true;
  for (std::uint64_t i = 0; i < payloads.size(); ++i) {
    auto entry = application::read_verified_journal_entry(recorder, i);
    if (!entry.ok()) {
      check(entry.error().message != "Replay entry hash mismatch" && entry.error().message != "failed to fill whole buffer",
            "a committed record reads back with its chain value");
      verifying = false;
      continue;
    }
    if (!verifying) continue;
    auto next = verify_replay_entry(entry.value(), state ? &*state : nullptr, ReplayChecks{});
    if (!next.ok()) {
      verifying = false;
      continue;
    }
    check(next->hash && *next->hash == entry->after, "a verified state carries its after hash");
    state = std::move(next).value();
  }

  // A flipped payload byte of the last non-empty record is found.
  for (std::uint64_t i = payloads.size(); i-- > 0;) {
    if (payloads[i].empty()) continue;
    const application::EventIndexEntry& entry = recorder.events[i];
    const std::uint64_t at = entry.offset + kRecordHeaderBytes + data[0] % payloads[i].size();
    std::uint8_t byte = 0;
    check(recorder.journal_file.read_exact_at(at, {&byte, 1}).ok(), "a payload byte reads");
    byte ^= 0x5A;
    check(recorder.journal_file.write_all_at(at, {&byte, 1}).ok(), "a payload byte is written");
    auto tampered = application::read_verified_journal_entry(recorder, i);
    check(!tampered.ok() && tampered.error().message == "Replay entry hash mismatch", "a flipped byte is found");
    break;
  }
  return 0;
}
