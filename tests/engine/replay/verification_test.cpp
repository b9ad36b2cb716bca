// Re-deriving entries: what a recorded entry yields, and each check an
// altered entry fails, in the order the checks run.

#include "engine/replay/verification.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/replay/journal_hashes.h"
#include "replay/replay_fixtures.h"

namespace tavelu::engine::replay {
namespace {

using namespace testing;

// Records entries on a small canvas, then derives their states again from the events and compares
// state hashes, or alters a copy of an event and expects one exact error. The recorded second
// entry builds on the state of the genesis, and most altered entries are verified against that
// genesis state. An altered entry usually keeps an after-hash that no longer fits, so a case that
// passes all tile checks ends in the after-hash mismatch, and the message tells how far
// verification got. The empty checks leave only the engine's own rules in force.
const ReplayChecks no_checks{};

// Records a request over `previous`, which has to be the state the request carries on from. The
// result holds the event as written and the state after it, which the tests use as the expected
// outcome of verification.
PreparedEntry record(EntryRequest request, const ReplayState& previous) {
  auto prepared = record_replay_entry(std::move(request), previous, kChainInitialValue, 8);
  EXPECT_TRUE(prepared.ok()) << prepared.error().message;
  return std::move(prepared).value();
}

// A 100 x 70 canvas: 2 x 2 tiles, tile 1 is 36 x 64 and tile 3 is 36 x 6.
struct Journal {
  Metadata metadata = blank_metadata(100, 70);
  PreparedEntry genesis;
  PreparedEntry second;

