#pragma once
// A journal entry's payload: the Event as compact JSON text, streamed through
// the bounded journal sink into raw DEFLATE (level 1), and the strict reader
// that inflates (bounded) and reads it back. Whatever the writer produces,
// the reader accepts.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/action_error.h"
#include "common/result.h"
#include "engine/forms/journal_sink.h"
#include "engine/replay/journal_event.h"

namespace tavelu::engine::replay {

// The payload of one record. A refused write (the text bound, a string or
// path that is not UTF-8) is "invalid_arguments" with its text; a failing
// compressor is "io".
Result<std::vector<std::uint8_t>> encode_replay_entry(const Event& event,
                                                      std::uint64_t text_limit = kJournalEntryTextLimit);
// The same payload, its "after" hash asked of `after` only once the text
// ahead of it is made, so that it may be finished meanwhile
// on another thread; `event.after` is not read.
Result<std::vector<std::uint8_t>> encode_replay_entry(const Event& event, const std::function<Digest()>& after,
                                                      std::uint64_t text_limit = kJournalEntryTextLimit);

// The payload's Event. Inflating fails with "io" ("corrupt deflate stream",
// "incomplete deflate stream"); more text than the limit, and every fault of
// the text, with "replay_integrity" (reader faults with their position).
Result<Event> read_replay_entry(std::span<const std::uint8_t> payload,
                                std::uint64_t text_limit = kJournalEntryTextLimit);

// Room that entry texts are inflated into, for a reader of many entries
// that keeps it between them, so that each text does not fault in fresh
// memory; used by one thread at a time.
class EntryTextRoom {
 public:
  EntryTextRoom();
  ~EntryTextRoom();
  EntryTextRoom(EntryTextRoom&&) noexcept;
  EntryTextRoom& operator=(EntryTextRoom&&) noexcept;

  // The bytes held (most of them untouched until a text reaches them).
  std::size_t capacity() const;
  void release();

  // Opaque outside the reader.
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

class LiteralBlockMemo;

// The same, its text inflated into `room`; with a memo, each pixel block
// equal to one the memo still knows shares that one's data.
Result<Event> read_replay_entry(std::span<const std::uint8_t> payload, EntryTextRoom& room,
                                std::uint64_t text_limit = kJournalEntryTextLimit, LiteralBlockMemo* memo = nullptr);

// Raw DEFLATE inflated until the stream ends or limit + 1 bytes came out;
// bytes after the end of the stream are ignored.
Result<std::string> inflate_entry_text(std::span<const std::uint8_t> payload, std::uint64_t limit);

// The Base64 text of a block. Pixels: up to one full RGBA tile's text,
// padding bits not checked. Bytes: up to one full A8 tile's text, canonical
// padding only.
Result<std::vector<std::uint32_t>, std::string> decode_pixel_block(std::string_view text);
// The same into `words` (grown as needed, never shrunk): how many it holds.
Result<std::size_t, std::string> decode_pixel_words(std::string_view text, std::vector<std::uint32_t>& words);
Result<std::vector<std::uint8_t>, std::string> decode_mask_block_bytes(std::string_view text);

// A reader fault as "replay_integrity", its position after the message.
ActionError replay_integrity_error_from_json(json::Error error);

}  // namespace tavelu::engine::replay
