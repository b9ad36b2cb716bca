// The entry format: the compact text the writer streams into raw DEFLATE
// (checked by Python's zlib), reading it back, the payload's edge cases, the
// text bound on both sides, the Base64 block rules and the reader's refusals.

#include "engine/replay/journal_entry.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/parallel_work.h"
#include "reference_script.h"
#include "replay/replay_fixtures.h"
#include "temp_folder.h"

namespace tavelu::engine::replay {
namespace {

using namespace testing;

// Consecutive byte values make digests that differ by their first byte and show a swapped or
// shifted element. The cast wraps past 255.
Digest counting_digest(std::uint8_t first) {
  Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(first + i);
  return digest;
}

// The decimal JSON list of the same digest. It does not wrap, so it matches counting_digest only
// up to a first value of 224; the tests use 0, 1, 2 and 32.
std::string digest_text(std::uint8_t first) {
  std::string text = "[";
  for (int i = 0; i < 32; ++i) {
    if (i > 0) text.push_back(',');
    text.append(std::to_string(first + i));
  }
  text.push_back(']');
  return text;
}

// One event that reaches most branches of the writer: a pointer source, a delta without full
// metadata, a change with its own block, one that reuses a block, and an XORed mask change. Its
// text is pointer_event_text, so the two must be edited together.
Event pointer_event() {
  Event event;
  event.sequence = 3;
  event.elapsed_ms = 250;
  Pointer sample;
  sample.phase = PointerPhase::down;
  // The coordinates and the pressure are exact in binary, so their shortest decimal text is
  // certain.
  sample.x = 10.5f;
  sample.y = 20.25f;
  sample.pressure = 0.5f;
  sample.pen = true;
  event.source = PointerSource{{sample}, false};
  event.before = counting_digest(0);
  event.after = counting_digest(32);
  event.metadata_delta = json::Value{{"dirty", true}};
  // The pixel 0x11223344 is written as the little-endian bytes 44 33 22 11, whose Base64 is
  // RDMiEQ==. The second change has no block and points to block 0 by its reuse index.
  event.changes = {Change{0, 1, pixels({0x11223344u}), std::nullopt, false},
                   Change{1, 1, nullptr, 0, false}};
  event.mask_version = 1;
  event.mask_changes = {MaskChange{7, 0, bytes({1}), std::nullopt, true}};
  return event;
}

// Unset values are written in two ways. The error, the tool override and the view position appear
// as null, while full metadata and the unused one of a change's block and reuse are left out
// altogether.
const std::string pointer_event_text =
    R"({"sequence":3,"elapsed_ms":250,"source":{"kind":"pointer","samples":[{"phase":"down","x":10.5,"y":20.25,)"
    R"("pressure":0.5,"time":0,"pen":true,"eraser":false,"tool_override":null,"view_x":null,"view_y":null}],)"
    R"("complete":false},"success":true,"error":null,"before":)" +
    digest_text(0) + R"(,"after":)" + digest_text(32) +
    R"(,"metadata_delta":{"dirty":true},"replace":false,"changes":[{"layer":0,"tile":1,"block":{"pixels":"RDMiEQ=="},)"
    R"("xor":false},{"layer":1,"tile":1,"reuse":0,"xor":false}],"mask_version":1,"mask_changes":[{"mask_id":7,)"
    R"("tile":0,"block":{"bytes":"AQ=="},"xor":true}]})";

// The genesis of a blank 100 x 70 canvas as the event table has it:
// full metadata, no delta, an empty change list written as [].
Event genesis_event() {
  // The digests, the delta and the mask fields keep their defaults; the reading test checks that
  // the unset ones come back unset.
  Event event;
  event.source = GenesisSource{"0.21.0", json::Value{{"plugins", json::Value::array()}}};
  event.metadata = blank_metadata(100, 70);
  event.replace = true;
  return event;
}

// Events are compared through their text, so a member that the reader drops or alters shows up as
// a difference. A refusal yields a string that cannot equal an entry's JSON, and the failure then
// prints its message.
std::string reencoded_text(const Event& event) {
  auto payload = encode_replay_entry(event);
  return payload.ok() ? entry_text(*payload) : "refused: " + payload.error().message;
}

// An entry whose reason (ahead of "after") and whose noisy tiles (after it)
// are as long as asked, and its text written out by hand.
struct LongEntry {
  // The event goes through the writer, while the text beside it is assembled without the entry
  // writer and can therefore judge its output.
  Event event;
  std::string text;
};

// The result depends on the arguments alone, as the noise is seeded with the sequence. That
// matters because the child processes and the parent build the same entries separately and then
// compare payloads.
LongEntry long_entry(std::uint64_t sequence, std::size_t reason_bytes, std::uint64_t tiles) {
  LongEntry entry;
  Event& event = entry.event;
  event.sequence = sequence;
  event.elapsed_ms = 7;
  std::string reason(reason_bytes, ' ');
  std::uint32_t noise = static_cast<std::uint32_t>(sequence);
  const std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Masking with 31 picks among the first 32 letters, a to z and A to F. None of them needs a JSON
  // escape, so the reason can stand in the text as it is and one letter is exactly one byte.
  for (char& c : reason) c = letters[(noise = noise * 1103515245u + 12345u) >> 16 & 31];
  event.source = ObservedSource{reason};
  event.before = counting_digest(1);
  event.after = counting_digest(2);
  // The members must follow the writer's own order, and those that the writer leaves out when
  // unset, such as metadata, must be absent here too.
  entry.text = R"({"sequence":)" + std::to_string(sequence) + R"(,"elapsed_ms":7,"source":{"kind":"observed","reason":")" +
               reason + R"("},"success":true,"error":null,"before":)" + digest_text(1) + R"(,"after":)" +
               digest_text(2) + R"(,"replace":false,"changes":[)";
  for (std::uint64_t t = 0; t < tiles; ++t) {
    // A full tile of 4096 words is 16,384 bytes, or 21,848 Base64 characters, so the number of
    // tiles largely sets the length of the text.
    std::vector<std::uint32_t> block(4096);
    // Runs of a pixel between the noise, so that pieces hold matches too.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = i % 64 < 40 ? (noise = noise * 1103515245u + 12345u) : 0x80808080u;
    event.changes.push_back(Change{0, t, pixels(block), std::nullopt, false});
    if (t > 0) entry.text.push_back(',');
    // The words are encoded as they lie in memory, which gives the format's little-endian bytes on
    // a little-endian machine.
    entry.text += R"({"layer":0,"tile":)" + std::to_string(t) + R"(,"block":{"pixels":")" +
                  encode_base64({reinterpret_cast<const std::uint8_t*>(block.data()), block.size() * 4}) +
                  R"("},"xor":false})";
  }
  entry.text += "]}";
  return entry;
}