  // The genesis has to be recorded first, since the second entry is recorded over its state.
  Journal() {
    std::vector<std::uint32_t> plane(7000);
    // The top byte is FF and the low 24 bits vary with the position, so a tile cut from the wrong
    // place would show in the state hash.
    for (std::size_t k = 0; k < plane.size(); ++k) plane[k] = 0xFF000000u | static_cast<std::uint32_t>(k * 2654435761u >> 8);
    genesis = record(replacing_request(metadata, {plane}), empty_state(metadata));
    // Layer 0, tile 1 is the 36 x 64 tile on the right edge, so its literal holds 2304 pixels.
    std::vector<Change> change = {Change{0, 1, pixels(std::vector<std::uint32_t>(36 * 64, 0xFF00FF00u)), {}, false}};
    Metadata later = clone_metadata(metadata);
    // A metadata change beside the pixel change, so that the second entry also has a delta to
    // merge.
    later.revision = 5;
    second = record(carrying_request(later, 1, change, {1}), *genesis.state);
  }
};

// Compares the whole message, not a part of it, because the text tells which check refused the
// entry. If the result is a success, only this helper returns, and a caller's loop goes on to its
// next case.
void expect_failure(const Result<ReplayState>& result, const std::string& message, const char* name,
                    const std::string& code = "replay_integrity") {
  ASSERT_FALSE(result.ok()) << name;
  EXPECT_EQ(result.error().code, code) << name;
  EXPECT_EQ(result.error().message, message) << name;
}

TEST(Verification, RecordedEntriesYieldTheRecordedStates) {
  const Journal journal;
  // A first entry is verified with no previous state: it brings full metadata and replaces
  // everything.
  auto first = verify_replay_entry(journal.genesis.event, nullptr, no_checks);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(replay_state_hash(*first), replay_state_hash(*journal.genesis.state));
  // Built over the state just derived, not over the recorded one, so the two entries are checked
  // as a chain.
  auto second = verify_replay_entry(journal.second.event, &*first, no_checks);
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(replay_state_hash(*second), replay_state_hash(*journal.second.state));
  EXPECT_EQ(second->metadata.revision, 5u);
}

// Deltas of the counters alone ("revision", "dirty", "drawing") yield what
// the general merge yields; one of another type is refused as the merge
// refuses it.
TEST(Verification, CounterDeltasYieldWhatTheMergeYields) {
  const Journal journal;
  const ReplayState& second = *journal.second.state;
  Metadata later = clone_metadata(second.metadata);
  later.revision = 9;
  later.dirty = true;
  later.drawing = true;
  const PreparedEntry third = record(carrying_request(later, 2, {}, {}), second);
  // Pins the recorded delta to exactly the three counters. With any other member in it, the
  // comparison below would no longer be about deltas of counters alone.
  ASSERT_EQ(third.event.metadata_delta, (json::Value{{"dirty", true}, {"drawing", true}, {"revision", 9}}));
  auto verified = verify_replay_entry(third.event, &second, no_checks);
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  EXPECT_EQ(replay_state_hash(*verified), replay_state_hash(*third.state));
  // The same delta through the general merge, as the reference for the metadata that verification
  // produced.
  auto merged = replay_entry_metadata(third.event, &second);
  ASSERT_TRUE(merged.ok());
  EXPECT_EQ(*metadata_to_value(verified->metadata), *metadata_to_value(*merged));

  // Wrong types for each counter: a negative and a fractional revision, a number and a string for
  // flags, and a null beside a valid revision, which must not let the delta through.
  for (const json::Value& delta : {json::Value{{"revision", -1}}, json::Value{{"revision", 1.5}},
                                   json::Value{{"dirty", 1}}, json::Value{{"drawing", "yes"}},
                                   json::Value{{"revision", 3}, {"dirty", nullptr}}}) {
    Event event = third.event;
    event.metadata_delta = delta;
    // The expected message is taken from the merge itself, so the test holds both paths to the
    // same wording without spelling it out.
    auto read = replay_entry_metadata(event, &second);
    ASSERT_FALSE(read.ok()) << delta;
    expect_failure(verify_replay_entry(event, &second, no_checks), read.error().message, delta.dump().c_str());
  }
}

TEST(Verification, GenesisAndMetadataChecks) {
  const Journal journal;
  const ReplayState& genesis = *journal.genesis.state;
  struct Case {
    const char* name;
    std::function<void(Event&)> alter;
    bool against_genesis;
    std::string message;
  };
  // Each alteration breaks one rule of a first entry. Without `replace` there is nothing to build
  // on, and the message depends on whether metadata is present. Full metadata and a delta exclude
  // each other, even when the delta is empty. A replacing entry with one change fewer is not
  // refused as incomplete; the gap only shows in the after-hash.
  const std::vector<Case> cases = {
      {"a first entry with another before", [](Event& e) { e.before[0] ^= 1; }, false,
       "Replay state before-hash mismatch"},
      {"full metadata, no replace, no previous state", [](Event& e) { e.replace = false; }, false,
       "Missing replay genesis"},
      {"the same without metadata",
       [](Event& e) {
         e.replace = false;
         e.metadata.reset();
       },
       false, "Missing metadata base"},
      {"metadata and a delta", [](Event& e) { e.metadata_delta = json::Value::object(); }, false,
       "Ambiguous replay metadata"},
      {"a replacing entry leaving a cell out", [](Event& e) { e.changes.pop_back(); }, false,
       "Replay state after-hash mismatch"},
  };
  for (const Case& c : cases) {
    Event event = journal.genesis.event;
    c.alter(event);
    expect_failure(verify_replay_entry(event, c.against_genesis ? &genesis : nullptr, no_checks), c.message, c.name);
  }

  // Merges a delta onto the genesis metadata without verifying the entry, so tiles and hashes play
  // no part in these results.
  const auto delta_case = [&](json::Value delta) {
    Event event = journal.second.event;
    event.metadata_delta = std::move(delta);
    return replay_entry_metadata(event, &genesis);
  };
  auto same = delta_case(json::Value::object());
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(*metadata_to_value(*same), *metadata_to_value(genesis.metadata));
  // The delta gives four members of the view. The two it leaves out are expected to be false.
  auto view = delta_case(json::Value{{"view", {{"zoom", 3.0}, {"pan_x", 1.0}, {"pan_y", 2.0}, {"fit", false}}}});
  ASSERT_TRUE(view.ok()) << view.error().message;
  EXPECT_EQ(view->view, (View{3.0f, 1.0f, 2.0f, false, false, false}));
  // `zoom` is a member of the view, so at the top level of the metadata it is unknown.
  auto unknown = delta_case(json::Value{{"zoom", 1}});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().code, "replay_integrity");
  EXPECT_NE(unknown.error().message.find("unknown field `zoom`"), std::string::npos);
  // A delta that is not an object is treated as no delta at all.
  auto list = delta_case(json::Value::array());
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error(), replay_integrity_error("Missing metadata delta"));
}

