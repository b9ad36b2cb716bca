#pragma once
// The byte sink of one replay journal entry: it counts the entry's text and
// refuses a write that would carry it past the bound ("Replay entry exceeds
// the encoding limit"; a refused write takes nothing), and hands what it takes
// to a raw DEFLATE compressor (level 1, no header or checksum), gathering
// small writes into a 16 KiB input buffer first (a limit counts what was
// taken, compressed or not), through a 32 KiB output buffer. The journal text writers are the record writers of
// these forms over a TextEmitter<JournalSink>, so its text is the compact
// text byte for byte.
//
// Text past the first kJournalDeflateBlockBytes is cut into blocks of that
// size, each compressed on its own (no reference into an earlier block) on
// the shared workers: every block but the last ends with an empty stored
// block (a sync flush), the last one ends the stream. The cut depends on the
// text alone, so the same text gives the same bytes at any worker count; an
// entry within one block is one plain stream.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/emitter.h"
#include "common/json/json.h"

namespace tavelu::engine {

inline constexpr std::uint64_t kJournalEntryTextLimit = 536870912;
inline constexpr std::size_t kJournalDeflateBlockBytes = std::size_t{1} << 20;

class JournalSink {
 public:
  // `bound`: the most text bytes one entry may hold.
  explicit JournalSink(std::uint64_t bound = kJournalEntryTextLimit);
  ~JournalSink();
  JournalSink(const JournalSink&) = delete;
  JournalSink& operator=(const JournalSink&) = delete;

  bool write(std::string_view bytes, json::Error& error);
  // Compresses the text gathered so far now rather than with later text, so
  // that it is done while the caller waits on something else; the stream's
  // bytes come out the same.
  bool compress_gathered(json::Error& error);
  // Ends the stream; the compressed bytes of the whole entry.
  bool finish(json::Error& error);
  const std::vector<std::uint8_t>& compressed() const { return compressed_; }
  std::vector<std::uint8_t> take_compressed() { return std::move(compressed_); }
  // Text bytes taken so far.
  std::uint64_t count() const { return count_; }

 private:
  bool pump(int flush, json::Error& error);
  bool compress(std::string_view bytes, json::Error& error);
  // Text past the first block.
  bool take_into_blocks(std::string_view bytes, json::Error& error);
  // Ends the first block's stream with `flush`.
  bool end_first_block(int flush, json::Error& error);
  // Hands the filled block to the workers (`last`: it ends the stream).
  void hand_over_block(bool last);
  // Appends the bytes of the blocks handed over, in order, waiting for them
  // until at most `keep` remain out.
  bool collect_blocks(json::Error& error, std::size_t keep = 0);

  struct Stream;
  struct Blocks;
  // The stream a sink of this thread left for the next one: a fresh one
  // takes a quarter MiB of fresh pages every entry.
  static std::unique_ptr<Stream>& kept_stream();
  std::unique_ptr<Stream> stream_;
  std::unique_ptr<Blocks> blocks_;
  std::uint64_t bound_;
  std::uint64_t count_ = 0;
  std::string pending_;
  std::vector<std::uint8_t> compressed_;
};

// Members only the journal's own records carry, into an open object of an
// entry; false once a write is refused (the fault is in the emitter).
// "kind" with a variant name.
bool write_journal_kind_tag(json::TextEmitter<JournalSink>& entry, std::string_view name);
// A six-byte key ("view_x", "view_y"), then the float, or null when it is
// absent or not finite.
bool write_journal_optional_f32_field(json::TextEmitter<JournalSink>& entry, const char (&key)[7],
                                      std::optional<float> value);
// "reuse" with a count.
bool write_journal_reuse_field(json::TextEmitter<JournalSink>& entry, std::uint64_t reuse);

}  // namespace tavelu::engine
