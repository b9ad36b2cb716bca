// Replay archives: sealing a live journal, the loader's refusals in the
// order of its checks, version 1 archives, a loaded archive recording on,
// and an independent Python reading of a sealed archive.

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

#include "application/replay/replay_archive.h"
#include "common/hex_digest.h"
#include "engine/replay/journal_entry.h"
#include "engine/replay/journal_hashes.h"
#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/replay/journal_recorder.h"
#include "engine/replay/verification.h"
#include "platform/journal_file.h"
#include "reference_script.h"
#include "application/replay/replay_session.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;
using testing::archive_payloads;
using testing::frame_archive;
using testing::read_le;
using testing::RecordedSession;

using Bytes = std::vector<std::uint8_t>;

// EXPECT is used because ASSERT works only in functions that return void. It does not stop the
// helper, so the payload has to be one that decodes.
replay::Event read_entry(const Bytes& payload) {
  auto entry = replay::read_replay_entry(payload);
  EXPECT_TRUE(entry.ok());
  return std::move(entry).value();
}

// The inverse of read_entry, for entries a test has changed. The bytes are moved out of the result
// instead of copied.
Bytes encode(const replay::Event& event) {
  auto payload = replay::encode_replay_entry(event);
  EXPECT_TRUE(payload.ok());
  return std::move(payload).value();
}

// The payloads re-encoded after `change` edited the entry at `index`.
std::vector<Bytes> edited(std::vector<Bytes> payloads, std::size_t index, void (*change)(replay::Event&)) {
  // Editing the decoded entry keeps the payload well formed. Framing it again gives it a matching
  // chain, so the loader gets past the chain check and meets the very field that was changed;
  // flipping a raw byte would stop it at the chain.
  replay::Event entry = read_entry(payloads[index]);
  change(entry);
  payloads[index] = encode(entry);
  return payloads;
}

// One damaged archive and the single error the loader must give for it, even where later checks
// would fail too.
struct Refusal {
  const char* name;
  Bytes bytes;
  ActionError expected;
};

// Shortens the tables below, where nearly all refusals share this code.
ActionError integrity(const char* message) { return ActionError{"replay_integrity", message}; }