TEST(Verification, RgbaTileChecks) {
  const Journal journal;
  const ReplayState& genesis = *journal.genesis.state;
  const auto block_of = [](std::size_t n, std::uint32_t value) { return pixels(std::vector<std::uint32_t>(n, value)); };
  struct Case {
    const char* name;
    std::vector<Change> changes;
    std::string message;  // empty: passes every tile check (the hash then differs)
  };
  // With one layer, layer index 1 means the composite and 2 is out of range; the tiles are 0 to 3.
  // A literal holds either one pixel for the whole tile or exactly as many as the tile has. The
  // reuse number is a position in this list and must point to an earlier change. One pixel can be
  // reused by a tile of any size, but 4096 pixels do not fit tile 3, which has 36 x 6 = 216.
  const std::vector<Case> cases = {
      {"a layer beyond the composite", {Change{2, 0, block_of(1, 0), {}, false}}, "Invalid, missing or duplicate replay tile"},
      {"a tile beyond the grid", {Change{0, 4, block_of(1, 0), {}, false}}, "Invalid, missing or duplicate replay tile"},
      {"the composite plane", {Change{1, 0, block_of(1, 0), {}, false}}, ""},
      {"one tile twice", {Change{0, 0, block_of(1, 0), {}, false}, Change{0, 0, block_of(1, 1), {}, false}},
       "Invalid, missing or duplicate replay tile"},
      {"reuse of itself", {Change{0, 0, nullptr, 0, false}}, "Invalid or forward tile reference"},
      {"reuse of an earlier tile", {Change{0, 0, block_of(1, 7), {}, false}, Change{0, 1, nullptr, 0, false}}, ""},
      {"reuse of a whole tile by a smaller one",
       {Change{0, 0, block_of(4096, 7), {}, false}, Change{0, 3, nullptr, 0, false}},
       "Replay tile reference size mismatch"},
      {"a block and a reuse", {Change{0, 0, block_of(1, 0), 0, false}}, "Invalid replay tile encoding"},
      {"neither block nor reuse", {Change{0, 0, nullptr, {}, false}}, "Invalid replay tile encoding"},
      {"reuse with xor", {Change{0, 0, block_of(1, 0), {}, false}, Change{0, 1, nullptr, 0, true}},
       "Invalid replay tile encoding"},
      {"two pixels for a whole tile", {Change{0, 0, block_of(2, 0), {}, false}}, "Invalid replay tile encoding"},
      {"one pixel for the 36 x 6 tile", {Change{0, 3, block_of(1, 0), {}, false}}, ""},
  };
  for (const Case& c : cases) {
    // Only the changes are swapped. The recorded after-hash stays, so even valid tiles end in a
    // mismatch.
    Event event = journal.second.event;
    event.changes = c.changes;
    expect_failure(verify_replay_entry(event, &genesis, no_checks),
                   c.message.empty() ? "Replay state after-hash mismatch" : c.message, c.name);
  }

  // XOR needs a previous tile; a replacing entry has none.
  Event replacing = journal.genesis.event;
  // The genesis was recorded over the empty state. Its before-hash is set to that of the state it
  // is now verified against, so that the missing XOR base is what gets refused.
  replacing.before = replay_state_hash(genesis);
  replacing.changes[0].xored = true;
  expect_failure(verify_replay_entry(replacing, &genesis, no_checks), "Missing XOR base tile", "xor when replacing");

  // An XOR whose results are all equal is held as one value; a literal of
  // equal pixels keeps all of them.
  std::vector<std::uint32_t> xor_block(4096);
  // The block is base ^ v, so applying it to the base gives base ^ base ^ v = v for each pixel,
  // here 0xFF123456.
  for (std::size_t k = 0; k < 4096; ++k) xor_block[k] = genesis.layers[0]->tile(0).at(k) ^ 0xFF123456u;
  ReplayState expected = clone_replay_state(genesis);
  // The event still carries the second entry's delta, so the expected state needs the metadata
  // from after that delta.
  expected.metadata = clone_metadata(journal.second.state->metadata);
  edit_plane(expected.layers[0]).set(0, make_tile(std::vector<std::uint32_t>{0xFF123456u}));
  Event xored = journal.second.event;
  xored.changes = {Change{0, 0, pixels(xor_block), {}, true}};
  // The hash is taken from the expected state, so this entry can pass the last check too and the
  // tile it yields can be looked at.
  xored.after = replay_state_hash(expected);
  auto one = verify_replay_entry(xored, &genesis, no_checks);
  ASSERT_TRUE(one.ok()) << one.error().message;
  EXPECT_EQ(one->layers[0]->tile(0).size(), 1u);

  // The same colour again, but held as 4096 pixels, the form a literal keeps.
  edit_plane(expected.layers[0]).set(0, make_tile(std::vector<std::uint32_t>(4096, 0xFF123456u)));
  Event literal = journal.second.event;
  literal.changes = {Change{0, 0, block_of(4096, 0xFF123456u), {}, false}};
  literal.after = replay_state_hash(expected);
  auto full = verify_replay_entry(literal, &genesis, no_checks);
  ASSERT_TRUE(full.ok()) << full.error().message;
  EXPECT_EQ(full->layers[0]->tile(0).size(), 4096u);
}

