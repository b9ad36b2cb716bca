#include "engine/replay/journal_recorder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "common/action_error_json.h"
#include "common/parallel_work.h"
#include "engine/detail/invariant.h"
#include "engine/replay/journal_entry.h"
#include "engine/replay/journal_hashes.h"

namespace tavelu::engine::replay {
namespace {

using detail::require;

struct DigestHash {
  std::size_t operator()(const Digest& digest) const {
    std::size_t value = 0;
    std::memcpy(&value, digest.data(), sizeof value);
    return value;
  }
};

template <typename Sample>
using ReuseTable = std::unordered_map<Digest, std::pair<std::uint64_t, TileOf<Sample>>, DigestHash>;

template <typename Sample>
std::shared_ptr<const std::vector<Sample>> uniform_cut(std::shared_ptr<const std::vector<Sample>> block) {
  const std::vector<Sample>& values = *block;
  if (values.size() > 1 &&
      std::all_of(values.begin() + 1, values.end(), [&](Sample v) { return v == values[0]; }))
    return std::make_shared<const std::vector<Sample>>(1, values[0]);
  return block;
}

template <typename Sample>
Digest digest_of(const std::vector<Sample>& values) {
  return tile_digest(std::span<const Sample>(values));
}

// The plane a change addresses: the composite at index layer_count.
SharedTilePlane& plane_slot(ReplayState& state, std::uint64_t layer, std::uint64_t layer_count) {
  return layer == layer_count ? state.composite : state.layers[layer];
}

const TilePlane& plane_of(const ReplayState& state, std::uint64_t layer, std::uint64_t layer_count) {
  return layer == layer_count ? *state.composite : *state.layers[layer];
}

// Changes whose blocks are cut and hashed per piece of parallel work.
constexpr std::size_t kChangesPerPiece = 32;

// Step 4's cut to one value and digest of every block, on the shared
// workers; a change without a block keeps a zero digest (step 4 stops there).
// A block that several changes share is cut and hashed once.
std::vector<Digest> cut_and_digest_blocks(std::vector<Change>& changes) {
  std::vector<Digest> digests(changes.size());
  std::vector<std::size_t> first_of(changes.size());
  std::unordered_map<const void*, std::size_t> seen;
  for (std::size_t i = 0; i < changes.size(); ++i)
    first_of[i] = changes[i].block == nullptr ? i : seen.try_emplace(changes[i].block.get(), i).first->second;
  run_in_parallel((changes.size() + kChangesPerPiece - 1) / kChangesPerPiece, [&](std::size_t piece) {
    const std::size_t end = std::min(changes.size(), (piece + 1) * kChangesPerPiece);
    for (std::size_t i = piece * kChangesPerPiece; i < end; ++i) {
      if (changes[i].block == nullptr || first_of[i] != i) continue;
      changes[i].block = uniform_cut(std::move(changes[i].block));
      digests[i] = digest_of(*changes[i].block);
    }
  });
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (first_of[i] == i) continue;
    changes[i].block = changes[first_of[i]].block;
    digests[i] = digests[first_of[i]];
  }
  return digests;
}

// Step 4: a layer or composite change, its block cut and hashed; whether it is kept.
bool refresh_layer_tile(ReplayState& working, std::uint64_t layer_count, bool replace, bool& composite_changed,
                        Change& change, const Digest& digest, std::uint64_t n) {
  require(change.block != nullptr && change.layer <= layer_count && change.tile < n,
          "a recording request names a missing plane or tile");
  SharedTilePlane& slot = plane_slot(working, change.layer, layer_count);
  if (!replace && slot->digests[change.tile] == digest) return false;
  if (change.layer == layer_count) composite_changed = true;
  edit_plane(slot).set(change.tile, ReplayTile{change.block, digest});
  return true;
}

// Step 6: a mask change; whether it is kept.
bool refresh_mask_tile(ReplayState& working, MaskChange& change, std::uint64_t n) {
  const auto found = working.masks.find(change.mask_id);
  require(change.block != nullptr && found != working.masks.end() && change.tile < n,
          "a recording request names a missing mask or tile");
  const Digest digest = digest_of(*change.block);
  if (found->second->digests[change.tile] == digest) return false;
  edit_plane(found->second).set(change.tile, MaskTile{change.block, digest});
  return true;
}

constexpr std::uint32_t alpha_of(std::uint32_t pixel) { return pixel >> 24; }

// One contributor of the plain stack.
struct Contributor {
  const std::vector<std::uint32_t>* values;
  std::uint32_t opacity;
};

// The plain stack laid over a transparent pixel, bottom first.
std::uint32_t composite_pixel(const std::vector<Contributor>& contributors, std::size_t k) {
  std::uint32_t acc = 0;
  for (const Contributor& contributor : contributors) {
    const std::vector<std::uint32_t>& values = *contributor.values;
    const std::uint32_t s = values.size() == 1 ? values[0] : values[k];
    const std::uint32_t sa = alpha_of(s) * contributor.opacity / 255;
    if (sa == 0) continue;
    const std::uint32_t c = (s & 0x00FFFFFFu) | sa << 24;
    const std::uint32_t da = alpha_of(acc);
    if (sa == 255 || da == 0) {
      acc = c;
      continue;
    }
    const std::uint32_t oa = sa + (da * (255 - sa) + 127) / 255;
    std::uint32_t out = oa << 24;
    for (const int shift : {16, 8, 0}) {
      const std::uint32_t xc = (c >> shift) & 0xFFu;
      const std::uint32_t xa = (acc >> shift) & 0xFFu;
      const std::uint32_t x = (xc * sa * 255 + xa * (255 - sa) * da + oa * 127) / (oa * 255);
      out |= std::min<std::uint32_t>(255, x) << shift;
    }
    acc = out;
  }
  return acc;
}

// A pixel with no coverage but colour bytes makes the shortcut unsafe.
bool has_hidden_colour(const std::vector<std::uint32_t>& values) {
  return std::any_of(values.begin(), values.end(), [](std::uint32_t p) { return alpha_of(p) == 0 && p != 0; });
}

// Step 9's XOR attempt on a block of more than one value against `base`.
template <typename Sample>
void try_xor(std::shared_ptr<const std::vector<Sample>>& block, bool& xored, const TileOf<Sample>& base) {
  const std::vector<Sample>& values = *block;
  const std::size_t n = values.size();
  std::vector<Sample> x(n);
  std::size_t zero_x = 0;
  std::size_t zero_b = 0;
  // A uniform base stands for its one value; split so that each loop is plain.
  const Sample* const full = base.size() == 1 ? nullptr : base.data->data();
  const Sample one = base.size() == 1 ? (*base.data)[0] : Sample{0};
  for (std::size_t k = 0; k < n; ++k) {
    const Sample b = full != nullptr ? full[k] : one;
    x[k] = static_cast<Sample>(values[k] ^ b);
    zero_x += x[k] == 0 ? std::size_t{1} : std::size_t{0};
    zero_b += values[k] == 0 ? std::size_t{1} : std::size_t{0};
  }
  if (zero_x <= zero_b + values.size() / 8) return;
  cut_uniform(x);
  block = std::make_shared<const std::vector<Sample>>(std::move(x));
  xored = true;
}

ActionError limit_error() { return new_action_error("replay_limit", kJournalLimitMessage); }

// Step 8: the members of `after` that `before` lacks or holds otherwise.
json::Value changed_members(const json::Value& before, const json::Value& after) {
  json::Value delta = json::Value::object();
  for (const auto& [key, value] : after.items()) {
    const auto found = before.find(key);
    if (found == before.end() || *found != value) delta[key] = value;
  }
  return delta;
}

}  // namespace