// The entry with its reason grown until the text is exactly `bytes` long.
LongEntry long_entry_of_length(std::uint64_t sequence, std::uint64_t tiles, std::size_t bytes) {
  // Measures the text with an empty reason; the difference is then filled with letters of one byte
  // each. A longer reason shifts the noise in the tiles but not their Base64 length, so the sum
  // stays exact. `bytes` must not be below this rest, or the unsigned subtraction wraps.
  const std::size_t rest = long_entry(sequence, 0, tiles).text.size();
  return long_entry(sequence, bytes - rest, tiles);
}

// The order matters: the index names the payload files, selects entry 1 for the refused encoding
// and lines up with the expected piece counts in the test.
std::vector<LongEntry> long_entries() {
  constexpr std::size_t piece = kJournalDeflateBlockBytes;
  std::vector<LongEntry> entries;
  entries.push_back(long_entry(1, piece + piece / 2, 100));       // both sides of "after" across pieces
  entries.push_back(long_entry(2, 10, 150));                      // pieces of tiles alone
  entries.push_back(long_entry(3, 3, 1));                         // one piece
  entries.push_back(long_entry_of_length(4, 20, 2 * piece));      // the last piece full
  entries.push_back(long_entry_of_length(5, 20, 2 * piece + 1));  // a last piece of one byte
  entries.push_back(long_entry_of_length(6, 0, piece - 1));
  entries.push_back(long_entry(7, 3 * piece, 0));                 // all of it ahead of "after"
  return entries;
}

// Each entry's payload made by a process held to `threads` processors (or
// as many as it may use), in files "<threads>-<index>" of `folder`.
void encode_long_entries_on(std::size_t threads, const std::filesystem::path& folder) {
  // Runs inside a death test's child and leaves through _Exit on each path, so no static
  // destructors run. Code 0 means that the files were written; codes 2 to 6 each name one step
  // that failed.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) std::_Exit(2);
  cpu_set_t held;
  CPU_ZERO(&held);
  std::size_t taken = 0;
  // Takes the first allowed processors, up to `threads` of them. If fewer are allowed the loop
  // ends early: asked for 8 where 4 are allowed, it holds 4.
  for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE} && taken < threads; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &held);
      ++taken;
    }
  // The restriction comes before the first question about the parallel width and before any
  // encoding, so that the work which follows runs under it.
  if (sched_setaffinity(0, sizeof held, &held) != 0) std::_Exit(3);
  // Compared with the processors taken, not with `threads`, so a small machine still passes. It
  // proves that the restriction really changed the width, without which the thread counts would
  // all test the same thing.
  if (parallel_width() != taken) std::_Exit(4);
  const std::vector<LongEntry> entries = long_entries();
  // A refused entry leaves pieces behind on the workers; the next ones
  // start afresh.
  if (encode_replay_entry(entries[1].event, kJournalDeflateBlockBytes * 2 + 5000).ok()) std::_Exit(6);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto payload = encode_replay_entry(entries[i].event);
    if (!payload.ok()) std::_Exit(5);
    write_file(folder / (std::to_string(threads) + "-" + std::to_string(i)), *payload);
  }
  std::_Exit(0);
}

