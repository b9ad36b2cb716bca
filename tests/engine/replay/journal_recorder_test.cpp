// The recorder's worked examples: a blank genesis, an entry that changes
// nothing, the plain-stack composite, the XOR rule at its edge, reuse within
// an entry, mask completeness, metadata deltas and the journal's limits.

#include "engine/replay/journal_recorder.h"

#include <gtest/gtest.h>

#include "engine/replay/journal_hashes.h"
#include "replay/replay_fixtures.h"

namespace tavelu::engine::replay {
namespace {

using namespace testing;

// Records one entry on top of a given state, with the chain always starting at its initial value.
// A failure is reported without ending the test, and an empty entry with a null state comes back,
// so callers that follow entry.state rely on the recording having succeeded.
PreparedEntry record(EntryRequest request, const ReplayState& previous, std::uint64_t offset = 8) {
  auto prepared = record_replay_entry(std::move(request), previous, kChainInitialValue, offset);
  EXPECT_TRUE(prepared.ok()) << prepared.error().message;
  return prepared.ok() ? std::move(prepared).value() : PreparedEntry{};
}

// The state this entry hands back serves as the previous state for the carrying tests below.
PreparedEntry genesis_of(const Metadata& metadata, const std::vector<std::vector<std::uint32_t>>& layers) {
  return record(replacing_request(metadata, layers), empty_state(metadata));
}

// One expected change. A nullopt block means the change must carry no pixels; reuse is the
// position, within the same list, of the change whose tile is shared.
struct Expected {
  // A value equal to the number of layers stands for the composite, so with one layer the
  // composite's changes are listed as layer 1.
  std::uint64_t layer;
  std::uint64_t tile;
  std::optional<std::vector<std::uint32_t>> block;
  std::optional<std::uint64_t> reuse;
  bool xored = false;
};

// The size check comes first and leaves this helper on a mismatch, which keeps both lists in range
// below. It does not end the calling test.
void expect_changes(const std::vector<Change>& changes, const std::vector<Expected>& expected) {
  ASSERT_EQ(changes.size(), expected.size());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].layer, expected[i].layer) << i;
    EXPECT_EQ(changes[i].tile, expected[i].tile) << i;
    EXPECT_EQ(changes[i].block != nullptr, expected[i].block.has_value()) << i;
    // Presence was compared just above; the contents are compared when both sides have a block, so
    // a missing one is reported and never dereferenced.
    if (changes[i].block != nullptr && expected[i].block) {
      EXPECT_EQ(*changes[i].block, *expected[i].block) << i;
    }
    EXPECT_EQ(changes[i].reuse, expected[i].reuse) << i;
    EXPECT_EQ(changes[i].xored, expected[i].xored) << i;
  }
}

// 128 x 128 makes four tiles of 64 x 64. The request offers four layer tiles, and the recorder
// adds four for the composite. All eight hold zeros, so the first is written, cut from 4,096
// values to one, and the other seven point back to position 0.
TEST(JournalRecorder, GenesisOfABlankCanvas) {
  const Metadata metadata = blank_metadata(128, 128);
  EntryRequest request;
  request.event.source = GenesisSource{"0.21.0", json::Value::object()};
  request.event.metadata = clone_metadata(metadata);
  request.event.replace = true;
  // Four separate full-size buffers: the reuse expected below has to come from equal contents, not
  // from a shared pointer.
  for (std::uint64_t t = 0; t < 4; ++t)
    request.event.changes.push_back(Change{0, t, pixels(std::vector<std::uint32_t>(4096, 0)), std::nullopt, false});
  request.damaged_tiles = {0, 1, 2, 3};
  request.layer_count = 1;
  const PreparedEntry entry = record(std::move(request), empty_state(metadata));

  expect_changes(entry.event.changes, {{0, 0, std::vector<std::uint32_t>{0}, std::nullopt},
                                       {0, 1, std::nullopt, 0},
                                       {0, 2, std::nullopt, 0},
                                       {0, 3, std::nullopt, 0},
                                       {1, 0, std::nullopt, 0},
                                       {1, 1, std::nullopt, 0},
                                       {1, 2, std::nullopt, 0},
                                       {1, 3, std::nullopt, 0}});
  // Nothing precedes a genesis, so "before" holds the no-state value, and the metadata is stored
  // whole instead of as a delta.
  EXPECT_EQ(entry.event.before, kNoStateValue);
  EXPECT_TRUE(entry.event.metadata.has_value());
  EXPECT_FALSE(entry.event.metadata_delta.has_value());
  EXPECT_TRUE(entry.composite_changed);
  EXPECT_EQ(entry.event.after, replay_state_hash(*entry.state));
  // The chain value covers the finished payload, so it can be computed only once the payload's
  // text, "after" hash included, is settled.
  EXPECT_EQ(entry.chain, journal_chain_hash(kChainInitialValue, entry.payload));
}