// Building over a spent previous state yields what building over a shared
// one yields, faults included, and changes no state that shared its planes.
TEST(Verification, OverASpentStateYieldsWhatSharingYields) {
  const Journal journal;
  const ReplayState& genesis = *journal.genesis.state;
  const Digest genesis_hash = replay_state_hash(genesis);
  const auto block_of = [](std::size_t n, std::uint32_t value) { return pixels(std::vector<std::uint32_t>(n, value)); };
  // Sized for tile 0, which is a whole 64 x 64 tile; the block below is sized for tile 1.
  std::vector<std::uint32_t> noise(4096);
  for (std::size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<std::uint32_t>(k * 40503u);
  std::vector<std::uint32_t> edge_noise(36 * 64);
  for (std::size_t k = 0; k < edge_noise.size(); ++k) edge_noise[k] = static_cast<std::uint32_t>(k * 977u);
  struct Case {
    const char* name;
    std::vector<Change> changes;
  };
  // The cases cover XOR on one tile, on two tiles of a plane and on the composite, a reuse across
  // planes, and entries that fail. In one of them the fault comes after a valid XOR, so work has
  // already been done when it is met.
  const std::vector<Case> cases = {
      {"no change", {}},
      {"one XOR tile", {Change{0, 0, pixels(noise), {}, true}}},
      {"two XOR tiles of one plane", {Change{0, 0, pixels(noise), {}, true}, Change{0, 1, pixels(edge_noise), {}, true}}},
      {"XOR of one value", {Change{0, 2, block_of(1, 0x00FF00FFu), {}, true}}},
      {"XOR on the composite", {Change{1, 0, pixels(noise), {}, true}}},
      {"a literal, then its reuse", {Change{0, 0, block_of(1, 7), {}, false}, Change{1, 0, nullptr, 0, false}}},
      {"XOR, then a fault", {Change{0, 0, pixels(noise), {}, true}, Change{0, 0, block_of(1, 0), {}, false}}},
      {"an XOR base beyond the composite", {Change{2, 0, pixels(noise), {}, true}}},
  };
  for (const Case& c : cases) {
    Event event = journal.second.event;
    event.changes = c.changes;
    // The after-hash comparison is left to the caller. Otherwise the altered changes would end in
    // a mismatch and there would be no state to compare.
    auto shared = verify_replay_entry(event, &genesis, no_checks, nullptr, AfterHashCheck::by_caller);
    // The clone shares its planes with the genesis, which is what makes the last check of this
    // loop meaningful.
    ReplayState spent = clone_replay_state(genesis);
    spent.hash = genesis_hash;
    auto over = verify_replay_entry_over(event, spent, no_checks, nullptr, AfterHashCheck::by_caller);
    ASSERT_EQ(shared.ok(), over.ok()) << c.name;
    // When one way fails the other must fail with the same error, so building over a spent state
    // cannot change which fault is reported.
    if (!shared.ok()) {
      EXPECT_EQ(over.error(), shared.error()) << c.name;
    } else {
      EXPECT_EQ(replay_state_hash(*over), replay_state_hash(*shared)) << c.name;
      for (std::uint64_t layer = 0; layer < 2; ++layer) {
        const TilePlane& a = layer == 0 ? *over->layers[0] : *over->composite;
        const TilePlane& b = layer == 0 ? *shared->layers[0] : *shared->composite;
        // Compares the pixel data as held, so a tile kept as one value on one side and as 4096
        // equal pixels on the other would fail.
        for (std::size_t t = 0; t < b.size(); ++t) EXPECT_EQ(*a.data[t], *b.data[t]) << c.name << " tile " << t;
      }
      // The new state takes over the hash the event states, although these changes may not produce
      // it. Comparing the two is the caller's task in this mode.
      EXPECT_EQ(over->hash, event.after) << c.name;
    }
    // The spent state keeps what the entry does not take over.
    EXPECT_EQ(spent.hash, genesis_hash) << c.name;
    // The event's delta goes into the new state only; the spent one keeps the revision it had.
    EXPECT_EQ(spent.metadata.revision, genesis.metadata.revision) << c.name;
    // An XOR written straight into a plane that is still shared would change the genesis as well.
    EXPECT_EQ(replay_state_hash(genesis), genesis_hash) << c.name << ": a state sharing the planes changed";
  }
}

// Adds one mask with id 1, owned by layer 1. `next_id` is the allocator value, which the cases
// move to see when it is refused. The metadata is taken by value, so the caller's copy keeps its
// own masks.
Metadata masked(Metadata metadata, std::uint64_t next_id) {
  MaskMetadata item;
  item.id = 1;
  item.owner = MaskOwner{MaskOwnerKind::kLayer, 1};
  metadata.composition.raster_masks.items = {item};
  metadata.composition.raster_masks.next_id = next_id;
  return metadata;
}

TEST(Verification, MaskChecks) {
  const Metadata plain = blank_metadata(100, 70);
  const Metadata with_mask = masked(plain, 3);
  const std::vector<std::uint32_t> clear(7000, 0);
  EntryRequest request = replacing_request(with_mask, {clear});
  // Metadata with masks requires a mask version, and 1 is the version accepted here.
  request.event.mask_version = 1;
  // 4096 bytes fill tile 0, a whole 64 x 64 tile. The cast wraps, so the values 0 to 255 repeat 16
  // times and the tile cannot be held as one byte.
  std::vector<std::uint8_t> ramp(4096);
  for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<std::uint8_t>(k);
  request.event.mask_changes = {MaskChange{1, 0, bytes(ramp), {}, false}, MaskChange{1, 1, bytes({9}), {}, false},
                                MaskChange{1, 2, bytes({9}), {}, false}, MaskChange{1, 3, bytes({9}), {}, false}};
  const PreparedEntry genesis = record(std::move(request), empty_state(with_mask));
  auto verified = verify_replay_entry(genesis.event, nullptr, no_checks);
  ASSERT_TRUE(verified.ok()) << verified.error().message;

  // Builds an entry that follows the verified genesis, with full metadata in place of a delta. Its
  // after-hash is never set, so a case that passes all mask checks ends in the after-hash
  // mismatch.
  const auto entry_after = [&](const Metadata& metadata, std::vector<MaskChange> changes, bool replace,
                               std::optional<std::uint32_t> version) {
    Event event;
    event.sequence = 1;
    event.before = replay_state_hash(*verified);
    event.metadata = clone_metadata(metadata);
    event.replace = replace;
    // A replacing entry has to bring all tiles anew: first those of layer 0, sized from the given
    // metadata, then those of the composite as layer 1.
    if (replace) event.changes = replacing_request(metadata, {std::vector<std::uint32_t>(metadata.width * metadata.height, 0)}).event.changes;
    if (replace)
      for (std::uint64_t t = 0; t < tile_count(metadata.width, metadata.height); ++t)
        event.changes.push_back(Change{1, t, pixels({0}), {}, false});
    event.mask_version = version;
    event.mask_changes = std::move(changes);
    return event;
  };
  struct Case {
    const char* name;
    Event event;
    std::string message;  // the after hash differs for those that pass
  };
  // One change for each of the 4 tiles, the most that a single mask allows: 1 mask x 4 tiles = 4.
  // The fifth change added below repeats tile 0, yet the expected message is about the count, so
  // the count is checked before duplicates.
  std::vector<MaskChange> budget(4, MaskChange{1, 0, bytes({1}), {}, false});
  for (std::uint64_t t = 0; t < 4; ++t) budget[t].tile = t;
  std::vector<MaskChange> over = budget;
  over.push_back(MaskChange{1, 0, bytes({1}), {}, false});
  // Masks in the previous state alone already call for a version. The genesis left the allocator
  // at 3, so 3 is accepted and 2 has gone backwards. Unlike an RGBA tile, a mask tile may be XORed
  // in a replacing entry as long as the canvas keeps its size.
  const std::vector<Case> cases = {
      {"masks before only, no version", entry_after(plain, {}, false, std::nullopt),
       "Missing, unsupported or redundant A8 replay extension"},
      {"version 2", entry_after(with_mask, {}, false, 2), "Missing, unsupported or redundant A8 replay extension"},
      {"the allocator going back", entry_after(masked(plain, 2), {}, false, 1), "Mask allocator moved backwards"},
      {"the allocator staying", entry_after(with_mask, {}, false, 1), ""},
      {"items times tiles changes", entry_after(with_mask, budget, false, 1), ""},
      {"one more", entry_after(with_mask, over, false, 1), "Too many A8 tile changes for this frame"},
      {"a mask not in the metadata", entry_after(with_mask, {MaskChange{2, 0, bytes({1}), {}, false}}, false, 1),
       "Invalid or duplicate A8 replay tile"},
      {"an A8 XOR when replacing at the same size",
       entry_after(with_mask, {MaskChange{1, 0, bytes(std::vector<std::uint8_t>(4096, 0)), {}, true}}, true, 1), ""},
      {"an A8 reuse of itself", entry_after(with_mask, {MaskChange{1, 0, nullptr, 0, false}}, false, 1),
       "Invalid or forward A8 tile reference"},
      {"an A8 block of a wrong length", entry_after(with_mask, {MaskChange{1, 0, bytes({1, 2}), {}, false}}, false, 1),
       "Invalid A8 replay tile encoding"},
  };
  for (const Case& c : cases)
    expect_failure(verify_replay_entry(c.event, &*verified, no_checks),
                   c.message.empty() ? "Replay state after-hash mismatch" : c.message, c.name);

  // After a change of size the masks start unknown: there is no XOR base.
  const Metadata wider = masked(blank_metadata(128, 70), 3);
  // A canvas of 128 x 70 still has 2 x 2 tiles and a whole tile 0, so the block has the right
  // length. Only the changed size takes the XOR base away.
  expect_failure(verify_replay_entry(entry_after(wider, {MaskChange{1, 0, bytes(ramp), {}, true}}, true, 1), &*verified,
                                     no_checks),
                 "Missing A8 XOR base tile", "A8 XOR after a change of size");

  // Without masks anywhere a version is refused.
  const Journal journal;
  // Neither the genesis nor the second entry has masks, so a version is redundant and is refused
  // like a missing one.
  Event event = journal.second.event;
  event.mask_version = 1;
  expect_failure(verify_replay_entry(event, &*journal.genesis.state, no_checks),
                 "Missing, unsupported or redundant A8 replay extension", "a version without masks");

  // An A8 literal of equal bytes is held as one byte.
  auto tile = decode_a8_replay_tile(MaskChange{1, 0, bytes(std::vector<std::uint8_t>(4096, 7)), {}, false}, 0, nullptr,
                                    {}, 100, 70);
  ASSERT_TRUE(tile.ok());
  // Here masks differ from RGBA tiles: 4096 equal bytes shrink to one, while an RGBA literal of
  // equal pixels keeps its full length.
  EXPECT_EQ(*tile->data, std::vector<std::uint8_t>{7});
}

TEST(Verification, DocumentShapeLimits) {
  struct Case {
    const char* name;
    // A function, so that the metadata is built only when its case runs.
    std::function<Metadata()> make;
    bool valid;
  };
  // Applies one alteration to metadata that is otherwise valid, so a refusal can only come from
  // that alteration.
  const auto with = [](Metadata metadata, const std::function<void(Metadata&)>& alter) {
    alter(metadata);
    return metadata;
  };
  // The layer limit also depends on the canvas: 16 layers pass at 8 x 8, but at 4096 x 4096 four
  // pass (67108864 pixels in all) and five do not. The active index counts from zero, so with two
  // layers 2 is out of range. Zoom only has to be above zero, and the smallest subnormal float
  // still is. Pan has to be finite.
  const std::vector<Case> cases = {
      {"4096 x 4096 with 4 layers", [] { return stack_metadata(4096, 4096, 4); }, true},
      {"4096 x 4096 with 5 layers", [] { return stack_metadata(4096, 4096, 5); }, false},
      {"17 layers", [] { return stack_metadata(8, 8, 17); }, false},
      {"16 layers", [] { return stack_metadata(8, 8, 16); }, true},
      {"a width of 4097", [&] { return with(stack_metadata(8, 8, 1), [](Metadata& m) { m.width = 4097; }); }, false},
      {"the active index at the layer count",
       [&] { return with(stack_metadata(8, 8, 2), [](Metadata& m) { m.active = 2; }); }, false},
      {"a tool name of 200 bytes",
       [&] { return with(stack_metadata(8, 8, 1), [](Metadata& m) { m.selected_tool.assign(200, 'a'); }); }, true},
      {"a tool name of 201 bytes",
       [&] { return with(stack_metadata(8, 8, 1), [](Metadata& m) { m.selected_tool.assign(201, 'a'); }); }, false},
      {"zoom 0", [&] { return with(stack_metadata(8, 8, 1), [](Metadata& m) { m.view.zoom = 0.0f; }); }, false},
      {"zoom -1", [&] { return with(stack_metadata(8, 8, 1), [](Metadata& m) { m.view.zoom = -1.0f; }); }, false},
      {"a subnormal zoom",
       [&] {
         return with(stack_metadata(8, 8, 1),
                     [](Metadata& m) { m.view.zoom = std::numeric_limits<float>::denorm_min(); });
       },
       true},
      {"an infinite pan",
       [&] {
         return with(stack_metadata(8, 8, 1), [](Metadata& m) { m.view.pan_x = std::numeric_limits<float>::infinity(); });
       },
       false},
  };
  for (const Case& c : cases) {
    const Status checked = validate_replay_metadata(c.make(), no_checks);
    if (c.valid) {
      EXPECT_TRUE(checked.ok()) << c.name << ": " << checked.error().message;
    } else {
      ASSERT_FALSE(checked.ok()) << c.name;
      // All shape violations share one message, so only the case name tells which limit was hit.
      EXPECT_EQ(checked.error(), replay_integrity_error("Invalid replay document metadata")) << c.name;
    }
  }
  // The checks above the engine answer with their own errors.
  const ReplayChecks refusing{[](const Parameters&) -> Status { return fail(new_action_error("invalid_arguments", "brush")); },
                              nullptr};
  // One layer at 8 x 8 is within the engine's limits, so the refusal comes from the callback. Its
  // error is passed on with its own code and is not turned into `replay_integrity`.
  EXPECT_EQ(validate_replay_metadata(stack_metadata(8, 8, 1), refusing).error(),
            (ActionError{"invalid_arguments", "brush"}));
}

}  // namespace
}  // namespace tavelu::engine::replay