// A file that cannot be opened gives an empty vector, not an error; the caller therefore asserts
// that the reference payload is not empty before comparing.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Long texts are cut into pieces of a fixed size, each compressed on its
// own and joined into one stream; the cut is the text's alone, so one, two
// and eight threads give the same bytes, and every piece inflates alone to
// exactly its text (Python's zlib is the judge).
TEST(JournalEntryDeathTest, LongTextsAreTheSameIndependentPiecesAtEveryThreadCount) {
  // The threadsafe style starts the test program again for each child instead of continuing from a
  // fork, so a child begins without worker threads or state of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each process runs the test anew up to its own statement: it finds the
  // folder the first one made in its environment.
  const char* made = std::getenv("TAVELU_TEST_PIECES_FOLDER");
  // A child that made a folder of its own would write where the parent does not look. The variable
  // must therefore be set before the first EXPECT_EXIT, and it is removed at the end so that a
  // repeated run makes a new folder.
  const std::filesystem::path folder = made != nullptr ? made : make_temp_folder("tavelu-pieces");
  ASSERT_FALSE(folder.empty());
  ::setenv("TAVELU_TEST_PIECES_FOLDER", folder.c_str(), 1);
  const std::vector<std::size_t> thread_counts = {1, 2, 8};
  for (const std::size_t threads : thread_counts)
    EXPECT_EXIT(encode_long_entries_on(threads, folder), ::testing::ExitedWithCode(0), "") << threads;

  const std::vector<LongEntry> entries = long_entries();
  std::string pairs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The payload of the one-thread run is the reference: the other thread counts, this process's
    // own encoding and the Python check are all held against it.
    const std::vector<std::uint8_t> payload = file_bytes(folder / ("1-" + std::to_string(i)));
    ASSERT_FALSE(payload.empty()) << i;
    for (const std::size_t threads : thread_counts)
      EXPECT_TRUE(file_bytes(folder / (std::to_string(threads) + "-" + std::to_string(i))) == payload)
          << "entry " << i << " at " << threads << " threads";
    // This process's own pool gives the same bytes, entry after entry,
    // after a refused one too.
    EXPECT_FALSE(encode_replay_entry(entries[1].event, kJournalDeflateBlockBytes + 100).ok());
    EXPECT_TRUE(*encode_replay_entry(entries[i].event) == payload) << i;
    // Equal bytes alone could all be wrong together, so the reference is also inflated and
    // compared with the text written by hand, then read back as an entry.
    EXPECT_TRUE(entry_text(payload) == entries[i].text) << i;
    auto read = read_replay_entry(payload);
    ASSERT_TRUE(read.ok()) << i << ": " << read.error().message;
    EXPECT_EQ(read->changes.size(), entries[i].event.changes.size()) << i;
    const std::filesystem::path text = folder / ("text-" + std::to_string(i));
    write_file(text, std::vector<std::uint8_t>(entries[i].text.begin(), entries[i].text.end()));
    // The script gets pairs of paths, payload first and expected text second, and its answers are
    // matched to the entries by position.
    pairs.append(" ").append((folder / ("1-" + std::to_string(i))).string()).append(" ").append(text.string());
  }
  const auto judged = tavelu::testing::reference_json_lines("tests/engine/replay/journal_reference.py pieces " +
                                                            std::to_string(kJournalDeflateBlockBytes) + pairs);
  // Checked before the loop below, which indexes the answers by entry.
  ASSERT_EQ(judged.size(), entries.size());
  // A piece count is the text's length divided by the piece size, rounded up. Exactly two pieces
  // of text give 2, one byte more gives 3, and one byte less than a piece gives 1. The last
  // entry's reason fills three pieces and the rest of its text needs a fourth.
  const std::vector<int> pieces = {4, 4, 1, 2, 3, 1, 4};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(judged[i]["pieces"], pieces[i]) << i;
    EXPECT_EQ(judged[i]["same_text"], true) << i;
    EXPECT_EQ(judged[i]["independent"], true) << i;
  }
  std::filesystem::remove_all(folder);
  ::unsetenv("TAVELU_TEST_PIECES_FOLDER");
}

// The writer is first judged by an inflater and a text that do not depend on it. Only then is the
// reader checked by encoding again what it read and comparing that with the text Python saw.
TEST(JournalEntry, PythonInflatesTheCompactTextAndItReadsBackEqual) {
  const std::filesystem::path folder = make_temp_folder("tavelu-entry");
  ASSERT_FALSE(folder.empty());
  const std::vector<Event> events = {pointer_event(), genesis_event()};
  std::string files;
  for (std::size_t i = 0; i < events.size(); ++i) {
    auto payload = encode_replay_entry(events[i]);
    ASSERT_TRUE(payload.ok()) << payload.error().message;
    write_file(folder / ("entry" + std::to_string(i)), *payload);
    files.append(" ").append((folder / ("entry" + std::to_string(i))).string());
  }
  const auto inflated = tavelu::testing::reference_json_lines("tests/engine/replay/journal_reference.py inflate" + files);
  ASSERT_EQ(inflated.size(), events.size());
  EXPECT_EQ(inflated[0]["text"], pointer_event_text);
  const std::string genesis = inflated[1]["text"];
  // The genesis text is checked at its start, at the head of its metadata and at its end, while
  // the pointer event above is compared as a whole.
  EXPECT_TRUE(genesis.starts_with(R"({"sequence":0,"elapsed_ms":0,"source":{"kind":"genesis","version":"0.21.0",)"
                                  R"("environment":{"plugins":[]}},"success":true,"error":null,"before":)"))
      << genesis;
  EXPECT_NE(genesis.find(R"(,"metadata":{"width":100,"height":70,"active":0,"composition":{)"), std::string::npos);
  EXPECT_TRUE(genesis.ends_with(R"(,"replace":true,"changes":[]})")) << genesis;
  std::filesystem::remove_all(folder);

  for (std::size_t i = 0; i < events.size(); ++i) {
    auto payload = encode_replay_entry(events[i]);
    auto read = read_replay_entry(*payload);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(reencoded_text(*read), inflated[i]["text"].get<std::string>());
  }
  // Members left out of the text, and the error written as null, must come back as unset or empty
  // and not as present default values.
  auto read = read_replay_entry(*encode_replay_entry(genesis_event()));
  EXPECT_TRUE(read->changes.empty());
  EXPECT_TRUE(read->mask_changes.empty());
  EXPECT_FALSE(read->mask_version.has_value());
  EXPECT_FALSE(read->error.has_value());
  EXPECT_FALSE(read->metadata_delta.has_value());
}