ReplayTile composite_tile(const ReplayState& state, std::uint64_t layer_count, std::uint64_t tile) {
  const auto& layers = state.metadata.composition.layers;
  // A uniform tile that lays down nothing is left out: it changes no pixel.
  std::vector<Contributor> contributors;
  std::uint64_t last = 0;
  for (std::uint64_t i = 0; i < layer_count && i < layers.size(); ++i) {
    if (layers[i].visible == 0 || layers[i].opacity == 0) continue;
    const std::vector<std::uint32_t>& values = *state.layers[i]->data[tile];
    if (values.size() == 1 && alpha_of(values[0]) * layers[i].opacity / 255 == 0) continue;
    contributors.push_back({&values, layers[i].opacity});
    last = i;
  }
  // One tile laid at full opacity over nothing is the composite as it
  // stands, digest and all.
  if (contributors.size() == 1 && contributors[0].opacity == 255 && !has_hidden_colour(*contributors[0].values))
    return state.layers[last]->tile(tile);
  const std::uint64_t pixels = tile_rect(state.metadata.width, state.metadata.height, tile).pixels();
  std::vector<std::uint32_t> values(pixels);
  for (std::size_t k = 0; k < pixels; ++k) values[k] = composite_pixel(contributors, k);
  cut_uniform(values);
  return make_tile(std::move(values));
}

