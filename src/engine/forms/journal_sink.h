#pragma once
// The byte sink of one replay journal entry: it counts the entry's text and
// refuses a write that would carry it past the bound ("Replay entry exceeds
// the encoding limit"; a refused write takes nothing), and compresses what
// it takes into raw DEFLATE (no header or checksum). The journal text
// writers are the record writers of these forms over a
// TextEmitter<JournalSink>, so its text is the compact text byte for byte.
//
// The text is cut into pieces of kJournalDeflateBlockBytes, each compressed
// on its own (no reference into an earlier piece) on the shared workers as
// soon as the text after it shows it is not the last; the pieces join into
// one stream. The cut depends on the text alone, so the same text gives the
// same bytes at any worker count; an entry within one piece is one plain
// stream, compressed on the caller when it finishes.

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
  // Ends the stream; the compressed bytes of the whole entry.
  bool finish(json::Error& error);
  const std::vector<std::uint8_t>& compressed() const { return compressed_; }
  std::vector<std::uint8_t> take_compressed() { return std::move(compressed_); }
  // Text bytes taken so far.
  std::uint64_t count() const { return count_; }

 private:
  // Hands the full piece to the workers: text follows it.
  void hand_over_piece();
  // Takes the bytes of the pieces handed over, in order, waiting for them
  // (running waiting pieces meanwhile) until at most `keep` remain out.
  bool collect_pieces(json::Error& error, std::size_t keep = 0);

  struct Pieces;
  std::unique_ptr<Pieces> pieces_;
  std::uint64_t bound_;
  std::uint64_t count_ = 0;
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
// "reuse" with a count; also into an element written apart before it joins an entry.
template <typename Emitter>
bool write_journal_reuse_field(Emitter& entry, std::uint64_t reuse) {
  return entry.key("reuse") && entry.unsigned_integer(reuse);
}

}  // namespace tavelu::engine