// The cases separate three outcomes: a damaged stream and a stream that stops early are refused
// with different messages, and bytes behind a finished stream are ignored.
TEST(JournalEntry, PayloadEdgeCases) {
  const std::string text = reencoded_text(pointer_event());
  std::vector<std::uint8_t> valid = deflated(text);
  std::vector<std::uint8_t> trailing = valid;
  trailing.insert(trailing.end(), {0xFF, 0x00, 0x13});
  // Half of a valid stream is intact as far as it goes, so it must be reported as incomplete and
  // not as corrupt.
  std::vector<std::uint8_t> cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 2));
  // The low three bits of 0x78 are zero, which raw DEFLATE reads as a stored block that is not the
  // last. The bytes that follow would then have to be a length and its complement; they do not
  // match, hence the corrupt stream.
  std::vector<std::uint8_t> zlib_wrapped = {0x78, 0x9c};
  zlib_wrapped.insert(zlib_wrapped.end(), valid.begin(), valid.end());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> payload;
    std::optional<ActionError> error;
  };
  const ActionError corrupt{"io", "corrupt deflate stream"};
  const ActionError incomplete{"io", "incomplete deflate stream"};
  // A DEFLATE block starts with one bit for "final" and two for its type, lowest bit first. 0x06
  // is binary 110, not final with the reserved type 3; 0x07 is 111, the same type with the final
  // bit set.
  const std::vector<Case> cases = {
      {"reserved block type, not final", {0x06, 0x00}, corrupt},
      {"reserved block type, final", {0x07, 0x00}, corrupt},
      {"empty payload", {}, incomplete},
      {"stream cut before its final block", cut, incomplete},
      {"bytes after the end of the stream", trailing, std::nullopt},
      {"a zlib header read as deflate data", zlib_wrapped, corrupt},
  };
  for (const Case& c : cases) {
    auto read = read_replay_entry(c.payload);
    if (c.error) {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.error(), *c.error) << c.name;
    } else {
      ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().message;
      EXPECT_EQ(reencoded_text(*read), text) << c.name;
    }
  }
}

// The limit is inclusive on both sides: a text of exactly `length` bytes passes and a limit one
// lower refuses it. The writer calls this an invalid argument, the reader an integrity fault.
TEST(JournalEntry, TextBoundOnBothSides) {
  const Event event = pointer_event();
  const std::uint64_t length = reencoded_text(event).size();
  auto at_bound = encode_replay_entry(event, length);
  ASSERT_TRUE(at_bound.ok());
  EXPECT_TRUE(read_replay_entry(*at_bound, length).ok());

  auto over = encode_replay_entry(event, length - 1);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), (ActionError{"invalid_arguments", "Replay entry exceeds the encoding limit"}));

  // Reads the payload made at the exact bound, since the encoding under the lower limit produced
  // none.
  auto refused = read_replay_entry(*at_bound, length - 1);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (ActionError{"replay_integrity", "Replay entry exceeds the decoding limit"}));
}

// Texts longer and shorter than the ones read before them on the same
// thread, with the bound just at and just under each length.
TEST(JournalEntry, TextsOfEveryLengthInTurn) {
  // The lengths are those of the reason; the whole text is longer by a constant part. They go up
  // and down so that a short text follows a long one, and what the long one left behind must not
  // show.
  for (const std::size_t length : {200000u, 10u, 70000u, 65536u, 131073u, 1u}) {
    const std::string reason(length, 'r');
    // The text has no "error" member, unlike what the writer produces, and the reader takes that
    // as unset.
    const std::string text =
        R"({"sequence":0,"elapsed_ms":0,"source":{"kind":"observed","reason":")" + reason +
        R"("},"success":true,"before":)" + digest_text(0) + R"(,"after":)" + digest_text(0) +
        R"(,"replace":false,"changes":[]})";
    const std::vector<std::uint8_t> payload = deflated(text);
    auto read = read_replay_entry(payload, text.size());
    ASSERT_TRUE(read.ok()) << length << ": " << read.error().message;
    ASSERT_TRUE(std::holds_alternative<ObservedSource>(read->source)) << length;
    EXPECT_EQ(std::get<ObservedSource>(read->source).reason, reason) << length;
    auto refused = read_replay_entry(payload, text.size() - 1);
    ASSERT_FALSE(refused.ok()) << length;
    EXPECT_EQ(refused.error(), (ActionError{"replay_integrity", "Replay entry exceeds the decoding limit"})) << length;
    // Unlike the reader, inflate_entry_text reports success here although the text is one byte
    // over the limit. The extra byte is how a caller can tell an overrun, by finding size()
    // greater than the limit, as the next test does.
    auto inflated = inflate_entry_text(payload, text.size() - 1);
    ASSERT_TRUE(inflated.ok()) << length;
    EXPECT_EQ(*inflated, text) << length;  // the limit and one byte more
  }
}

