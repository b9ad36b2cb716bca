// State, surface and chain hashes against a reference built apart: one
// buffer of exactly the bytes the hash takes, hashed by libcrypto at once.

#include "engine/replay/journal_hashes.h"

#include <openssl/sha.h>

#include <gtest/gtest.h>

#include "engine/forms/composition.h"
#include "replay/replay_fixtures.h"

namespace tavelu::engine::replay {
namespace {

using namespace testing;
using Bytes = std::vector<std::uint8_t>;

Digest reference_sha(const Bytes& bytes) {
  Digest digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return digest;
}

template <typename T>
void append(Bytes& out, const std::vector<T>& values) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(values.data());
  out.insert(out.end(), data, data + values.size() * sizeof(T));
}
void append(Bytes& out, const Digest& digest) { out.insert(out.end(), digest.begin(), digest.end()); }
void append_le(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A state whose planes hold these tiles; each tile's digest hashed apart.
template <typename Sample>
SharedPlane<Sample> plane_of(const std::vector<std::vector<Sample>>& tiles) {
  auto plane = std::make_shared<PlaneOf<Sample>>();
  for (const auto& values : tiles) {
    Bytes raw;
    append(raw, values);
    plane->data.push_back(std::make_shared<const std::vector<Sample>>(values));
    plane->digests.push_back(reference_sha(raw));
  }
  return plane;
}

std::string canonical_text(const Metadata& metadata) {
  std::string text;
  EXPECT_TRUE(write_text(metadata, text).ok());
  return text;
}

TEST(JournalHashes, StateHashFeedsTextThenDigests) {
  // 65 x 65: four tiles a plane, the last of them 1 x 1.
  const Metadata metadata = blank_metadata(65, 65);
  EXPECT_EQ(tile_count(65, 65), 4u);
  EXPECT_EQ(tile_rect(65, 65, 3).pixels(), 1u);
  const std::vector<std::vector<std::uint32_t>> layer = {{1}, std::vector<std::uint32_t>(64, 2), {3, 4}, {5}};
  const std::vector<std::vector<std::uint32_t>> composite = {{6}, {7}, {8}, {9}};
  ReplayState state;
  state.metadata = clone_metadata(metadata);
  state.layers = {plane_of(layer)};
  state.composite = plane_of(composite);

  Bytes expected;
  const std::string text = canonical_text(metadata);
  expected.insert(expected.end(), text.begin(), text.end());
  for (const auto& plane : {layer, composite})
    for (const auto& tile : plane) {
      Bytes raw;
      append(raw, tile);
      append(expected, reference_sha(raw));
    }
  EXPECT_EQ(replay_state_hash(state), reference_sha(expected));

  // Masks present but without tiles still add the tag, the count, the id
  // and a tile count of 0.
  ReplayState masked = clone_replay_state(state);
  masked.masks[7] = plane_of(std::vector<std::vector<std::uint8_t>>{});
  Bytes with_mask = expected;
  with_mask.insert(with_mask.end(), kMaskDomainTag.begin(), kMaskDomainTag.end());
  append_le(with_mask, 1, 4);
  append_le(with_mask, 7, 8);
  append_le(with_mask, 0, 4);
  EXPECT_EQ(replay_state_hash(masked), reference_sha(with_mask));
  EXPECT_NE(replay_state_hash(masked), replay_state_hash(state));

  // The same content stored whole instead of as one value is another state.
  ReplayState whole = clone_replay_state(state);
  whole.composite = plane_of(std::vector<std::vector<std::uint32_t>>{std::vector<std::uint32_t>(4096, 6), {7}, {8}, {9}});
  EXPECT_NE(replay_state_hash(whole), replay_state_hash(state));

  // The surface hash sees the size and the composite only.
  Bytes surface;
  append_le(surface, 65, 4);
  append_le(surface, 65, 4);
  for (const auto& digest : state.composite->digests) append(surface, digest);
  EXPECT_EQ(replay_surface_hash(state), reference_sha(surface));
  ReplayState dirty = clone_replay_state(state);
  dirty.metadata.dirty = true;
  EXPECT_EQ(replay_surface_hash(dirty), replay_surface_hash(state));
  EXPECT_NE(replay_state_hash(dirty), replay_state_hash(state));
}

TEST(JournalHashes, CanonicalTextLeavesDefaultsOut) {
  Metadata metadata = blank_metadata(1, 1);
  metadata.parameters.spacing = 0.11f;
  EXPECT_EQ(canonical_text(metadata).find("spacing"), std::string::npos);
  metadata.parameters.spacing = 0.110001f;
  EXPECT_NE(canonical_text(metadata).find("\"spacing\":0.110001"), std::string::npos);
  EXPECT_EQ(canonical_text(metadata).find("raster_masks"), std::string::npos);
  EXPECT_EQ(canonical_text(metadata).find("mirror_x"), std::string::npos);
}

TEST(JournalHashes, ChainValueTakesLengthAsFourBytes) {
  const Bytes payload = {1, 2, 3, 4, 5};
  Bytes first(kChainInitialValue.begin(), kChainInitialValue.end());
  append_le(first, payload.size(), 4);
  first.insert(first.end(), payload.begin(), payload.end());
  const Digest record0 = journal_chain_hash(kChainInitialValue, payload);
  EXPECT_EQ(record0, reference_sha(first));

  Bytes second(record0.begin(), record0.end());
  append_le(second, 0, 4);
  EXPECT_EQ(journal_chain_hash(record0, {}), reference_sha(second));
}

}  // namespace
}  // namespace tavelu::engine::replay
