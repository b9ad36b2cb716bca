/*
 * Turns parts of a replay state into SHA-256 digests by feeding one hasher in a fixed byte order.
 * Planes enter only through their stored tile digests, so no pixel is read here. The state hash
 * has one definition in two halves: the one-call overloads and the split pair run the same
 * helpers, which keeps their results equal.
 */
#include "engine/replay/journal_hashes.h"

#include <array>
#include <string>

#include "engine/forms/composition.h"

namespace tavelu::engine::replay {
namespace {

// Shifts instead of copying memory, so the bytes don't depend on the host: a 32-bit 258 gives 2,
// 1, 0, 0.
template <typename Int>
std::array<std::uint8_t, sizeof(Int)> little_endian(Int value) {
  std::array<std::uint8_t, sizeof(Int)> bytes{};
  for (std::size_t i = 0; i < sizeof(Int); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

// Takes the digests as one contiguous run of bytes, so each must already match its tile's data.
template <typename Sample>
void feed_digests(Sha256& hasher, const PlaneOf<Sample>& plane) {
  hasher.update({reinterpret_cast<const std::uint8_t*>(plane.digests.data()), plane.digests.size() * sizeof(Digest)});
}

void feed_text_and_layers(Sha256& hasher, std::string_view metadata_text, const ReplayState& state) {
  hasher.update(metadata_text);
  for (const SharedTilePlane& plane : state.layers) feed_digests(hasher, *plane);
}

}  // namespace

Digest journal_chain_hash(const Digest& previous, std::span<const std::uint8_t> payload) {
  Sha256 hasher;
  hasher.update(previous);
  hasher.update(little_endian(static_cast<std::uint32_t>(payload.size())));
  hasher.update(payload);
  return hasher.finish();
}

std::string state_metadata_text(const Metadata& metadata) {
  // Metadata that reaches a journal has been validated; a path that is not
  // UTF-8 cannot be written, and its hash takes the text up to it and the
  // writer's fault instead.
  std::string text;
  if (auto written = write_text(metadata, text); !written.ok()) text += written.error().description;
  return text;
}

Digest replay_state_hash(const ReplayState& state) {
  return replay_state_hash(state_metadata_text(state.metadata), state);
}

Digest replay_state_hash(std::string_view metadata_text, const ReplayState& state) {
  Sha256 hasher;
  feed_text_and_layers(hasher, metadata_text, state);
  return finish_state_hash(hasher, state);
}

// Reads neither composite nor masks, so those may still change while it runs; the same hasher must
// then go to finish_state_hash.
void feed_state_hash_head(Sha256& hasher, const ReplayState& state) {
  feed_text_and_layers(hasher, state_metadata_text(state.metadata), state);
}

Digest finish_state_hash(Sha256& hasher, const ReplayState& state) {
  feed_digests(hasher, *state.composite);
  // Without masks not even a zero count is fed, so such a state hashes as text, layers and
  // composite alone.
  if (!state.masks.empty()) {
    hasher.update(kMaskDomainTag);
    hasher.update(little_endian(static_cast<std::uint32_t>(state.masks.size())));
    for (const auto& [id, plane] : state.masks) {
      hasher.update(little_endian(id));
      hasher.update(little_endian(static_cast<std::uint32_t>(plane->size())));
      feed_digests(hasher, *plane);
    }
  }
  return hasher.finish();
}

// A kept hash is returned unchecked, so code that changes a state's metadata or tile digests must
// reset or replace it.
Digest known_state_hash(const ReplayState& state) { return state.hash ? *state.hash : replay_state_hash(state); }

Digest replay_surface_hash(const ReplayState& state) {
  Sha256 hasher;
  hasher.update(little_endian(static_cast<std::uint32_t>(state.metadata.width)));
  hasher.update(little_endian(static_cast<std::uint32_t>(state.metadata.height)));
  feed_digests(hasher, *state.composite);
  return hasher.finish();
}

Result<json::Value, json::Error> metadata_to_value(const Metadata& metadata) { return write_value(metadata); }

}  // namespace tavelu::engine::replay