// The one-pass reader and the streaming inflater must agree on every
// payload, damaged or not: on the fault and its message, or on the entry.
// One room serves every payload in turn, long texts before short ones.
TEST(JournalEntry, OnePassReadsAgreeWithTheStreamingInflaterOnDamagedPayloads) {
  const std::string text = reencoded_text(pointer_event());
  const std::vector<std::uint8_t> valid = deflated(text);
  // Stored blocks: flips in the text itself reach the reader.
  const std::vector<std::uint8_t> stored = deflated(text, 0);
  std::vector<std::vector<std::uint8_t>> payloads;
  for (const std::vector<std::uint8_t>* base : {&valid, &stored}) {
    // Starts with the empty payload and ends with the undamaged one, so each cut of the stream is
    // covered along with its whole form.
    for (std::size_t length = 0; length <= base->size(); ++length)
      payloads.emplace_back(base->begin(), base->begin() + static_cast<std::ptrdiff_t>(length));
    // The compressed payload has each of its bits flipped in turn, the longer stored one every
    // 37th. Since 37 and 8 share no factor, the step still visits all eight bit positions of a
    // byte.
    for (std::size_t bit = 0; bit < base->size() * 8; bit += base == &valid ? 1 : 37) {
      std::vector<std::uint8_t> flipped = *base;
      flipped[bit / 8] = static_cast<std::uint8_t>(flipped[bit / 8] ^ (1u << (bit % 8)));
      payloads.push_back(std::move(flipped));
    }
  }
  EntryTextRoom room;
  // Counts the entries that were really read, so that the test cannot pass by both sides refusing
  // everything. The two undamaged payloads under the full limit already give the required 2.
  std::size_t read_whole = 0;
  for (std::size_t k = 0; k < payloads.size(); ++k) {
    const std::vector<std::uint8_t>& payload = payloads[k];
    // The second limit is one byte under the undamaged text, so a payload that reads whole under
    // the first is refused for its length under the second.
    for (const std::uint64_t limit : {std::uint64_t{kJournalEntryTextLimit}, std::uint64_t{text.size() - 1}}) {
      auto read = read_replay_entry(payload, room, limit);
      auto streamed = inflate_entry_text(payload, limit);
      // The streaming inflater sets the expectation in three ways: its own error, an overrun seen
      // by the size, or a text within the limit that is then read for comparison.
      if (!streamed.ok()) {
        ASSERT_FALSE(read.ok()) << k;
        EXPECT_EQ(read.error(), streamed.error()) << k;
      } else if (streamed->size() > limit) {
        ASSERT_FALSE(read.ok()) << k;
        EXPECT_EQ(read.error(), (ActionError{"replay_integrity", "Replay entry exceeds the decoding limit"})) << k;
      } else {
        // The streamed text read from a stream of its own.
        auto expected = read_replay_entry(deflated(*streamed));
        // Within the limit a flipped text may still not be an event. Both ways must then refuse it
        // with the same error, position included, or both must accept it and give the same entry.
        ASSERT_EQ(read.ok(), expected.ok()) << k;
        if (read.ok()) {
          EXPECT_EQ(reencoded_text(*read), reencoded_text(*expected)) << k;
          ++read_whole;
        } else {
          EXPECT_EQ(read.error(), expected.error()) << k;
        }
      }
    }
  }
  // The whole payloads, and flips the text survives (in stored blocks).
  EXPECT_GE(read_whole, 2u);
}

// A minimal entry around one member's text.
std::string entry_with(std::string_view changes, std::string_view extra = "") {
  // `changes` is the complete JSON list and `extra` is put in just before the closing brace, so an
  // extra member has to bring its own leading comma.
  return R"({"sequence":0,"elapsed_ms":0,"source":{"kind":"observed","reason":"x"},"success":true,"before":)" +
         digest_text(0) + R"(,"after":)" + digest_text(0) + R"(,"replace":false,"changes":)" + std::string(changes) +
         std::string(extra) + "}";
}

// The block goes into the JSON without escaping, so a backslash in a case is read by the JSON
// parser as the start of an escape.
std::string pixel_change(std::string_view block) {
  return R"([{"layer":0,"tile":0,"block":{"pixels":")" + std::string(block) + R"("}}])";
}

// Begins with a comma to serve as entry_with's `extra`, and gives a mask_version along with the
// list.
std::string mask_change(std::string_view block) {
  return R"(,"mask_version":1,"mask_changes":[{"mask_id":1,"tile":0,"block":{"bytes":")" + std::string(block) +
         R"("}}])";
}

// The text is compressed correctly first, so a refusal comes from reading the text and not from
// the DEFLATE stream.
Result<Event> read_text_entry(const std::string& text) { return read_replay_entry(deflated(text)); }

// Faults of a block are placed just behind its string.
std::string block_fault(const std::string& text, std::string_view block, std::string_view message) {
  // Finds the value by its colon and opening quote, then steps over these two characters and the
  // block to the closing quote. With the colon at index 100 and a block of 4, the quote is at
  // index 106 and the column, counted from 1, is 107. The text must be a single line and the block
  // its first such value.
  const std::size_t quote = text.find(":\"" + std::string(block) + "\"") + 2 + block.size();
  return std::string(message) + " at line 1 column " + std::to_string(quote + 1);
}