// 100 x 70 cuts into tiles of 4,096, 2,304, 384 and 216 pixels, 7,000 together, so the partial
// tiles at the right and bottom edges are compared too.
TEST(JournalRecorder, AnEntryThatChangesNothing) {
  const Metadata metadata = blank_metadata(100, 70);
  const PreparedEntry genesis = genesis_of(metadata, {std::vector<std::uint32_t>(7000, 0xFF102030u)});
  std::vector<Change> offered;
  for (std::uint64_t t = 0; t < 4; ++t)
    offered.push_back(Change{0, t, pixels(tile_of(std::vector<std::uint32_t>(7000, 0xFF102030u), 100, 70, t)),
                             std::nullopt, false});
  // All four tiles are offered and marked as damaged, yet they match the recorded ones: the
  // changes are dropped and the composite adds none.
  const PreparedEntry entry = record(carrying_request(metadata, 1, offered, {0, 1, 2, 3}), *genesis.state);
  EXPECT_TRUE(entry.event.changes.empty());
  EXPECT_TRUE(entry.event.mask_changes.empty());
  // An entry that carries on has a delta even when no metadata differs: it is an empty object, not
  // an absent one. Genesis is the opposite, with whole metadata and no delta.
  EXPECT_EQ(entry.event.metadata_delta, json::Value::object());
  EXPECT_FALSE(entry.event.metadata.has_value());
  // The state hash covers the metadata text and the tile digests, so with neither changed both
  // ends of the entry are equal.
  EXPECT_EQ(entry.event.before, entry.event.after);
  EXPECT_FALSE(entry.composite_changed);
  EXPECT_EQ(entry_text(entry.payload).find("mask_changes"), std::string::npos);
}

Metadata two_layer_metadata(std::uint8_t bottom_opacity, std::uint8_t top_opacity) {
  Metadata metadata = blank_metadata(1, 1);
  metadata.composition.layers = {LayerComposition{1, bottom_opacity, 0}, LayerComposition{1, top_opacity, 0}};
  return metadata;
}

std::uint32_t composite_of(const Metadata& metadata, const std::vector<std::vector<std::uint32_t>>& layers) {
  const PreparedEntry entry = genesis_of(metadata, layers);
  return entry.state->composite->tile(0).at(0);
}

