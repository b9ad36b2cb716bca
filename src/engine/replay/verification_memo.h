#pragma once
// The digests of literal blocks met while one journal is checked, so that a
// block that comes again (a snapshot after a change of size or layer count
// sends every tile anew) is compared with the one met before instead of
// hashed again, and shares its data. A digest is a function of the bytes
// alone, so what the memo holds changes only how fast an answer comes,
// never the answer.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "engine/replay/journal_event.h"
#include "engine/replay/verification.h"

namespace tavelu::engine::replay {

class LiteralBlockMemo {
 public:
  // A block of these pixels: an equal one met before while it is still
  // held somewhere, else a new one. Any thread.
  PixelBlock block_of(std::span<const std::uint32_t> pixels);
  // The digest of the block's pixels. When an equal block met before is
  // still held somewhere, `block` comes to share its data. Any thread.
  Digest digest(PixelBlock& block);

 private:
  struct Known {
    std::weak_ptr<const std::vector<std::uint32_t>> data;
    // Not yet taken for a block only read so far.
    std::optional<Digest> digest;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, Known> known;
  };
  // What the shard holds under `key` (its data only while held elsewhere).
  static std::pair<PixelBlock, std::optional<Digest>> recall(Shard& shard, std::uint64_t key);
  static void remember(Shard& shard, std::uint64_t key, Known known);
  static constexpr std::size_t kShards = 64;
  // Beyond this many blocks a shard starts again empty: a bound on the
  // memo's own memory, the data being held by the states alone.
  static constexpr std::size_t kMostPerShard = 4096;
  std::array<Shard, kShards> shards_;
};

// The digest of each change's literal block, as literal_block_digests
// gives it, through the memo.
LiteralBlockDigests literal_block_digests(Event& entry, LiteralBlockMemo& memo);

}  // namespace tavelu::engine::replay