// The length is checked before the content: 6 valid characters fail as a block, not as padding. A
// block must also decode to whole pixels of 4 bytes, so AAA=, which is two bytes, has its own
// fault.
TEST(JournalEntry, PixelBlockBase64Rules) {
  // The 21,848 characters are 5462 groups of four, the size of 16,384 bytes. The last group is
  // left off so that the cases can end the block in different ways.
  const std::string full(21848 - 4, 'A');
  struct Case {
    const char* name;
    std::string block;
    const char* fault;  // null: read, with `pixels` values
    std::size_t pixels = 0;
    // The words read when not all zero (Python's base64 and struct '<I').
    std::vector<std::uint32_t> words = {};
  };
  // In "a line break" the JSON escape becomes one character, so the block has 8 characters, passes
  // the length check and fails on its content. After padding, a further group is a padding fault
  // if it starts with a letter or =, but a data fault if its first character is outside the
  // alphabet.
  const std::vector<Case> cases = {
      {"a full tile: 21,848 characters ending in two =", full + "AA==", nullptr, 4096},
      {"21,852 characters", full + "AAAAAAAA", "Invalid replay pixel block"},
      {"a uniform tile of 8 characters", "AAAAAA==", nullptr, 1},
      {"6 characters", "AAAAAA", "Invalid replay pixel block"},
      {"empty", "", "Invalid replay pixel block"},
      {"two bytes", "AAA=", "Invalid pixel byte count"},
      {"padding in a middle group", "AA==AAAA", "Invalid base64 padding"},
      {"a group after padding starting with =", "AAA=====", "Invalid base64 padding"},
      {"a group after padding starting with another character", "AA==!AAA", "Invalid base64 pixel data"},
      {"a line break", "AAAA\\nAAA", "Invalid base64 pixel data"},
      {"a character outside the alphabet", "AA-A", "Invalid base64 pixel data"},
      {"= in the second place", "A=AA", "Invalid base64 padding"},
      {"a letter after =", "AA=A", "Invalid base64 padding"},
      {"three =", "A===", "Invalid base64 padding"},
      {"padding bits are not checked", "AAAAAAAAAAB=", nullptr, 2},
      {"a character outside the alphabet in a leading group", "AA-AAAAA", "Invalid base64 pixel data"},
      {"= in a leading group's third place", "AAA=AAAAAAAA", "Invalid base64 padding"},
      {"bytes in little-endian order", "AQIDBA==", nullptr, 1, {0x04030201u}},
      {"two words, one =", "AQIDBAUGBwg=", nullptr, 2, {0x04030201u, 0x08070605u}},
      {"every bit of the alphabet's ends", "/+7dzLuqmYh3ZlVE", nullptr, 3, {0xCCDDEEFFu, 0x8899AABBu, 0x44556677u}},
  };
  for (const Case& c : cases) {
    const std::string text = entry_with(pixel_change(c.block));
    auto read = read_text_entry(text);
    if (c.fault == nullptr) {
      ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().message;
      ASSERT_NE(read->changes[0].block, nullptr);
      EXPECT_EQ(read->changes[0].block->size(), c.pixels) << c.name;
      // A row without words expects c.pixels zeros, which suits the blocks made of the letter A;
      // rows that test the byte order list their words.
      EXPECT_EQ(*read->changes[0].block, c.words.empty() ? std::vector<std::uint32_t>(c.pixels, 0u) : c.words)
          << c.name;
    } else {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.error().code, "replay_integrity") << c.name;
      EXPECT_EQ(read.error().message, block_fault(text, c.block, c.fault)) << c.name;
    }
  }
}

// Mask blocks are stricter than pixel blocks: the unused bits before the padding must be zero. In
// AR== the R is 17, binary 010001, and its low four bits are not zero, while the Q of AQ== is 16
// and passes. Any byte count from 1 to 4096 is allowed.
TEST(JournalEntry, MaskBlockBase64Rules) {
  // The 5464 characters are 1366 groups and can hold up to 4098 bytes, so the length check alone
  // does not keep a block within 4096. The cases ending in AAAA and AAA= pass that check and meet
  // the separate "Oversized" fault.
  const std::string full(5464 - 4, 'A');
  struct Case {
    const char* name;
    std::string block;
    const char* fault;
    std::vector<std::uint8_t> bytes = {};
  };
  const std::vector<Case> cases = {
      {"one byte 1", "AQ==", nullptr, {1}},
      {"spare bits set after two =", "AR==", "Noncanonical A8 base64 padding"},
      {"spare bits set after one =", "AAB=", "Noncanonical A8 base64 padding"},
      {"two zero bytes", "AAA=", nullptr, {0, 0}},
      {"three =", "A===", "Noncanonical A8 base64 padding"},
      {"four =", "====", "Noncanonical A8 base64 padding"},
      {"a letter after =", "A=A=", "Invalid A8 base64 padding"},
      {"a group after padding starting with a letter", "AA==AAAA", "Invalid A8 base64 padding"},
      {"a group after padding starting with another character", "AA==*AAA", "Invalid A8 base64 data"},
      {"a character outside the alphabet", "AA_A", "Invalid A8 base64 data"},
      {"empty", "", "Invalid A8 replay byte block"},
      {"not a multiple of four", "AAAAA", "Invalid A8 replay byte block"},
      {"5,468 characters", full + "AAAAAAAA", "Invalid A8 replay byte block"},
      {"5,464 characters of 4,098 bytes", full + "AAAA", "Oversized A8 replay byte block"},
      {"5,464 characters of 4,097 bytes", full + "AAA=", "Oversized A8 replay byte block"},
      {"5,464 characters of 4,096 bytes", full + "AA==", nullptr, std::vector<std::uint8_t>(4096, 0)},
      {"a character outside the alphabet in a leading group", "AA_AAAAA", "Invalid A8 base64 data"},
      {"every bit of the alphabet's ends", "/+7dzLuqmYh3ZlVE", nullptr,
       {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88, 0x77, 0x66, 0x55, 0x44}},
  };
  for (const Case& c : cases) {
    const std::string text = entry_with("[]", mask_change(c.block));
    auto read = read_text_entry(text);
    if (c.fault == nullptr) {
      ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().message;
      EXPECT_EQ(*read->mask_changes[0].block, c.bytes) << c.name;
    } else {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.error().code, "replay_integrity") << c.name;
      EXPECT_EQ(read.error().message, block_fault(text, c.block, c.fault)) << c.name;
    }
  }
}

