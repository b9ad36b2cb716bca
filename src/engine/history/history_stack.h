#pragma once
// One side of a document's history: chunks of at most 64 shared entries with
// their costs. Copies share the chunks; a change first makes the chunk queue,
// then the chunk it touches, exclusive, so a copy taken earlier stays intact.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "engine/history/document_state.h"

namespace tavelu::engine {

struct HistoryPair {
  std::shared_ptr<DocumentState> entry;
  uint64_t cost = 0;
};

using HistoryChunk = std::deque<HistoryPair>;

struct HistoryStack {
  static constexpr uint64_t kChunkCapacity = 64;

  std::shared_ptr<std::deque<std::shared_ptr<HistoryChunk>>> chunks =
      std::make_shared<std::deque<std::shared_ptr<HistoryChunk>>>();
  uint64_t count = 0;
  uint64_t bytes = 0;
};

inline constexpr uint64_t kUndoBudgetBytes = 67108864;

// Appends with its cost; no discarding, no trimming.
void append_history_entry(HistoryStack& side, DocumentState entry);
// The newest entry (moved out when nobody else shares it, else a deep copy).
std::optional<DocumentState> pop_history_entry(HistoryStack& side);
// Drops oldest entries while more than one remains and the bytes exceed the budget.
void trim_history(HistoryStack& side, uint64_t budget_bytes);
// The newest entry of a side, for reading; null when empty.
const DocumentState* newest_history_entry(const HistoryStack& side);

}  // namespace tavelu::engine