// Packs alpha in the top byte, then red, green and blue: rgba(1, 2, 3, 255) is 0xFF010203.
// Arguments must stay within 0 to 255, as a larger one would spill into its neighbour's bits.
constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Colours are not premultiplied. Half-covering blue (128 of 255) over opaque red leaves red 255 *
// 127 / 255 = 127 and blue 128. With the bottom at opacity 128 the result's alpha is 128 + 128 *
// 127 / 255, about 191.75, so 192; red is then 255 * 63.75 / 191.75, about 85, and blue about 170.
TEST(JournalRecorder, PlainStackComposite) {
  const std::vector<std::uint32_t> red = {rgba(255, 0, 0, 255)};
  const std::vector<std::uint32_t> blue = {rgba(0, 0, 255, 128)};
  struct Case {
    const char* name;
    Metadata metadata;
    std::uint32_t expected;
  };
  Metadata hidden_top = two_layer_metadata(255, 255);
  // Hiding a layer must give the same result as opacity 0: the bottom's red comes through
  // untouched.
  hidden_top.composition.layers[1].visible = 0;
  const std::vector<Case> cases = {
      {"both at full opacity", two_layer_metadata(255, 255), rgba(127, 0, 128, 255)},
      {"the bottom at 128", two_layer_metadata(128, 255), rgba(85, 0, 170, 192)},
      {"the top hidden", hidden_top, rgba(255, 0, 0, 255)},
      {"the top at opacity 0", two_layer_metadata(255, 0), rgba(255, 0, 0, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(composite_of(c.metadata, {red, blue}), c.expected) << c.name;

  // One opaque layer whose pixel has no coverage but colour bytes: the
  // composite holds 0 there, not the layer's tile.
  const Metadata single = blank_metadata(2, 1);
  // The first pixel has alpha 0 but colour ABCDEF. Compositing clears it to 0, so the composite's
  // tile differs from the layer's and cannot share its pixels.
  const PreparedEntry entry = genesis_of(single, {{0x00ABCDEFu, rgba(1, 2, 3, 255)}});
  EXPECT_EQ(*entry.state->composite->tile(0).data, (std::vector<std::uint32_t>{0u, rgba(1, 2, 3, 255)}));
  // Without such a pixel the composite is the layer's tile itself.
  const PreparedEntry plain = genesis_of(single, {{rgba(9, 9, 9, 255), rgba(1, 2, 3, 255)}});
  // This compares the pointers, not the pixels: the composite must share the layer's buffer, not
  // hold an equal copy.
  EXPECT_EQ(plain.state->composite->tile(0).data, plain.state->layers[0]->tile(0).data);
  // Because the tile is shared, the composite's change (layer 1 here) carries no block and reuses
  // position 0.
  expect_changes(plain.event.changes, {{0, 0, std::vector<std::uint32_t>{rgba(9, 9, 9, 255), rgba(1, 2, 3, 255)}, {}},
                                       {1, 0, std::nullopt, 0}});

  // Layers above whose tile lays down nothing (one value without coverage)
  // leave the bottom layer's tile as it would be composited alone.
  const std::vector<std::uint32_t> bottom = {rgba(9, 9, 9, 255), rgba(1, 2, 3, 128)};
  Metadata stacked = blank_metadata(2, 1);
  stacked.composition.layers = {LayerComposition{1, 255, 0}, LayerComposition{1, 255, 0}, LayerComposition{1, 255, 0}};
  Metadata faded = clone_metadata(stacked);
  // A faded bottom cannot be shared as it stands. Its alphas scale by 128 / 255: 255 becomes 128
  // and 128 becomes 64, while the colour bytes stay the same.
  faded.composition.layers[0].opacity = 128;
  struct Above {
    const char* name;
    const Metadata* metadata;
    std::uint32_t above;
    std::vector<std::uint32_t> expected;
  };
  const std::vector<Above> above = {
      {"transparent above", &stacked, 0u, bottom},
      {"colour without coverage above", &stacked, 0x00FF0000u, bottom},
      {"transparent above a faded bottom", &faded, 0u, {rgba(9, 9, 9, 128), rgba(1, 2, 3, 64)}},
  };
  for (const Above& c : above) {
    // Both upper layers get this tile, uniform across the two pixels of the canvas.
    const std::vector<std::uint32_t> top(2, c.above);
    const PreparedEntry laid = genesis_of(*c.metadata, {bottom, top, top});
    EXPECT_EQ(*laid.state->composite->tile(0).data, c.expected) << c.name;
  }
}

// A 4,096-pixel tile over a uniform previous tile: 100 of its pixels are 0,
// `same` more equal the previous value, the rest differ from both.
std::vector<std::uint32_t> xor_candidate(std::uint32_t previous, std::size_t same) {
  std::vector<std::uint32_t> block(4096);
  // The remaining pixels run up to 0x01000FFF, so they are neither 0 nor the base colour used
  // below. XOR with the previous value therefore turns the first 100 zeros into non-zero pixels
  // and exactly `same` others into zeros.
  for (std::size_t k = 0; k < block.size(); ++k)
    block[k] = k < 100 ? 0u : k < 100 + same ? previous : 0x01000000u + static_cast<std::uint32_t>(k);
  return block;
}

// Each candidate has 100 zero pixels before XOR. Gaining 513 (613 after) is enough to write the
// block XORed; gaining 512 (612 after) is not, and the block is written plain.
TEST(JournalRecorder, XorRuleAtItsEdge) {
  const Metadata metadata = blank_metadata(64, 64);
  // The previous tile is uniform and thus kept as one value, which the XOR must apply to all 4,096
  // pixels.
  constexpr std::uint32_t base = 0xFF0000FFu;
  const PreparedEntry genesis = genesis_of(metadata, {std::vector<std::uint32_t>(4096, base)});
  struct Case {
    const char* name;
    std::vector<std::uint32_t> block;
    bool xored;
    std::size_t written;  // pixels of the written block
  };
  const std::vector<Case> cases = {
      {"613 zero pixels after XOR", xor_candidate(base, 613), true, 4096},
      {"612 zero pixels after XOR", xor_candidate(base, 612), false, 4096},
      {"a uniform block is cut and never XORed", std::vector<std::uint32_t>(4096, 0x12345678u), false, 1},
  };
  for (const Case& c : cases) {
    // Layer 0 changes; the composite (the layer's tile itself) reuses it.
    const PreparedEntry entry =
        record(carrying_request(metadata, 1, {Change{0, 0, pixels(c.block), std::nullopt, false}}, {0}), *genesis.state);
    // The candidates' pixels without coverage are plain 0 with no colour bytes, so compositing
    // alters nothing and the second change is the composite sharing the layer's tile.
    ASSERT_EQ(entry.event.changes.size(), 2u) << c.name;
    const Change& change = entry.event.changes[0];
    EXPECT_EQ(change.xored, c.xored) << c.name;
    ASSERT_NE(change.block, nullptr);
    EXPECT_EQ(change.block->size(), c.written) << c.name;
    if (c.xored) {
      for (std::size_t k = 0; k < 4096; ++k) {
        ASSERT_EQ((*change.block)[k], c.block[k] ^ base) << c.name << " " << k;
      }
    }
    // Reuse refers to the tile a change yields, not to its written bytes, so it holds even when
    // the first change was written XORed.
    EXPECT_EQ(entry.event.changes[1].reuse, 0u) << c.name;
    // The state keeps the plain pixels whether or not the payload holds them XORed, and a uniform
    // tile as its single value.
    EXPECT_EQ(*entry.state->layers[0]->tile(0).data, c.written == 1 ? std::vector<std::uint32_t>{c.block[0]} : c.block);
  }
}

// One raster mask with id 1, owned by a layer; next_id stays above the id in use.
Metadata masked_metadata(std::uint64_t width, std::uint64_t height) {
  Metadata metadata = blank_metadata(width, height);
  MaskMetadata item;
  item.id = 1;
  item.owner = MaskOwner{MaskOwnerKind::kLayer, 1};
  metadata.composition.raster_masks.items = {item};
  metadata.composition.raster_masks.next_id = 2;
  return metadata;
}

// A mask tile must be offered with either exactly its pixel count or one value. Tile 3 has 216
// pixels, so a full 4,096 is refused just as a missing tile is.
TEST(JournalRecorder, MaskPlanesMustBeComplete) {
  const Metadata metadata = masked_metadata(100, 70);
  struct Case {
    const char* name;
    std::size_t tile3;  // bytes offered for tile 3 (36 x 6 = 216 pixels); 0: not offered
    bool complete;
  };
  const std::vector<Case> cases = {
      {"216 values", 216, true}, {"one value", 1, true}, {"4,096 values", 4096, false}, {"left out", 0, false}};
  for (const Case& c : cases) {
    EntryRequest request = replacing_request(metadata, {std::vector<std::uint32_t>(7000, 0)});
    request.event.mask_version = 1;
    for (std::uint64_t t = 0; t < 4; ++t) {
      // Tiles 0 to 2 are offered as one value, a valid form, so tile 3 alone decides the outcome.
      const std::size_t size = t == 3 ? c.tile3 : 1;
      if (size != 0) request.event.mask_changes.push_back(MaskChange{1, t, bytes(std::vector<std::uint8_t>(size, 9)), std::nullopt, false});
    }
    // Called directly, because record() would count the expected refusals as test failures.
    auto prepared = record_replay_entry(std::move(request), empty_state(metadata), kChainInitialValue, 8);
    if (c.complete) {
      EXPECT_TRUE(prepared.ok()) << c.name;
    } else {
      ASSERT_FALSE(prepared.ok()) << c.name;
      EXPECT_EQ(prepared.error(), (ActionError{"replay_integrity", "Incomplete A8 recording snapshot"})) << c.name;
    }
  }
}

TEST(JournalRecorder, MaskChangesDropReuseAndXorOnTheirOwn) {
  const Metadata metadata = masked_metadata(64, 128);
  EntryRequest request = replacing_request(metadata, {std::vector<std::uint32_t>(8192, 0)});
  request.event.mask_version = 1;
  std::vector<std::uint8_t> ramp(4096);
  // Values run from 1 to 251 and then repeat, so the ramp has no zero bytes and is not uniform.
  for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<std::uint8_t>(k % 251 + 1);
  request.event.mask_changes = {MaskChange{1, 0, bytes(ramp), std::nullopt, false},
                                MaskChange{1, 1, bytes({0}), std::nullopt, false}};
  const PreparedEntry genesis = record(std::move(request), empty_state(metadata));
  // The layer's uniform 0 tile comes first in "changes"; the mask's 0 tile
  // does not reuse it, and positions count apart.
  EXPECT_EQ(genesis.event.mask_changes[1].reuse, std::nullopt);
  ASSERT_NE(genesis.event.mask_changes[1].block, nullptr);

  // A tile equal to the recorded one is dropped, even when replacing; a
  // second equal tile reuses the first; a near copy is XORed.
  std::vector<std::uint8_t> near = ramp;
  // ramp[5] is 6, so this copy differs from the ramp in one byte and has one zero of its own.
  near[5] = 0;
  EntryRequest again = replacing_request(metadata, {std::vector<std::uint32_t>(8192, 0)}, 1);
  again.event.mask_version = 1;
  again.event.mask_changes = {MaskChange{1, 0, bytes(ramp), std::nullopt, false},
                              MaskChange{1, 1, bytes(near), std::nullopt, false}};
  // Tile 0 equals the recorded one and is dropped, which leaves tile 1 as the only mask change.
  const PreparedEntry replaced = record(std::move(again), *genesis.state);
  ASSERT_EQ(replaced.event.mask_changes.size(), 1u);
  EXPECT_EQ(replaced.event.mask_changes[0].tile, 1u);
  EXPECT_FALSE(replaced.event.mask_changes[0].xored);  // the previous tile 1 was one value 0: nothing to gain

  std::vector<Change> none;
  EntryRequest carry = carrying_request(metadata, 1, none, {});
  carry.event.mask_version = 1;
  // The two tiles' contents trade places in effect: tile 1 takes the ramp and tile 0 the near
  // copy. Tile 1 is offered first and stays first in the entry.
  carry.event.mask_changes = {MaskChange{1, 1, bytes(ramp), std::nullopt, false},
                              MaskChange{1, 0, bytes(near), std::nullopt, false}};
  const PreparedEntry entry = record(std::move(carry), *genesis.state);
  ASSERT_EQ(entry.event.mask_changes.size(), 2u);
  // Tile 1's previous value is 0, and XOR with 0 gives the ramp back, so no zeros are gained.
  EXPECT_FALSE(entry.event.mask_changes[0].xored);
  // Against the ramp, the near copy has 4,095 zero bytes after XOR in place of 1, far beyond what
  // the rule asks for.
  EXPECT_TRUE(entry.event.mask_changes[1].xored);
  std::vector<std::uint8_t> expected_xor(4096, 0);
  // The one differing byte: 0 XOR 6 leaves 6, and equal bytes cancel to 0.
  expected_xor[5] = ramp[5];
  EXPECT_EQ(*entry.event.mask_changes[1].block, expected_xor);
}

TEST(JournalRecorder, MetadataDeltasHoldWholeTopLevelMembers) {
  const Metadata metadata = blank_metadata(64, 64);
  const PreparedEntry genesis = genesis_of(metadata, {std::vector<std::uint32_t>(4096, 0)});
  Metadata moved = clone_metadata(metadata);
  moved.view.zoom = 2.0f;
  const PreparedEntry view_only = record(carrying_request(moved, 1, {}, {}), *genesis.state);
  auto view = metadata_to_value(moved);
  // Changing the zoom alone brings in the whole "view" object. Comparing with a one-member object
  // also shows that unchanged top-level members are left out.
  EXPECT_EQ(*view_only.event.metadata_delta, (json::Value{{"view", (*view)["view"]}}));

  Metadata relabelled = clone_metadata(metadata);
  // A change nested deep within a layer's metadata still yields the complete "composition" member.
  relabelled.composition.layer_metadata[0].name = "Ink";
  const PreparedEntry composition = record(carrying_request(relabelled, 1, {}, {}), *genesis.state);
  auto whole = metadata_to_value(relabelled);
  EXPECT_EQ(*composition.event.metadata_delta, (json::Value{{"composition", (*whole)["composition"]}}));
}

// Spells a digest the way the payload's text does: decimal bytes, commas, no spaces. Bytes 1 and 2
// would give [1,2]; the size test skips the comma before the first byte.
std::string digest_text(const Digest& digest) {
  std::string text = "[";
  for (const std::uint8_t byte : digest) text.append(text.size() > 1 ? "," : "").append(std::to_string(byte));
  return text + "]";
}

std::vector<std::uint32_t> noise_tile(std::uint32_t seed) {
  std::vector<std::uint32_t> values(4096);
  // Unsigned arithmetic wraps, so a seed gives the same tile on each run. The shift leaves 24 bits
  // for colour and alpha is fixed at 255: the tile is opaque and hides whatever lies below it.
  for (std::uint32_t& value : values) value = 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8);
  return values;
}

// The state hash is taken beside the rest of the entry's work: the payload
// must carry the hash of the state handed back, and a reused tile must still
// end up sharing its first copy's pixels.
TEST(JournalRecorder, PayloadCarriesTheHashOfTheStateItHandsBack) {
  const Metadata one_layer = blank_metadata(128, 128);
  Metadata three_layers = blank_metadata(128, 64);
  three_layers.composition.layers = {LayerComposition{1, 255, 0}, LayerComposition{1, 255, 0},
                                     LayerComposition{1, 255, 0}};
  // Three layers of two blank tiles each, recorded first so that the carrying case has a real
  // previous state.
  const PreparedEntry stack = genesis_of(three_layers, std::vector<std::vector<std::uint32_t>>(3, std::vector<std::uint32_t>(8192, 0)));
  const Metadata masked = masked_metadata(64, 128);
  std::vector<std::uint8_t> ramp(4096);
  for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<std::uint8_t>(k % 251 + 1);

  struct Case {
    const char* name;
    EntryRequest request;
    // Null stands for an empty state, which the loop builds from the request's own metadata.
    const ReplayState* previous;
  };
  std::vector<Case> cases;
  // The value 7 is colour without coverage, so the composite's tiles become 0 and differ from the
  // layer's. Reuse then takes place within each plane instead of between them.
  cases.push_back({"genesis of equal tiles", replacing_request(one_layer, {std::vector<std::uint32_t>(16384, 7)}),
                   nullptr});
  {
    // The top layer's new tile is the composite's too, so the composite reuses it.
    std::vector<Change> changes = {Change{2, 1, pixels(noise_tile(5)), std::nullopt, false},
                                   Change{0, 0, pixels(noise_tile(9)), std::nullopt, false}};
    cases.push_back({"three layers carrying on", carrying_request(three_layers, 1, std::move(changes), {0, 1}),
                     stack.state.get()});
  }
  {
    EntryRequest request = replacing_request(masked, {std::vector<std::uint32_t>(8192, 0)});
    request.event.mask_version = 1;
    request.event.mask_changes = {MaskChange{1, 0, bytes(ramp), std::nullopt, false},
                                  MaskChange{1, 1, bytes(ramp), std::nullopt, false}};
    cases.push_back({"equal mask tiles", std::move(request), nullptr});
  }
  for (Case& c : cases) {
    // Copied before the request is moved into record(), since the empty state needs this metadata.
    const Metadata metadata = clone_metadata(*c.request.event.metadata);
    const ReplayState empty = empty_state(metadata);
    const PreparedEntry entry = record(std::move(c.request), c.previous != nullptr ? *c.previous : empty);
    // record() hands back a null state on failure, and the lines below dereference it.
    ASSERT_NE(entry.state, nullptr) << c.name;
    // Three places must agree with this hash: the event, the value kept in the state, and the
    // digits in the payload's text.
    const Digest plain = replay_state_hash(*entry.state);
    EXPECT_EQ(entry.event.after, plain) << c.name;
    EXPECT_EQ(entry.state->hash, std::optional<Digest>(plain)) << c.name;
    EXPECT_NE(entry_text(entry.payload).find(R"("after":)" + digest_text(plain) + ","), std::string::npos) << c.name;

    const auto& changes = entry.event.changes;
    // Finds the buffer a change ended up with in the new state. It returns an address, so equality
    // below proves shared pixels, not merely equal ones.
    const auto tile_data = [&](const Change& change) {
      const TilePlane& plane =
          change.layer == entry.state->layers.size() ? *entry.state->composite : *entry.state->layers[change.layer];
      return plane.data[change.tile].get();
    };
    // Counted so that a case in which nothing was reused fails instead of passing with no
    // comparison made.
    std::size_t reused = 0;
    for (const Change& change : changes) {
      if (!change.reuse) continue;
      ++reused;
      EXPECT_EQ(tile_data(change), tile_data(changes[*change.reuse])) << c.name;
    }
    for (const MaskChange& change : entry.event.mask_changes) {
      if (!change.reuse) continue;
      ++reused;
      const MaskTilePlane& plane = *entry.state->masks.at(change.mask_id);
      // Positions in mask changes index their own list, and the first copy may belong to another
      // mask, hence the lookup by its own id.
      const MaskChange& first = entry.event.mask_changes[*change.reuse];
      EXPECT_EQ(plane.data[change.tile].get(), entry.state->masks.at(first.mask_id)->data[first.tile].get()) << c.name;
    }
    EXPECT_GT(reused, 0u) << c.name;
  }
}

TEST(JournalRecorder, JournalLimitsAtTheirEdges) {
  const Metadata metadata = blank_metadata(64, 64);
  const PreparedEntry genesis = genesis_of(metadata, {std::vector<std::uint32_t>(4096, 0)});
  // Returns the raw result so that refusals can be examined. Each attempt starts from the same
  // genesis state and chain, so none affects the next.
  const auto attempt = [&](std::uint64_t sequence, std::uint64_t offset) {
    return record_replay_entry(carrying_request(metadata, sequence, {}, {}), *genesis.state, genesis.chain, offset);
  };
  // Measured at a small offset and used for the large ones below, which works because the offset
  // does not alter the payload's length.
  const std::uint64_t length = attempt(1, 8)->payload.size();
  const ActionError limit{"replay_limit", kJournalLimitMessage};
  // The end of the payload, offset plus length, may reach 1,073,741,744, which is 80 bytes short
  // of 2^30. One byte further is refused.
  EXPECT_TRUE(attempt(1, 1073741744 - length).ok());
  ASSERT_FALSE(attempt(1, 1073741745 - length).ok());
  EXPECT_EQ(attempt(1, 1073741745 - length).error(), limit);
  // The sequence enters the text; its digits change the payload's length.
  EXPECT_TRUE(attempt(999999, 8).ok());
  // At offset 8 the size limit is far away, so the sequence number alone causes this refusal:
  // 999,999 is the last one accepted, and both limits report the same error.
  ASSERT_FALSE(attempt(1000000, 8).ok());
  EXPECT_EQ(attempt(1000000, 8).error(), limit);
}

}  // namespace
}  // namespace tavelu::engine::replay
