/*
 * Replays one journal entry: checks it against the state before it and builds the state after it,
 * or returns an error at the first step that fails. Metadata comes first, by a short path for
 * counters or by a merge and full validation; mask rules, the before hash and dimensions follow
 * before a tile is decoded. Tile changes go into a working state in entry order, since a change
 * can refer back to an earlier one. Both public entry points run the same steps and differ in
 * whether the previous state's RGBA planes are shared or taken over.
 */
#include "engine/replay/verification.h"

#include <cmath>
#include <set>
#include <utility>

#include "common/action_error_json.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/forms/composition.h"
#include "engine/graph/validation.h"
#include "engine/groups/group_walks.h"
#include "engine/replay/journal_hashes.h"

namespace tavelu::engine::replay {
namespace {

Status integrity(std::string message) { return fail(replay_integrity_error(std::move(message))); }

Status integrity_of(Result<void, std::string> checked) {
  if (!checked.ok()) return integrity(std::move(checked).error());
  return {};
}

bool shape_valid(const Metadata& m) {
  const std::uint64_t layers = layer_count_of(m);
  // The sides and the layer count are bounded before they are multiplied: && stops at the first
  // failure, so the product is not formed from unchecked sizes. isfinite refuses NaN as well as
  // infinity in the view.
  return m.width >= 1 && m.width <= kMaxSide && m.height >= 1 && m.height <= kMaxSide && layers >= 1 &&
         layers <= kMaxRasterLayers && m.active < layers && m.width * m.height * layers <= kPixelBudget &&
         m.selected_tool.size() <= 200 && std::isfinite(m.view.zoom) && m.view.zoom > 0.0f &&
         std::isfinite(m.view.pan_x) && std::isfinite(m.view.pan_y);
}

template <typename Sample>
bool holds_one_or(const TileOf<Sample>& tile, std::uint64_t pixels) {
  // An unknown tile has size 0 and fails, because a tile in the grid has at least one pixel; this
  // keeps a null data pointer out of xor_tile.
  return tile.size() == 1 || tile.size() == pixels;
}

// The content of an XOR block over its base, one value when all are equal.
template <typename Sample>
TileOf<Sample> xor_tile(const std::vector<Sample>& block, const TileOf<Sample>& base, std::uint64_t pixels) {
  std::vector<Sample> values(pixels);
  // Each side one value or one per pixel, chosen once per tile rather than per pixel.
  const std::vector<Sample>& under = *base.data;
  // A step of 0 keeps reading the one value for every pixel. A one-value block 0xFF over a
  // one-value base 0x0F gives 0xF0 for each pixel, which cut_uniform then reduces to a single
  // value before it is hashed.
  const std::size_t block_step = block.size() == 1 ? 0 : 1;
  const std::size_t base_step = under.size() == 1 ? 0 : 1;
  if (block_step == 1 && base_step == 1) {
    for (std::uint64_t k = 0; k < pixels; ++k) values[k] = static_cast<Sample>(block[k] ^ under[k]);
  } else {
    for (std::uint64_t k = 0; k < pixels; ++k)
      values[k] = static_cast<Sample>(block[k * block_step] ^ under[k * base_step]);
  }
  cut_uniform(values);
  return make_tile(std::move(values));
}

// Step 9: one RGBA change at position i into the working state. An XOR
// base is read from the working planes: a tile is changed once in an entry,
// so until then it holds what the previous state held.
Result<ReplayTile> decode_rgba_tile(const Change& change, std::uint64_t i, bool has_previous, bool replace,
                                    const ReplayState& working, const std::vector<ReplayTile>& decoded,
                                    std::uint64_t pixels, const std::optional<Digest>& known_digest) {
  const bool has_block = change.block != nullptr;
  // A change is either a block, literal or XOR, or a reuse index without the XOR flag; both or
  // neither is refused. An empty block fails too, as its size is neither 1 nor the pixel count.
  if ((has_block && change.reuse) || (has_block && change.block->size() != 1 && change.block->size() != pixels) ||
      (!has_block && (!change.reuse || change.xored)))
    return fail(replay_integrity_error("Invalid replay tile encoding"));
  if (!has_block) {
    // decoded holds the i tiles before this one, so the test also bounds the index: change 4 can
    // reuse 0 to 3.
    if (*change.reuse >= i) return fail(replay_integrity_error("Invalid or forward tile reference"));
    const ReplayTile& reused = decoded[*change.reuse];
    if (!holds_one_or(reused, pixels)) return fail(replay_integrity_error("Replay tile reference size mismatch"));
    return reused;
  }
  // A literal block is shared as recorded, even when its values are all equal, and its digest
  // covers that form. A digest passed in is taken without hashing again, so it has to belong to
  // this very block.
  if (!change.xored)
    return ReplayTile{change.block, known_digest ? *known_digest : tile_digest(std::span<const std::uint32_t>(*change.block))};
  const std::uint64_t layer_planes = has_previous ? working.layers.size() : 0;
  // A replacement starts from unknown tiles, so there is nothing to XOR with. With 3 layers,
  // indexes 0 to 2 name layers, 3 names the composite, and 4 is refused.
  if (replace || !has_previous || change.layer > layer_planes)
    return fail(replay_integrity_error("Missing XOR base tile"));
  const TilePlane& plane = change.layer == layer_planes ? *working.composite : *working.layers[change.layer];
  if (change.tile >= plane.size() || !holds_one_or(plane.tile(change.tile), pixels))
    return fail(replay_integrity_error("Missing XOR base tile"));
  return xor_tile(*change.block, plane.tile(change.tile), pixels);
}

}  // namespace

ActionError replay_integrity_error(std::string message) { return make_action_error("replay_integrity", std::move(message)); }

ActionError after_hash_mismatch_error() { return replay_integrity_error("Replay state after-hash mismatch"); }

ActionError missing_replay_genesis_error() { return new_action_error("replay_integrity", "Missing replay genesis"); }

Status validate_replay_metadata(const Metadata& metadata, const ReplayChecks& checks) {
  if (!shape_valid(metadata)) return integrity("Invalid replay document metadata");
  const Composition& composition = metadata.composition;
  const std::uint64_t layers = layer_count_of(metadata);
  if (auto graph = validate_compositing_graph(composition.graph, layers, {}); !graph.ok())
    return integrity(std::move(graph).error());
  TAVELU_TRY(integrity_of(validate_composition_metadata(composition)));
  TAVELU_TRY(integrity_of(validate_layer_selection(composition, metadata.active)));
  TAVELU_TRY(integrity_of(
      validate_selection_size(composition.selection.current, composition.selection.previous, metadata.width,
                              metadata.height)));
  if (masks_in_use(metadata)) {
    MaskOwnerIds owners;
    owners.layers = layer_ids_of(composition.layer_metadata);
    if (composition.groups) owners.groups = collect_group_ids(composition.groups->groups);
    owners.adjustments = collect_adjustment_ids(composition.groups);
    TAVELU_TRY(integrity_of(check_mask_state_budget(composition.raster_masks, metadata.width, metadata.height, owners)));
  }
  // A null hook skips its check; the status of a hook is used as it is, not wrapped by integrity.
  if (checks.workflow != nullptr) TAVELU_TRY(checks.workflow(composition.workflow));
  if (checks.brush != nullptr) TAVELU_TRY(checks.brush(metadata.parameters));
  return {};
}

namespace {

// A delta that sets only the revision, "dirty" or "drawing", each of its
// own type, applied straight to a copy of the previous metadata: the same
// record the merge through the value form reads, and one the document
// checks already passed, since nothing they look at changed.
std::optional<Metadata> counters_only_metadata(const Event& entry, const ReplayState* previous) {
  if (entry.metadata || previous == nullptr || !entry.metadata_delta || !entry.metadata_delta->is_object())
    return std::nullopt;
  // The whole delta is checked before anything is copied. A delta with revision 5 and dirty true
  // passes, while one further key such as "view", or a negative revision, sends the whole delta to
  // the general path. An empty object passes and yields the previous metadata unchanged.
  for (const auto& [key, value] : entry.metadata_delta->items()) {
    const bool fits = key == "revision" ? value.is_number_unsigned()
                                        : (key == "dirty" || key == "drawing") && value.is_boolean();
    if (!fits) return std::nullopt;
  }
  Metadata metadata = clone_metadata(previous->metadata);
  for (const auto& [key, value] : entry.metadata_delta->items()) {
    if (key == "revision") {
      metadata.revision = value.get<std::uint64_t>();
    } else {
      (key == "dirty" ? metadata.dirty : metadata.drawing) = value.get<bool>();
    }
  }
  return metadata;
}

}  // namespace

// Full metadata is copied as it stands; a delta is laid over the value form of the previous
// metadata and read back. The result has not yet passed validate_replay_metadata, which
// verify_entry calls next.
Result<Metadata> replay_entry_metadata(const Event& entry, const ReplayState* previous) {
  if (entry.metadata) {
    if (entry.metadata_delta) return fail(replay_integrity_error("Ambiguous replay metadata"));
    return clone_metadata(*entry.metadata);
  }
  if (previous == nullptr) return fail(replay_integrity_error("Missing metadata base"));
  auto base = metadata_to_value(previous->metadata);
  if (!base.ok()) return fail(action_error_from_json_error(std::move(base).error()));
  if (!entry.metadata_delta || !entry.metadata_delta->is_object())
    return fail(replay_integrity_error("Missing metadata delta"));
  json::Value merged = std::move(base).value();
  // Each delta member replaces the whole top-level member of that name; nested objects are not
  // merged, so a "view" in the delta takes the place of the entire earlier view.
  for (const auto& [key, value] : entry.metadata_delta->items()) merged[key] = value;
  auto read = read_value<Metadata>(merged);
  if (!read.ok()) return fail(replay_integrity_error(std::move(read).error().description));
  return std::move(read).value();
}

// Follows decode_rgba_tile with two differences: the XOR base comes from the previous state's
// masks, and a literal block is copied and cut when uniform before it is hashed. change.tile has
// to lie in the grid already, as tile_rect is called before any check here.
Result<MaskTile> decode_a8_replay_tile(const MaskChange& change, std::uint64_t position,
                                       const std::map<std::uint64_t, SharedMaskTilePlane>* previous_masks,
                                       const std::vector<MaskTile>& decoded, std::uint64_t width,
                                       std::uint64_t height) {
  const std::uint64_t pixels = tile_rect(width, height, change.tile).pixels();
  const bool has_block = change.block != nullptr;
  if ((has_block && change.reuse) || (has_block && change.block->size() != 1 && change.block->size() != pixels) ||
      (!has_block && (!change.reuse || change.xored)))
    return fail(replay_integrity_error("Invalid A8 replay tile encoding"));
  if (!has_block) {
    if (*change.reuse >= position) return fail(replay_integrity_error("Invalid or forward A8 tile reference"));
    const MaskTile& reused = decoded[*change.reuse];
    if (!holds_one_or(reused, pixels)) return fail(replay_integrity_error("A8 tile reference size mismatch"));
    return reused;
  }
  if (!change.xored) {
    std::vector<std::uint8_t> values = *change.block;
    cut_uniform(values);
    return make_tile(std::move(values));
  }
  const auto plane = previous_masks != nullptr ? previous_masks->find(change.mask_id) : std::map<std::uint64_t, SharedMaskTilePlane>::const_iterator{};
  if (previous_masks == nullptr || plane == previous_masks->end() || change.tile >= plane->second->size() ||
      !holds_one_or(plane->second->tile(change.tile), pixels))
    return fail(replay_integrity_error("Missing A8 XOR base tile"));
  return xor_tile(*change.block, plane->second->tile(change.tile), pixels);
}

// One slot per change, left empty for reuse and XOR changes, whose content depends on other tiles.
// It reads nothing but the entry, so it can run before the previous state is known; verify_entry
// matches slots to changes by position.
LiteralBlockDigests literal_block_digests(const Event& entry) {
  LiteralBlockDigests digests(entry.changes.size());
  for (std::size_t i = 0; i < entry.changes.size(); ++i) {
    const Change& change = entry.changes[i];
    if (change.block != nullptr && !change.xored)
      digests[i] = tile_digest(std::span<const std::uint32_t>(*change.block));
  }
  return digests;
}

namespace {

// Verifying over `previous`; with `spent` (the same state), its RGBA planes
// are handed to the working state instead of shared with it.
Result<ReplayState> verify_entry(const Event& entry, const ReplayState* previous, ReplayState* spent,
                                 const ReplayChecks& checks, const LiteralBlockDigests* digests,
                                 AfterHashCheck after_hash) {
  // 1, 2. Metadata and the document checks.
  std::optional<Metadata> counters = counters_only_metadata(entry, previous);
  if (!counters) {
    auto read = replay_entry_metadata(entry, previous);
    if (!read.ok()) return fail(std::move(read).error());
    counters = std::move(read).value();
    TAVELU_TRY(validate_replay_metadata(*counters, checks));
  }
  Metadata metadata = std::move(*counters);
  const std::uint64_t width = metadata.width;
  const std::uint64_t height = metadata.height;
  const std::uint64_t layers = layer_count_of(metadata);
  const std::uint64_t n = tile_count(width, height);

  // 3. The mask extension.
  const bool masks = masks_in_use(metadata) || (previous != nullptr && masks_in_use(previous->metadata));
  // An entry that drops the last mask still needs the extension, because the previous state had
  // masks in use. When neither state uses masks, a version or a mask change is refused.
  if (masks ? entry.mask_version != 1u : (entry.mask_version.has_value() || !entry.mask_changes.empty()))
    return fail(replay_integrity_error("Missing, unsupported or redundant A8 replay extension"));

  // 4. The mask allocator.
  if (previous != nullptr &&
      previous->metadata.composition.raster_masks.next_id > metadata.composition.raster_masks.next_id)
    return fail(replay_integrity_error("Mask allocator moved backwards"));

  // 5. Before hash.
  const Digest expected_before =
      previous != nullptr ? known_state_hash(*previous) : kNoStateValue;
  if (entry.before != expected_before) return fail(replay_integrity_error("Replay state before-hash mismatch"));

  // 6. Mask tile budget.
  if (entry.mask_changes.size() > metadata.composition.raster_masks.items.size() * n)
    return fail(replay_integrity_error("Too many A8 tile changes for this frame"));

  // 7. Working state.
  ReplayState working;
  // With every tile unknown, a replacement has to bring a change for each tile of each layer and
  // of the composite, or step 11 fails.
  if (entry.replace) {
    working.metadata = std::move(metadata);
    auto unknown = std::make_shared<const TilePlane>(TilePlane::filled(n, unknown_tile<std::uint32_t>()));
    working.layers = repeat_tile_plane(unknown, layers);
    working.composite = unknown;
  } else {
    if (previous == nullptr) return fail(missing_replay_genesis_error());
    if (previous->layers.size() != layers || previous->metadata.width != width || previous->metadata.height != height)
      return fail(replay_integrity_error("Replay dimensions changed without a replacement snapshot"));
    // The metadata is the entry's own; the planes are shared, or taken over.
    working.metadata = std::move(metadata);
    // Taking the planes over lets edit_plane write in place where no other state holds them. From
    // here on the previous state has no RGBA planes, even if a later step fails; its metadata and
    // masks stay, and steps 8 and 10 read them.
    if (spent != nullptr) {
      working.layers = std::move(spent->layers);
      working.composite = std::move(spent->composite);
      spent->layers.clear();
      spent->composite = nullptr;
    } else {
      working.layers = previous->layers;
      working.composite = previous->composite;
    }
  }

  // 8. Mask planes.
  rebuild_mask_planes(previous, working);

  // 9. RGBA tile changes.
  std::vector<ReplayTile> decoded;
  decoded.reserve(entry.changes.size());
  std::set<std::pair<std::uint64_t, std::uint64_t>> named;
  for (std::uint64_t i = 0; i < entry.changes.size(); ++i) {
    const Change& change = entry.changes[i];
    // A layer index equal to the layer count names the composite. The emplace refuses a repeated
    // pair, which XOR relies on to find the old tile still in the working plane.
    if (change.layer > layers || change.tile >= n || !named.emplace(change.layer, change.tile).second)
      return fail(replay_integrity_error("Invalid, missing or duplicate replay tile"));
    static const std::optional<Digest> unknown;
    const std::optional<Digest>& known = digests != nullptr && i < digests->size() ? (*digests)[i] : unknown;
    auto tile = decode_rgba_tile(change, i, previous != nullptr, entry.replace, working, decoded,
                                 tile_rect(width, height, change.tile).pixels(), known);
    if (!tile.ok()) return fail(std::move(tile).error());
    SharedTilePlane& plane = change.layer == layers ? working.composite : working.layers[change.layer];
    // The first edit of a shared plane copies its references and digests; later edits find the
    // handle as sole owner and write in place.
    edit_plane(plane).set(change.tile, *tile);
    decoded.push_back(std::move(tile).value());
  }

  // 10. A8 tile changes.
  const bool same_size =
      previous != nullptr && previous->metadata.width == width && previous->metadata.height == height;
  std::vector<MaskTile> decoded_masks;
  decoded_masks.reserve(entry.mask_changes.size());
  std::set<std::pair<std::uint64_t, std::uint64_t>> named_masks;
  for (std::uint64_t j = 0; j < entry.mask_changes.size(); ++j) {
    const MaskChange& change = entry.mask_changes[j];
    const auto plane = working.masks.find(change.mask_id);
    if (change.tile >= n || plane == working.masks.end() || !named_masks.emplace(change.mask_id, change.tile).second)
      return fail(replay_integrity_error("Invalid or duplicate A8 replay tile"));
    // After a resize the old masks lie on another grid, so no XOR base is offered and the change
    // has to be a literal block or a reuse.
    auto tile = decode_a8_replay_tile(change, j, same_size ? &previous->masks : nullptr, decoded_masks, width, height);
    if (!tile.ok()) return fail(std::move(tile).error());
    edit_plane(plane->second).set(change.tile, *tile);
    decoded_masks.push_back(std::move(tile).value());
  }

  // 11. Completeness and the after hash.
  const auto unknown_cell = [](const SharedTilePlane& plane) {
    return std::any_of(plane->data.begin(), plane->data.end(), [](const auto& data) { return data == nullptr; });
  };
  if (unknown_cell(working.composite) || std::any_of(working.layers.begin(), working.layers.end(), unknown_cell) ||
      !mask_planes_complete(working.masks, working.metadata))
    return fail(after_hash_mismatch_error());
  // With another AfterHashCheck value the state hash is not computed here, and the state carries
  // entry.after as recorded.
  if (after_hash == AfterHashCheck::here && replay_state_hash(working) != entry.after)
    return fail(after_hash_mismatch_error());
  working.hash = entry.after;
  return working;
}

}  // namespace

Result<ReplayState> verify_replay_entry(const Event& entry, const ReplayState* previous, const ReplayChecks& checks,
                                        const LiteralBlockDigests* digests, AfterHashCheck after_hash) {
  return verify_entry(entry, previous, nullptr, checks, digests, after_hash);
}

// Passes the same state twice, to read from and to take from. Unless the entry is a replacement,
// previous is stripped of its RGBA planes once step 7 is done, also when a later step fails, so it
// cannot serve as a base again.
Result<ReplayState> verify_replay_entry_over(const Event& entry, ReplayState& previous, const ReplayChecks& checks,
                                             const LiteralBlockDigests* digests, AfterHashCheck after_hash) {
  return verify_entry(entry, &previous, &previous, checks, digests, after_hash);
}

}  // namespace tavelu::engine::replay
