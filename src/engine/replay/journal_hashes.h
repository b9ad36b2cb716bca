#pragma once
// The hashes a journal is checked by: the chain value of each record, and
// the state and surface hashes of a ReplayState; and the JSON object value
// of Metadata that metadata deltas are taken and merged over.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "common/sha256.h"
#include "engine/replay/replay_state.h"

namespace tavelu::engine::replay {

// SHA-256 of the previous chain value, the payload length (u32 LE) and the
// payload as stored.
Digest journal_chain_hash(const Digest& previous, std::span<const std::uint8_t> payload);

// SHA-256 of the metadata's compact text, the tile digests of every layer
// plane and of the composite, then (only when masks are held) the mask tag,
// the plane count and each plane's id, tile count and digests.
Digest replay_state_hash(const ReplayState& state);
// The same hash in two parts, for a builder whose layer planes are done
// before its composite and masks: the metadata text and the layer planes,
// then the rest and the digest.
void feed_state_hash_head(Sha256& hasher, const ReplayState& state);
Digest finish_state_hash(Sha256& hasher, const ReplayState& state);
// The metadata's part of it: its compact text.
std::string state_metadata_text(const Metadata& metadata);
// The same hash from the metadata's text and the state's planes, of which
// only the digests are read (its metadata is not).
Digest replay_state_hash(std::string_view metadata_text, const ReplayState& planes);
// The hash the state's builder kept with it, else replay_state_hash.
Digest known_state_hash(const ReplayState& state);
// SHA-256 of the width and height (u32 LE each) and the composite's digests.
Digest replay_surface_hash(const ReplayState& state);

// Every Metadata key, the composition's left out at their defaults; fails
// only on a path or string that is not UTF-8.
Result<json::Value, json::Error> metadata_to_value(const Metadata& metadata);

}  // namespace tavelu::engine::replay
