#pragma once
// The byte sink of one replay journal entry: it counts the entry's text and
// refuses a write that would carry it past the bound ("Replay entry exceeds
// the encoding limit"; a refused write takes nothing), and hands what it takes
// to a raw DEFLATE compressor (level 1, no header or checksum) through a
// 32 KiB output buffer. The journal text writers are the record writers of
// these forms over a TextEmitter<JournalSink>, so its text is the compact
// text byte for byte.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"

namespace tavelu::engine {

inline constexpr std::uint64_t kJournalEntryTextLimit = 536870912;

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
  // Text bytes taken so far.
  std::uint64_t count() const { return count_; }

 private:
  bool pump(int flush, json::Error& error);

  struct Stream;
  std::unique_ptr<Stream> stream_;
  std::uint64_t bound_;
  std::uint64_t count_ = 0;
  std::vector<std::uint8_t> compressed_;
};

}  // namespace tavelu::engine