// Blocks of random bytes of many lengths, long ones included (they are
// decoded many characters at a time), read back as those bytes: the pixel
// words little-endian.
TEST(JournalEntry, BlocksOfEveryLengthReadAsTheirBytes) {
  // A fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 random(7);
  // The lengths are multiples of four, as pixel blocks need. 20, 24 and 28 bytes encode to 28, 32
  // and 40 characters, on both sides of a run of 32, and the last length is a full tile.
  for (const std::size_t length : {4u, 8u, 20u, 24u, 28u, 44u, 48u, 52u, 96u, 100u, 1000u, 4096u, 16380u, 16384u}) {
    std::vector<std::uint8_t> bytes(length);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const std::string block = encode_base64(bytes);
    auto pixels = read_text_entry(entry_with(pixel_change(block)));
    ASSERT_TRUE(pixels.ok()) << length << ": " << pixels.error().message;
    // The expected words are put together by shifts, so the expectation does not depend on the
    // machine's byte order.
    std::vector<std::uint32_t> words(length / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
      words[i] = static_cast<std::uint32_t>(bytes[4 * i]) | static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                 static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 | static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
    EXPECT_EQ(*pixels->changes[0].block, words) << length;
    // A mask block holds at most 4096 bytes, so the longer lengths are tested as pixels only.
    if (length > 4096) continue;
    // Three lengths in a row leave the three possible remainders when divided by 3, so the block
    // ends once without padding, once with one = and once with two.
    for (const std::size_t cut : {length, length - 1, length - 2}) {
      const std::vector<std::uint8_t> samples(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      auto mask = read_text_entry(entry_with("[]", mask_change(encode_base64(samples))));
      ASSERT_TRUE(mask.ok()) << cut << ": " << mask.error().message;
      EXPECT_EQ(*mask->mask_changes[0].block, samples) << cut;
    }
  }
}

// One character out of place anywhere in a long block: the fault of the
// group that holds it.
TEST(JournalEntry, AFaultAnywhereInALongBlock) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> bytes(16384);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  const std::string block = encode_base64(bytes);
  // A full mask tile, 5464 characters long. Its length sets the highest position tried below, as
  // the same positions serve both blocks.
  const std::vector<std::uint8_t> samples(bytes.begin(), bytes.begin() + 4096);
  const std::string mask_block = encode_base64(samples);
  struct Case {
    char put;
    const char* pixel_fault;
    const char* mask_fault;
  };
  // A lone 0x80 byte is not valid UTF-8, so the text fails before the Base64 rules matter; the
  // null faults mean that only the error code is compared.
  const std::vector<Case> cases = {
      {'-', "Invalid base64 pixel data", "Invalid A8 base64 data"},
      {'\x80', nullptr, nullptr},  // not UTF-8: the reader's own fault
      {'=', "Invalid base64 padding", "Invalid A8 base64 padding"},
  };
  for (const Case& c : cases) {
    // The positions cover the four places of a group and both sides of characters 32 and 64. The
    // last one, 5456, starts the final group that may be damaged in a mask block, whose closing
    // group begins at 5460.
    for (const std::size_t at : {0u, 1u, 3u, 4u, 31u, 32u, 33u, 35u, 36u, 63u, 64u, 100u, 4000u, 5455u, 5456u}) {
      for (const bool mask : {false, true}) {
        std::string text_block = mask ? mask_block : block;
        // The last group of each block is left alone: "=" belongs there.
        ASSERT_LT(at, text_block.size() - 4);
        text_block[at] = c.put;
        // Spare bits left zero: only the place of the "=" is wrong.
        if (c.put == '=' && at % 4 == 3) text_block[at - 1] = 'A';
        const std::string text =
            mask ? entry_with("[]", mask_change(text_block)) : entry_with(pixel_change(text_block));
        auto read = read_text_entry(text);
        ASSERT_FALSE(read.ok()) << at;
        EXPECT_EQ(read.error().code, "replay_integrity") << at;
        if (c.pixel_fault == nullptr) continue;
        EXPECT_EQ(read.error().message, block_fault(text, text_block, mask ? c.mask_fault : c.pixel_fault))
            << at << " " << c.put << (mask ? " in a mask block" : "");
      }
    }
  }
}

// Changes the first occurrence alone. The base entry holds the same digest in "before" and
// "after", so a replaced digest is the one of "before". A pattern that is not found fails the
// test, since the unchanged text would otherwise be read as if it were the damaged one.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::string(to) + text.substr(at + from.size());
}