// Pins the byte layout. A record is a 4-byte length, a 32-byte chain value and the payload; the
// footer is a zero length, an 8-byte count and the final 32-byte chain value, 44 bytes together.
TEST(ReplayArchive, SealingCopiesTheCommittedPrefixAndAddsTheFooter) {
  RecordedSession recorded;
  // A new recorder holds the magic and its genesis record alone.
  ASSERT_TRUE(recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
  ReplayRecorder& recorder = recorded.recorder();
  ASSERT_EQ(recorder.events[0].label, "Initial snapshot");
  // The second record starts after the 8 bytes of magic, the 36 bytes ahead of the genesis payload
  // and that payload: a genesis of 1000 bytes puts it at 1044.
  EXPECT_EQ(recorder.events[1].offset, 44 + recorder.events[0].length);
  recorded.record_a_few();

  // Kept for two uses: the comparison with the archive's prefix, and the check at the end that
  // sealing wrote nothing to the journal.
  const Bytes journal = testing::file_bytes(recorder.journal_path);
  const Bytes archive = recorded.sealed();
  ASSERT_EQ(archive.size(), recorder.committed_offset + 44);
  // Only the bytes up to committed_offset are compared, since that is the part sealing takes over.
  EXPECT_TRUE(std::equal(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(recorder.committed_offset),
                         archive.begin()));
  const std::size_t footer = recorder.committed_offset;
  // A zero where the next record's length would stand marks the end of the records.
  EXPECT_EQ(read_le(archive, footer, 4), 0u);
  EXPECT_EQ(read_le(archive, footer + 4, 8), recorder.events.size());
  // The final value starts 12 bytes into the footer, after the length and the count, and repeats
  // the chain value of the last record.
  EXPECT_TRUE(std::equal(recorder.head_hash.begin(), recorder.head_hash.end(), archive.begin() + static_cast<std::ptrdiff_t>(footer + 12)));

  // One extra record: 36 + L more, one more in the count, its chain value last.
  replay::PreparedEntry extra;
  // Five bytes that are no real entry: sealing frames the payload as it is given and does not
  // decode it.
  extra.payload = {1, 2, 3, 4, 5};
  extra.chain.fill(0xAB);
  auto with_extra = seal_journal_archive(recorder, &extra);
  ASSERT_TRUE(with_extra.ok());
  ASSERT_EQ(with_extra->size(), archive.size() + 36 + 5);
  // The extra record takes 36 + 5 = 41 bytes, so the footer moves on by 41 and its count is found
  // 4 bytes further.
  EXPECT_EQ(read_le(*with_extra, footer + 41 + 4, 8), recorder.events.size() + 1);
  // The last byte of the archive belongs to the final value, which must now be the chain value of
  // the extra record instead of the recorder's head.
  EXPECT_EQ((*with_extra)[with_extra->size() - 1], 0xAB);
  EXPECT_EQ(testing::file_bytes(recorder.journal_path), journal) << "sealing leaves the journal as it was";
}

// The archive with one more record counted in its footer.
Bytes with_footer_count(Bytes archive) {
  // The footer begins 44 bytes before the end and its count 4 bytes later, so this is the lowest
  // byte of the little-endian count.
  ++archive[archive.size() - 40];
  return archive;
}

// Each row damages a good archive and names the first check that must object. Rows with two faults
// fix the order: a wrong after hash is reported before a later record out of order and before a
// broken footer.
TEST(ReplayArchive, TheLoaderRefusesInTheOrderOfItsChecks) {
  RecordedSession recorded;
  recorded.record_a_few();
  const Bytes archive = recorded.sealed();
  const std::vector<Bytes> payloads = archive_payloads(archive);
  // The table edits entries up to index 3.
  ASSERT_GE(payloads.size(), 4u);
  // Where the second record starts: after the magic and the whole first record. Its length is at
  // this offset, its chain value 4 bytes on and its payload 36 bytes on.
  const std::size_t second = 8 + 36 + payloads[0].size();

  auto cut = [&](std::size_t size) { return Bytes(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(size)); };
  // Applies a change to a copy, so that the rows do not affect one another.
  auto with = [&](auto mutate) {
    Bytes bytes = archive;
    mutate(bytes);
    return bytes;
  };
  const std::size_t footer = archive.size() - 44;
  Bytes only_footer = frame_archive({});
  Bytes magic_only(archive.begin(), archive.begin() + 8);

  // Rows that flip raw bytes leave the chain as it was and stop there, while rows built with
  // frame_archive have a matching chain and reach the deeper checks. The byte at second + 3 is the
  // highest of the length: 0x40 makes it at least 1 GiB, which runs past the end, and 0x41 at
  // least 16 MiB more than that; both get the same message. Input that ends inside the footer is
  // an io error, not an integrity one.
  const std::vector<Refusal> refusals = {
      {"empty", {}, integrity("Invalid or oversized replay archive")},
      {"another magic", with([](Bytes& b) { b[7] = '3'; }), integrity("Invalid or oversized replay archive")},
      {"the magic alone", magic_only, integrity("Truncated replay record or missing footer")},
      {"eleven bytes", cut(11), integrity("Truncated replay record or missing footer")},
      {"cut after a record", cut(second), integrity("Truncated replay record or missing footer")},
      {"cut inside a record", cut(second + 40), integrity("Invalid replay record length")},
      {"a length past the end", with([&](Bytes& b) { b[second + 3] = 0x40; }), integrity("Invalid replay record length")},
      {"a length over 1 GiB", with([&](Bytes& b) { b[second + 3] = 0x41; }), integrity("Invalid replay record length")},
      {"a flipped payload byte of the second record", with([&](Bytes& b) { b[second + 36 + 3] ^= 0x10; }),
       integrity("Replay hash chain mismatch")},
      {"a flipped chain byte of the first record", with([](Bytes& b) { b[8 + 4] ^= 0x01; }),
       integrity("Replay hash chain mismatch")},
      {"first record not the genesis", frame_archive({payloads.begin() + 1, payloads.end()}),
       integrity("Replay order, timestamp or genesis mismatch")},
      {"second record of sequence 0",
       frame_archive(edited(payloads, 1, [](replay::Event& e) { e.sequence = 0; })),
       integrity("Replay order, timestamp or genesis mismatch")},
      {"time going backwards",
       frame_archive(edited(edited(payloads, 0, [](replay::Event& e) { e.elapsed_ms = 500; }), 1,
                            [](replay::Event& e) { e.elapsed_ms = 499; })),
       integrity("Replay order, timestamp or genesis mismatch")},
      // An after hash that misses comes before whatever entries after it
      // fail, the next one's before hash included.
      {"a wrong after hash of the second record",
       frame_archive(edited(payloads, 1, [](replay::Event& e) { e.after[0] ^= 1; })),
       integrity("Replay state after-hash mismatch")},
      {"a wrong after hash of the last record",
       frame_archive(edited(payloads, payloads.size() - 1, [](replay::Event& e) { e.after[31] ^= 1; })),
       integrity("Replay state after-hash mismatch")},
      {"a wrong after hash, then a record out of order",
       frame_archive(edited(edited(payloads, 1, [](replay::Event& e) { e.after[5] ^= 1; }), 3,
                            [](replay::Event& e) { e.sequence = 9; })),
       integrity("Replay state after-hash mismatch")},
      {"a wrong after hash, then a broken footer",
       with_footer_count(frame_archive(edited(payloads, 2, [](replay::Event& e) { e.after[9] ^= 1; }))),
       integrity("Replay state after-hash mismatch")},
      {"a wrong before hash of the third record",
       frame_archive(edited(payloads, 2, [](replay::Event& e) { e.before[0] ^= 1; })),
       integrity("Replay state before-hash mismatch")},
      {"version 2 encoding under the version 1 magic", frame_archive(payloads, "TVRPLY01"),
       integrity("Version 1 archive contains version 2 encoding")},
      {"20 bytes after the zero length", cut(footer + 24), ActionError{"io", "failed to fill whole buffer"}},
      {"7 bytes after the zero length", cut(footer + 11), ActionError{"io", "failed to fill whole buffer"}},
      {"one extra byte", with([](Bytes& b) { b.push_back(0); }), integrity("Replay footer, count or final hash mismatch")},
      {"a count of one less", with([&](Bytes& b) { --b[footer + 4]; }),
       integrity("Replay footer, count or final hash mismatch")},
      {"another final value", with([](Bytes& b) { b.back() ^= 0x80; }),
       integrity("Replay footer, count or final hash mismatch")},
      {"a footer without records", only_footer, integrity("Replay footer, count or final hash mismatch")},
  };
  // The undamaged archive passes, so the refusals below come from the damage and not from the
  // archive they start with.
  ASSERT_TRUE(check_replay_archive(archive).ok());
  for (const Refusal& refusal : refusals) {
    auto checked = load_replay_archive(refusal.bytes);
    ASSERT_FALSE(checked.ok()) << refusal.name;
    EXPECT_EQ(checked.error(), refusal.expected) << refusal.name;
  }
}

// Every entry of a version 1 archive carries its whole metadata and literal
// tiles: the recorded entries rewritten so, from the states they verify to.
std::vector<Bytes> as_version_1(const std::vector<Bytes>& payloads) {
  std::vector<Bytes> out;
  // Empty only for the first entry, which is verified with no state before it.
  std::optional<replay::ReplayState> state;
  for (const Bytes& payload : payloads) {
    replay::Event entry = read_entry(payload);
    // A recorded entry may hold only a difference from the state before it, so the entries are
    // verified in order and the full contents are taken from the state each one leads to.
    auto next = replay::verify_replay_entry(entry, state ? &*state : nullptr, replay_checks());
    EXPECT_TRUE(next.ok());
    // The full metadata takes the place of the delta, which has to be cleared so that the entry
    // does not carry both.
    entry.metadata = replay::clone_metadata(next->metadata);
    entry.metadata_delta.reset();
    for (replay::Change& change : entry.changes) {
      // A layer index equal to the number of layers means the composite: with two layers, 0 and 1
      // are the layers and 2 is the composite.
      const bool composite = change.layer == next->layers.size();
      const replay::TilePlane& plane = composite ? *next->composite : *next->layers[change.layer];
      // The tile's final pixels replace whatever the change held. The reuse reference and the xor
      // flag are cleared with it, or these literal pixels would be read as a reference or a
      // difference.
      change.block = plane.tile(change.tile).data;
      change.reuse.reset();
      change.xored = false;
    }
    out.push_back(encode(entry));
    // Moved from only here, after the entry has taken all it needs from next. The following entry
    // is verified against this state.
    state = std::move(next).value();
  }
  return out;
}

// Only the event count and the final state are compared with the live recorder. The rewritten
// payloads differ from the recorded ones, so their chain values do too.
TEST(ReplayArchive, AVersion1ArchiveBecomesAVersion2Journal) {
  RecordedSession recorded;
  recorded.record_a_few();
  const ReplayRecorder& live = recorded.recorder();
  const std::vector<Bytes> version_1 = as_version_1(archive_payloads(recorded.sealed()));
  auto loaded = load_replay_archive(frame_archive(version_1, "TVRPLY01"));
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  const ReplayRecorder& recorder = **loaded;
  EXPECT_EQ(recorder.events.size(), live.events.size());
  EXPECT_EQ(replay::known_state_hash(*recorder.committed_state), replay::known_state_hash(*live.committed_state));
  const Bytes journal = testing::file_bytes(recorder.journal_path);
  // The archive came in with the version 1 magic, but the journal made from it carries that of
  // version 2, so new records can follow in the current encoding.
  EXPECT_EQ(std::string(journal.begin(), journal.begin() + 8), "TVRPLY02");
  EXPECT_EQ(journal.size(), recorder.committed_offset) << "a live journal holds no footer";
}

// A loaded recorder must stand where the live one stood, in offsets, hashes and time, and then
// accept another record as a live one does.
TEST(ReplayArchive, ALoadedArchiveRecordsOn) {
  RecordedSession recorded;
  recorded.record_a_few();
  const Bytes archive = recorded.sealed();
  const ReplayRecorder& live = recorded.recorder();
  auto loaded = load_replay_archive(archive);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  ReplayRecorder& recorder = **loaded;
  ASSERT_EQ(recorder.events.size(), live.events.size());
  for (std::size_t i = 0; i < live.events.size(); ++i) {
    // Equal offsets mean that the loaded journal lays out its records exactly as the live one
    // does.
    EXPECT_EQ(recorder.events[i].offset, live.events[i].offset) << i;
    EXPECT_EQ(recorder.events[i].hash, live.events[i].hash) << i;
    EXPECT_EQ(recorder.events[i].label, live.events[i].label) << i;
  }
  EXPECT_EQ(recorder.committed_offset, live.committed_offset);
  EXPECT_EQ(recorder.head_hash, live.head_hash);
  // The clock goes on from the last event's time. Starting again from 0 would give later records a
  // smaller time, and the loader refuses time that runs backwards.
  EXPECT_EQ(recorder.elapsed_base_ms, live.events.back().elapsed_ms);
  // The loaded replay writes to a journal of its own, so appending to it leaves the live recording
  // alone.
  EXPECT_NE(recorder.journal_path, live.journal_path);

  // One more record, prepared and committed against the loaded position.
  replay::EntryRequest request;
  // Sequences start at 0, so the number of events is the next free one.
  request.event.sequence = recorder.events.size();
  // The same time as the last event is allowed; only an earlier one is refused.
  request.event.elapsed_ms = recorder.elapsed_base_ms;
  request.event.source = replay::ObservedSource{"x"};
  request.event.metadata = replay::clone_metadata(recorder.committed_state->metadata);
  request.layer_count = recorder.committed_state->layers.size();
  // The entry is prepared for exactly this state, head and offset, so it has to be appended before
  // anything else is. The metadata is an unchanged copy, which leaves the source as the only news
  // in it.
  auto prepared =
      replay::record_replay_entry(std::move(request), *recorder.committed_state, recorder.head_hash, recorder.committed_offset);
  ASSERT_TRUE(prepared.ok());
  ASSERT_TRUE(append_record_synchronously(recorder, std::move(prepared).value()).ok());
  auto resealed = seal_journal_archive(recorder);
  ASSERT_TRUE(resealed.ok());
  EXPECT_EQ(read_le(*resealed, resealed->size() - 40, 8), live.events.size() + 1);
  // Reads the new archive from its bytes alone, so the appended record goes through all the
  // loader's checks.
  auto again = check_replay_archive(*resealed);
  ASSERT_TRUE(again.ok()) << again.error().message;
  // The appended record's chain value, as read back, is the head to which the recorder has moved.
  EXPECT_EQ(again->events.back().hash, recorder.head_hash);
}

// An archive of over 1 MiB: a genesis of noise on a 1200 x 900 canvas,
// then one entry that only moves the revision on.
Bytes large_archive() {
  // Built by hand, without a session, so that the canvas size and the pixels can be chosen freely.
  ReplayRecorder recorder;
  auto created = create_journal_file();
  EXPECT_TRUE(created.ok());
  recorder.journal_path = created->path;
  recorder.journal_file = std::move(created->file);
  // The magic has to be in the file itself, because sealing copies the journal from its first
  // byte.
  EXPECT_TRUE(recorder.journal_file.write_all_at(0, replay::kJournalMagic).ok());
  engine::Metadata metadata;
  metadata.width = 1200;
  metadata.height = 900;
  metadata.composition = engine::snapshot_document_state(engine::create_blank_document(1200, 900));
  metadata.selected_tool = "brush";
  metadata.ui = json::Value::object();
  // Preparing an entry needs a state to start from. For the genesis this is one with metadata but
  // no layers.
  auto empty = std::make_shared<replay::ReplayState>();
  empty->metadata = replay::clone_metadata(metadata);
  recorder.committed_state = std::move(empty);
  // A fixed seed gives the same pixels on each run.
  std::mt19937 random(5);
  for (std::uint64_t sequence = 0; sequence < 2; ++sequence) {
    replay::EntryRequest request;
    request.event.sequence = sequence;
    request.layer_count = 1;
    if (sequence == 0) {
      request.event.source = replay::GenesisSource{"0.21.0", json::Value::object()};
      // The genesis replaces the whole state rather than adding to the one before it.
      request.event.replace = true;
      for (std::uint64_t t = 0; t < replay::tile_count(1200, 900); ++t) {
        // Sized from the tile's own rectangle, because tiles at the right and bottom edges may be
        // cut off by the canvas.
        std::vector<std::uint32_t> noise(replay::tile_rect(1200, 900, t).pixels());
        // The alpha byte is fixed and the other 24 bits are random. Over 1,080,000 pixels that is
        // about 3.2 million bytes that cannot be packed smaller, which keeps the archive above 1
        // MiB.
        for (std::uint32_t& pixel : noise) pixel = 0xFF000000u | (random() & 0x00FFFFFFu);
        request.event.changes.push_back(
            replay::Change{0, t, std::make_shared<const std::vector<std::uint32_t>>(std::move(noise)), {}, false});
        request.damaged_tiles.push_back(t);
      }
    } else {
      request.event.source = replay::ObservedSource{"x"};
      // The metadata lives outside the loop, so the second entry differs from the first in its
      // revision alone.
      metadata.revision = 1;
    }
    request.event.metadata = replay::clone_metadata(metadata);
    auto prepared = replay::record_replay_entry(std::move(request), *recorder.committed_state, recorder.head_hash,
                                                recorder.committed_offset);
    EXPECT_TRUE(prepared.ok());
    // The append must come before the next round, which takes the committed state, head hash and
    // offset from the recorder.
    EXPECT_TRUE(append_record_synchronously(recorder, std::move(prepared).value()).ok());
  }
  auto sealed = seal_journal_archive(recorder);
  EXPECT_TRUE(sealed.ok());
  return std::move(sealed).value();
}

// This process's journals: their names start with its id.
std::size_t journal_files() {
  auto folder = platform::private_journal_directory();
  EXPECT_TRUE(folder.ok());
  // The dash ends the number: process 12 does not count the files of process 123.
  const std::string ours = std::to_string(::getpid()) + "-";
  std::size_t count = 0;
  for (const auto& item : fs::directory_iterator(*folder))
    count += item.path().filename().string().starts_with(ours) && item.path().extension() == ".journal";
  return count;
}

// A large archive's records are written while they are checked: loaded,
// its journal holds them; refused, no journal stays behind.
TEST(ReplayArchive, ALargeArchiveLoadsAndRefusesAsASmallOne) {
  const Bytes archive = large_archive();
  ASSERT_GT(archive.size(), std::size_t{1} << 20);
  // Tests compare against this count and not against zero, since the process may already hold
  // other journals.
  const std::size_t before = journal_files();
  {
    // Lives only in this block. The refusals below expect the count to be back at its earlier
    // value, so the journal must disappear together with its recorder.
    auto loaded = load_replay_archive(archive);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    const ReplayRecorder& recorder = **loaded;
    EXPECT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.committed_offset, archive.size() - 44);
    // The journal is the archive without its 44-byte footer, byte for byte.
    EXPECT_EQ(testing::file_bytes(recorder.journal_path), Bytes(archive.begin(), archive.end() - 44));
    EXPECT_EQ(journal_files(), before + 1);
  }
  const std::vector<Bytes> payloads = archive_payloads(archive);
  // Both faults sit at the very end, in the last record and in the footer, so the large genesis
  // has already been accepted when they are found.
  const std::vector<Refusal> refusals = {
      {"a wrong after hash of the last record",
       frame_archive(edited(payloads, 1, [](replay::Event& e) { e.after[0] ^= 1; })),
       integrity("Replay state after-hash mismatch")},
      {"a count of one more", with_footer_count(archive), integrity("Replay footer, count or final hash mismatch")},
  };
  for (const Refusal& refusal : refusals) {
    // The edit must not shrink the archive below the size this test is about.
    ASSERT_GT(refusal.bytes.size(), std::size_t{1} << 20) << refusal.name;
    auto loaded = load_replay_archive(refusal.bytes);
    ASSERT_FALSE(loaded.ok()) << refusal.name;
    EXPECT_EQ(loaded.error(), refusal.expected) << refusal.name;
    // Counted after each refusal, so a journal left behind is reported under the case that left
    // it.
    EXPECT_EQ(journal_files(), before) << refusal.name;
  }
}

