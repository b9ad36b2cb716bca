#pragma once
// The journal recorder: one change of a document (the new metadata and every
// tile that may have changed) against the last recorded state becomes one
// prepared record: unchanged tiles dropped, the composite recomputed where
// damaged, tiles written whole, as a reuse of an earlier tile of the entry
// or as an XOR against their recorded content, the metadata as a delta when
// the raster state carries over, both state hashes, the compressed payload
// within the journal's limits and its chain value. It writes nothing and
// keeps nothing between calls.

#include <cstdint>
#include <vector>

#include "common/result.h"
#include "engine/replay/journal_event.h"
#include "engine/replay/replay_state.h"

namespace tavelu::engine::replay {

struct EntryRequest {
  // Its metadata always present; changes carry whole blocks only; before
  // and after hold the no-state value.
  Event event;
  // Composite tiles to recompute, in this order.
  std::vector<std::uint64_t> damaged_tiles;
  // The layer planes of the document; also the composite's plane index.
  std::uint64_t layer_count = 0;
};

struct PreparedEntry {
  SharedReplayState state;
  Event event;
  std::vector<std::uint8_t> payload;
  Digest chain{};
  bool composite_changed = false;
};

// For the genesis entry (sequence 0): an empty previous state holding the
// session's metadata, the chain's initial value and offset 8. Failures leave
// nothing behind: "replay_integrity" (an incomplete mask snapshot),
// "invalid_arguments" (metadata or text that cannot be written), "io" (the
// compressor), "replay_limit" (the journal's size or count).
Result<PreparedEntry> record_replay_entry(EntryRequest request, const ReplayState& previous, const Digest& head_hash,
                                          std::uint64_t committed_offset);

// The composite tile of the contributing (visible, non-zero opacity) layers
// at tile t of the state's planes, stored as one value when uniform.
ReplayTile composite_tile(const ReplayState& state, std::uint64_t layer_count, std::uint64_t tile);

// The message of every refused entry at the journal's limits.
inline constexpr const char* kJournalLimitMessage =
    "Replay journal limit reached; recover current pixels with Export PNG or replay.recover_png, then start a new "
    "session";

}  // namespace tavelu::engine::replay
