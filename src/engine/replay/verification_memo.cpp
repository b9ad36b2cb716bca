/*
 * Two lookups, by pixels and by block, take one path: a key of the bytes picks the shard and the
 * slot, the held entry is recalled, its bytes are compared, and a miss is remembered. Shard locks
 * cover only the map work, so threads may hash equal blocks at once and the later entry replaces
 * the earlier.
 */
#include "engine/replay/verification_memo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "engine/replay/replay_state.h"

namespace tavelu::engine::replay {
namespace {

// A quick key of the bytes, far cheaper than their digest; equal keys are
// only a hint, the bytes are compared before a block or digest is shared.
std::uint64_t block_key(std::span<const std::uint32_t> pixels) {
  constexpr std::uint64_t k0 = 0x9E3779B97F4A7C15u;
  constexpr std::uint64_t k1 = 0xC2B2AE3D27D4EB4Fu;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  const std::size_t size = pixels.size_bytes();
  std::array<std::uint64_t, 4> lanes = {k0, k1, k0 ^ k1, k1 - k0};
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      std::uint64_t word = 0;
      // Copied because the pixels are only sure to be aligned to 4 bytes, not 8.
      std::memcpy(&word, bytes + at + 8 * lane, 8);
      lanes[lane] = (std::rotl(lanes[lane], 29) ^ word) * k1;
    }
  }
  std::uint64_t key = size;
  // Takes the bytes short of a 32-byte round: 10 pixels are 40 bytes, one round and then 8 single
  // bytes.
  for (; at < size; ++at) key = (key ^ bytes[at]) * k0;
  for (const std::uint64_t lane : lanes) key = (std::rotl(key, 27) ^ lane) * k0;
  key ^= key >> 33;
  key *= k1;
  return key ^ (key >> 29);
}

bool same_pixels(const std::vector<std::uint32_t>& held, std::span<const std::uint32_t> pixels) {
  return std::equal(held.begin(), held.end(), pixels.begin(), pixels.end());
}

}  // namespace

std::pair<PixelBlock, std::optional<Digest>> LiteralBlockMemo::recall(Shard& shard, std::uint64_t key) {
  const std::lock_guard lock(shard.mutex);
  const auto found = shard.known.find(key);
  if (found == shard.known.end()) return {};
  // Locking the weak pointer yields an owning one, so the block outlives the shard lock while the
  // caller compares it; it is null once all owners are gone.
  return {found->second.data.lock(), found->second.digest};
}

void LiteralBlockMemo::remember(Shard& shard, std::uint64_t key, Known known) {
  const std::lock_guard lock(shard.mutex);
  if (shard.known.size() >= kMostPerShard) shard.known.clear();
  shard.known.insert_or_assign(key, std::move(known));
}

PixelBlock LiteralBlockMemo::block_of(std::span<const std::uint32_t> pixels) {
  const std::uint64_t key = block_key(pixels);
  Shard& shard = shards_[key % kShards];
  const PixelBlock earlier = recall(shard, key).first;
  if (earlier != nullptr && same_pixels(*earlier, pixels)) return earlier;
  auto block = std::make_shared<const std::vector<std::uint32_t>>(pixels.begin(), pixels.end());
  remember(shard, key, Known{block, std::nullopt});
  return block;
}

Digest LiteralBlockMemo::digest(PixelBlock& block) {
  const std::uint64_t key = block_key(*block);
  Shard& shard = shards_[key % kShards];
  auto [earlier, earlier_digest] = recall(shard, key);
  // A digest alone is not enough: with the data gone or different there is nothing to prove the
  // match, and the block is hashed anew.
  const bool same = earlier != nullptr && (earlier == block || same_pixels(*earlier, *block));
  if (same && earlier_digest) {
    block = std::move(earlier);
    return *earlier_digest;
  }
  // An equal block kept by block_of may have no digest yet; its data is shared first, then hashed
  // and remembered with the digest.
  if (same) block = earlier;
  const Digest digest = tile_digest(std::span<const std::uint32_t>(*block));
  remember(shard, key, Known{block, digest});
  return digest;
}

// Results keep the index of their change. The entry is not const because a change's block may be
// swapped for an equal one.
LiteralBlockDigests literal_block_digests(Event& entry, LiteralBlockMemo& memo) {
  LiteralBlockDigests digests(entry.changes.size());
  for (std::size_t i = 0; i < entry.changes.size(); ++i) {
    Change& change = entry.changes[i];
    if (change.block != nullptr && !change.xored) digests[i] = memo.digest(change.block);
  }
  return digests;
}

}  // namespace tavelu::engine::replay