// What the reader refuses, and what it reads; refusals name what is wrong
// and end with the position in the text.
TEST(JournalEntry, ReaderRefusesWhatIsNotAnEvent) {
  const std::string base = entry_with("[]");
  const std::string zeros = digest_text(0);
  struct Case {
    const char* name;
    std::string text;
    const char* names;  // null: read; else what the message names
  };
  // The digest text ends in ",31]", so dropping four characters and closing the list leaves 31
  // elements, and dropping the bracket to add ",0]" makes 33. In the nesting cases the entry's own
  // object is the first level: 126 brackets make 127 levels and are read, 127 make 128 and are
  // refused.
  const std::vector<Case> cases = {
      {"whitespace between tokens", replaced(replaced(base, ",\"success\"", " ,\n\t\"success\""), "{", " {\r\n "),
       nullptr},
      {"a second value after the object", base + " {}", "trailing characters"},
      {"a key differing in case", replaced(base, "\"sequence\"", "\"Sequence\""), "unknown field `Sequence`"},
      {"a key missing a part", replaced(base, "\"elapsed_ms\"", "\"elapsed\""), "unknown field `elapsed`"},
      {"a repeated sequence", replaced(base, "\"elapsed_ms\":0", "\"elapsed_ms\":0,\"sequence\":1"),
       "duplicate field `sequence`"},
      {"no replace", replaced(base, "\"replace\":false,", ""), "missing field `replace`"},
      {"no changes", replaced(base, ",\"changes\":[]", ""), "missing field `changes`"},
      {"before of 31", replaced(base, zeros, zeros.substr(0, zeros.size() - 4) + "]"), "32"},
      {"before of 33", replaced(base, zeros, zeros.substr(0, zeros.size() - 1) + ",0]"), "trailing"},
      {"a byte of 256", replaced(base, "[0,", "[256,"), "256"},
      {"sequence -1", replaced(base, "\"sequence\":0", "\"sequence\":-1"), "-1"},
      {"sequence 1.5", replaced(base, "\"sequence\":0", "\"sequence\":1.5"), "1.5"},
      {"mask_version 2^32", entry_with("[]", ",\"mask_version\":4294967296"), "4294967296"},
      {"mask_changes null", entry_with("[]", ",\"mask_changes\":null"), "a bounded list of A8 tile changes"},
      {"metadata and delta null", entry_with("[]", ",\"metadata\":null,\"metadata_delta\":null"), nullptr},
      {"error given as a string", replaced(base, "\"success\":true", "\"success\":false,\"error\":\"e\""), nullptr},
      {"error of another type", replaced(base, "\"success\":true", "\"success\":true,\"error\":1"), "a string"},
      {"a change without xor", entry_with(R"([{"layer":3,"tile":2,"reuse":1}])"), nullptr},
      {"a change with block null", entry_with(R"([{"layer":3,"tile":2,"block":null,"reuse":null,"xor":true}])"),
       nullptr},
      {"a change with an extra key", entry_with(R"([{"layer":3,"tile":2,"mask_id":1}])"), "unknown field `mask_id`"},
      {"a change that is not an object", entry_with("[7]"), "struct Change"},
      {"a block of both keys", entry_with(R"([{"layer":0,"tile":0,"block":{"pixels":"AAAAAA==","bytes":"AQ=="}}])"),
       "unknown field `bytes`"},
      {"a block that is not an object", entry_with(R"([{"layer":0,"tile":0,"block":"AAAAAA=="}])"), "struct Block"},
      {"a mask change without mask_id", entry_with("[]", R"(,"mask_version":1,"mask_changes":[{"tile":0}])"),
       "missing field `mask_id`"},
      {"127 levels of nesting", entry_with("[]", ",\"metadata_delta\":" + std::string(126, '[') + std::string(126, ']')),
       nullptr},
      {"128 levels of nesting", entry_with("[]", ",\"metadata_delta\":" + std::string(127, '[') + std::string(127, ']')),
       "recursion limit exceeded"},
  };
  // "<message> at line L column C"
  const auto positioned = [](const std::string& message) {
    // Searched from the end, because the message itself may quote text from the entry ahead of its
    // position.
    const std::size_t line = message.rfind(" at line ");
    const std::size_t column = message.rfind(" column ");
    // An empty range does not count as a number. The offsets 9 and 8 used below are the lengths of
    // " at line " and " column ".
    const auto digits = [&](std::size_t from, std::size_t to) {
      return to > from && message.substr(from, to - from).find_first_not_of("0123456789") == std::string::npos;
    };
    return line != std::string::npos && column != std::string::npos && column > line &&
           digits(line + 9, column) && digits(column + 8, message.size());
  };
  for (const Case& c : cases) {
    auto read = read_text_entry(c.text);
    if (c.names == nullptr) {
      EXPECT_TRUE(read.ok()) << c.name << ": " << (read.ok() ? "" : read.error().message);
      // Accepted texts have no message to examine; the last lines of the test look at the values
      // that some of them give.
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error().code, "replay_integrity") << c.name;
    EXPECT_NE(read.error().message.find(c.names), std::string::npos) << c.name << ": " << read.error().message;
    EXPECT_TRUE(positioned(read.error().message)) << c.name << ": " << read.error().message;
  }

  // A change without "xor" reads as not XORed, and its reuse index is kept as given.
  auto read = read_text_entry(entry_with(R"([{"layer":3,"tile":2,"reuse":1}])"));
  EXPECT_FALSE(read->changes[0].xored);
  EXPECT_EQ(read->changes[0].reuse, 1u);
  auto nulls = read_text_entry(entry_with("[]", ",\"metadata\":null,\"metadata_delta\":null"));
  EXPECT_FALSE(nulls->metadata.has_value());
  EXPECT_FALSE(nulls->metadata_delta.has_value());
}

// The bound is 131,072 changes, or 2 to the power of 17, and is inclusive. The entries reuse index
// 0 although no block comes before them, which reading accepts, so the reader does not resolve
// these indexes itself.
TEST(JournalEntry, MaskChangeListBound) {
  const auto list_of = [](std::size_t n) {
    std::string text = R"(,"mask_version":1,"mask_changes":[)";
    for (std::size_t i = 0; i < n; ++i) text += std::string(i == 0 ? "" : ",") + R"({"mask_id":1,"tile":0,"reuse":0})";
    return text + "]";
  };
  auto at_bound = read_text_entry(entry_with("[]", list_of(131072)));
  ASSERT_TRUE(at_bound.ok()) << at_bound.error().message;
  EXPECT_EQ(at_bound->mask_changes.size(), 131072u);
  auto over = read_text_entry(entry_with("[]", list_of(131073)));
  ASSERT_FALSE(over.ok());
  // Only the start of the message is compared, as the column depends on where in the long list the
  // reader stops.
  EXPECT_TRUE(over.error().message.starts_with("Too many A8 tile changes at line 1 column ")) << over.error().message;

  // "changes" has no such bound.
  std::string changes = "[";
  // One change more than the mask list allows, and still read.
  for (std::size_t i = 0; i < 131073; ++i) changes += std::string(i == 0 ? "" : ",") + R"({"layer":0,"tile":0,"reuse":0})";
  EXPECT_TRUE(read_text_entry(entry_with(changes + "]")).ok());
}

}  // namespace
}  // namespace tavelu::engine::replay