Result<PreparedEntry> record_replay_entry(EntryRequest request, const ReplayState& previous, const Digest& head_hash,
                                          std::uint64_t committed_offset) {
  Event& event = request.event;
  require(event.metadata.has_value(), "a recording request without metadata");
  const std::uint64_t layer_count = request.layer_count;
  const bool replace = event.replace;
  const bool genesis = event.sequence == 0;
  bool composite_changed = replace;

  // 1. Before hash.
  event.before = genesis ? kNoStateValue : known_state_hash(previous);

  // 2. Working state.
  const Metadata& metadata = *event.metadata;
  const std::uint64_t n = tile_count(metadata.width, metadata.height);
  ReplayState working;
  if (replace) {
    working.metadata = clone_metadata(metadata);
    auto plane = std::make_shared<const TilePlane>(TilePlane::filled(n, transparent_tile()));
    working.layers = repeat_tile_plane(std::move(plane), layer_count);
    working.composite = std::make_shared<const TilePlane>(TilePlane::filled(n, transparent_tile()));
  } else {
    require(previous.layers.size() == layer_count && previous.metadata.width == metadata.width &&
                previous.metadata.height == metadata.height,
            "a recording request without replace changes the raster frame");
    working = clone_replay_state(previous);
    working.metadata = clone_metadata(metadata);
  }

  // 3. Mask planes.
  rebuild_mask_planes(genesis ? nullptr : &previous, working);

  // 4. Layer changes.
  {
    const std::vector<Digest> digests = cut_and_digest_blocks(event.changes);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < event.changes.size(); ++i) {
      if (!refresh_layer_tile(working, layer_count, replace, composite_changed, event.changes[i], digests[i], n))
        continue;
      if (kept != i) event.changes[kept] = std::move(event.changes[i]);
      ++kept;
    }
    event.changes.resize(kept);
  }

  // The state hash is taken on another thread from here: the text and the
  // layer planes now, the rest once steps 5 to 7 are done (on whichever
  // side comes second), while steps 8 to 11 run until the payload's text
  // reaches the hash. Nothing the hash reads changes meanwhile: steps 5 and
  // 6 touch only the composite and the masks, and later repoints wait.
  struct StateHashing {
    Sha256 hasher;
    std::mutex mutex;
    bool head_fed = false;
    bool rest_ready = false;
    Digest value{};
  } hash;
  WorkGroup hashing;
  const auto finish_hash = [&] { hash.value = finish_state_hash(hash.hasher, working); };
  hashing.run([&] {
    feed_state_hash_head(hash.hasher, working);
    bool rest_ready = false;
    {
      const std::lock_guard lock(hash.mutex);
      hash.head_fed = true;
      rest_ready = hash.rest_ready;
    }
    if (rest_ready) finish_hash();
  });

  // 5. Composite plane.
  for (const std::uint64_t t : request.damaged_tiles) {
    require(t < n, "a recording request damages a tile outside the grid");
    ReplayTile tile = composite_tile(working, layer_count, t);
    if (!replace && tile.digest == working.composite->digests[t]) continue;
    composite_changed = true;
    event.changes.push_back(Change{layer_count, t, tile.data, std::nullopt, false});
    edit_plane(working.composite).set(t, std::move(tile));
  }

  // 6. Mask changes.
  std::erase_if(event.mask_changes, [&](MaskChange& change) { return !refresh_mask_tile(working, change, n); });

  // 7. Completeness and after hash.
  if (!mask_planes_complete(working.masks, working.metadata))
    return fail(new_action_error("replay_integrity", "Incomplete A8 recording snapshot"));
  bool head_fed = false;
  {
    const std::lock_guard lock(hash.mutex);
    hash.rest_ready = true;
    head_fed = hash.head_fed;
  }
  if (head_fed) hashing.run(finish_hash);
  const auto joined_hash = [&] {
    hashing.wait();
    return hash.value;
  };
  // Repeated tiles pointed at their first copy, once the hash is joined.
  std::vector<std::pair<SharedTilePlane*, std::pair<std::uint64_t, ReplayTile>>> repointed;
  std::vector<std::pair<SharedMaskTilePlane*, std::pair<std::uint64_t, MaskTile>>> repointed_masks;

  // 8. Metadata or delta.
  if (!replace) {
    auto before_value = metadata_to_value(previous.metadata);
    if (!before_value.ok()) return fail(action_error_from_json_error(std::move(before_value).error()));
    auto after_value = metadata_to_value(metadata);
    if (!after_value.ok()) return fail(action_error_from_json_error(std::move(after_value).error()));
    event.metadata_delta = changed_members(*before_value, *after_value);
    event.metadata.reset();
  }

  // 9. Reuse and XOR of the RGBA changes.
  ReuseTable<std::uint32_t> reuse;
  std::vector<std::size_t> xor_candidates;
  for (std::uint64_t i = 0; i < event.changes.size(); ++i) {
    Change& change = event.changes[i];
    SharedTilePlane& slot = plane_slot(working, change.layer, layer_count);
    const ReplayTile tile = slot->tile(change.tile);
    if (const auto found = reuse.find(tile.digest); found != reuse.end()) {
      change.block = nullptr;
      change.reuse = found->second.first;
      repointed.push_back({&slot, {change.tile, found->second.second}});
      continue;
    }
    reuse.emplace(tile.digest, std::pair{i, tile});
    if (!replace && change.block->size() > 1) xor_candidates.push_back(i);
  }
  // Each attempt reads its own block and base only, so they run on the shared workers.
  run_in_parallel((xor_candidates.size() + kChangesPerPiece - 1) / kChangesPerPiece, [&](std::size_t piece) {
    const std::size_t end = std::min(xor_candidates.size(), (piece + 1) * kChangesPerPiece);
    for (std::size_t k = piece * kChangesPerPiece; k < end; ++k) {
      Change& change = event.changes[xor_candidates[k]];
      try_xor(change.block, change.xored, plane_of(previous, change.layer, layer_count).tile(change.tile));
    }
  });

  // 10. Reuse and XOR of the mask changes.
  ReuseTable<std::uint8_t> mask_reuse;
  const bool same_size =
      previous.metadata.width == working.metadata.width && previous.metadata.height == working.metadata.height;
  for (std::uint64_t j = 0; j < event.mask_changes.size(); ++j) {
    MaskChange& change = event.mask_changes[j];
    SharedMaskTilePlane& slot = working.masks.at(change.mask_id);
    const MaskTile tile = slot->tile(change.tile);
    if (const auto found = mask_reuse.find(tile.digest); found != mask_reuse.end()) {
      change.block = nullptr;
      change.reuse = found->second.first;
      repointed_masks.push_back({&slot, {change.tile, found->second.second}});
      continue;
    }
    mask_reuse.emplace(tile.digest, std::pair{j, tile});
    if (change.block->size() <= 1 || !same_size) continue;
    const auto base_plane = previous.masks.find(change.mask_id);
    if (base_plane == previous.masks.end() || change.tile >= base_plane->second->size()) continue;
    const MaskTile base = base_plane->second->tile(change.tile);
    if (base.size() == 1 || base.size() == change.block->size()) try_xor(change.block, change.xored, base);
  }

  // 11. Serialise and compress.
  auto payload = encode_replay_entry(event, joined_hash);
  if (!payload.ok()) return fail(std::move(payload).error());
  event.after = joined_hash();
  working.hash = event.after;
  for (auto& [slot, tile] : repointed) edit_plane(*slot).set(tile.first, std::move(tile.second));
  for (auto& [slot, tile] : repointed_masks) edit_plane(*slot).set(tile.first, std::move(tile.second));

  // 12. Journal limits.
  const std::uint64_t length = payload->size();
  if (length > kMaxPayloadBytes || committed_offset + length > kMaxJournalBytes || event.sequence > kMaxSequence)
    return fail(limit_error());

  // 13. Chain value.
  PreparedEntry prepared;
  prepared.chain = journal_chain_hash(head_hash, *payload);
  prepared.state = std::make_shared<const ReplayState>(std::move(working));
  prepared.event = std::move(event);
  prepared.payload = std::move(payload).value();
  prepared.composite_changed = composite_changed;
  return prepared;
}

}  // namespace tavelu::engine::replay
