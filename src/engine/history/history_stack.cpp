/*
 * Keeps one side of the history as a queue of chunks, newest at the back, with copy-on-write at
 * both levels. Changes first make the queue and then the affected chunk exclusive, so other
 * history copies sharing them see no difference. Count and bytes follow each append, pop and trim,
 * and emptied chunks are removed, so a nonzero count means both end chunks hold an entry.
 */
#include "engine/history/history_stack.h"

#include <utility>

#include "engine/history/history_costs.h"

namespace tavelu::engine {
namespace {

using ChunkQueue = std::deque<std::shared_ptr<HistoryChunk>>;

// A handle held by nobody else is used in place; a shared one is replaced by
// a copy (of handles and costs only: the entries stay shared).
ChunkQueue& exclusive_queue(HistoryStack& side) {
  if (!side.chunks) {
    side.chunks = std::make_shared<ChunkQueue>();
  } else if (side.chunks.use_count() > 1) {
    // Copying the queue raises the use count of its chunks, which is what makes exclusive_chunk
    // copy them; the queue must therefore come first.
    side.chunks = std::make_shared<ChunkQueue>(*side.chunks);
  }
  return *side.chunks;
}

HistoryChunk& exclusive_chunk(std::shared_ptr<HistoryChunk>& chunk) {
  if (chunk.use_count() > 1) chunk = std::make_shared<HistoryChunk>(*chunk);
  return *chunk;
}

}  // namespace

void append_history_entry(HistoryStack& side, DocumentState entry) {
  // Stored beside the entry so that removal subtracts exactly what was added.
  const uint64_t cost = entry_cost(entry);
  ChunkQueue& queue = exclusive_queue(side);
  if (queue.empty() || queue.back()->size() >= HistoryStack::kChunkCapacity) {
    queue.push_back(std::make_shared<HistoryChunk>());
  }
  exclusive_chunk(queue.back()).push_back({std::make_shared<DocumentState>(std::move(entry)), cost});
  side.count += 1;
  side.bytes += cost;
}

std::optional<DocumentState> pop_history_entry(HistoryStack& side) {
  if (side.count == 0) return std::nullopt;
  ChunkQueue& queue = exclusive_queue(side);
  HistoryChunk& chunk = exclusive_chunk(queue.back());
  HistoryPair pair = std::move(chunk.back());
  chunk.pop_back();
  if (chunk.empty()) queue.pop_back();
  side.count -= 1;
  side.bytes -= pair.cost;
  // A sole owner gives the entry away; if another history still holds it, the caller gets a clone.
  if (pair.entry.use_count() == 1) return std::move(*pair.entry);
  return clone_document_state(*pair.entry);
}

void trim_history(HistoryStack& side, uint64_t budget_bytes) {
  // Drops the oldest entries first and spares the last one, whatever its size.
  while (side.count > 1 && side.bytes > budget_bytes) {
    ChunkQueue& queue = exclusive_queue(side);
    HistoryChunk& chunk = exclusive_chunk(queue.front());
    const uint64_t cost = chunk.front().cost;
    chunk.pop_front();
    if (chunk.empty()) queue.pop_front();
    side.count -= 1;
    side.bytes -= cost;
  }
}

const DocumentState* newest_history_entry(const HistoryStack& side) {
  if (side.count == 0 || !side.chunks || side.chunks->empty()) return nullptr;
  return side.chunks->back()->back().entry.get();
}

}  // namespace tavelu::engine