TEST(ReplayArchive, PythonReadsASealedArchive) {
  RecordedSession recorded;
  recorded.record_a_few();
  // No layer has this id, so the rename fails. It is still recorded, which gives the archive a
  // last event with success false.
  ASSERT_FALSE(recorded.fixture.run("layer.rename", json::Value{{"layer_id", 99}, {"name", "x"}}).ok());
  const ReplayRecorder& recorder = recorded.recorder();
  testing::ScratchFolder folder;
  const fs::path path = folder.root() / "sealed.tvreplay";
  testing::write_file_bytes(path, recorded.sealed());
  // The script gets the chain's starting value as an argument and works out the rest from the
  // file. It gives one JSON line for each record and a last one for the footer.
  const auto lines = tavelu::testing::reference_json_lines("tests/engine/replay/journal_reference.py archive " +
                                                           hex_digest_string(replay::kChainInitialValue) + " " +
                                                           path.string());
  ASSERT_EQ(lines.size(), recorder.events.size() + 1);
  for (std::size_t i = 0; i < recorder.events.size(); ++i) {
    EXPECT_EQ(lines[i]["sequence"], i);
    EXPECT_EQ(lines[i]["hash"], hex_digest_string(recorder.events[i].hash)) << i;
    EXPECT_EQ(lines[i]["success"], recorder.events[i].success) << i;
    EXPECT_EQ(lines[i]["elapsed_ms"], recorder.events[i].elapsed_ms) << i;
  }
  EXPECT_EQ(lines.front()["kind"], "genesis");
  // The last line is the footer, so the failed rename is the one before it.
  EXPECT_EQ(lines[lines.size() - 2]["action"], "layer.rename");
  EXPECT_EQ(lines[lines.size() - 2]["success"], false);
  const auto& footer = lines.back()["footer"];
  EXPECT_EQ(footer["count"], recorder.events.size());
  EXPECT_EQ(footer["final"], hex_digest_string(recorder.head_hash));
  // The chain as the script computed it itself must end in the footer's final value, and no bytes
  // may follow the footer.
  EXPECT_EQ(footer["matches_chain"], true);
  EXPECT_EQ(footer["ends_at_file_end"], true);
}

}  // namespace
}  // namespace tavelu::application
