// Random edit scripts against a plain reference that keeps full copies of
// every layer and its own list of history steps with costs worked out from
// the cost estimates. After every step the history's counts, bytes, chunk
// layout, newest entry and the layer pixels must agree with the reference;
// moving tile entries between the sides applies them, so captured tiles must
// restore the layer bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "captured_tiles.h"
#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/graph/default_graph.h"
#include "engine/history/history.h"
#include "engine/history/history_stack.h"
#include "engine/history/tile_exchange.h"

namespace tavelu::engine {
namespace {

// 64 MiB, written out here instead of taken from the engine, so the reference does not follow if
// the engine's budget changes.
constexpr uint64_t kBudget = 67108864;
// Edge length in pixels; a full tile of 64 x 64 pixels at 4 bytes costs 16384 bytes.
constexpr uint64_t kTile = 64;

// One expected history step. The cost is set before the step is recorded and stays the same while
// the entry moves between undo and redo, since swapping pixels does not change their number.
struct RefEntry {
  enum class Kind { kTiles, kSnapshot, kRename } kind = Kind::kTiles;
  uint64_t cost = 0;
  uint64_t layer = 0;
  // Tiles are numbered row by row as ty * per_row + tx. A canvas 1000 pixels wide has 16 tiles per
  // row, so index 17 is the second tile of the second row.
  std::map<uint64_t, std::vector<uint32_t>> tiles;  // tile index -> pixels before the edit
  std::string name;  // kRename: the name the entry restores; kSnapshot: names at snapshot
};

// One side of the expected history, oldest entry at the front. bytes must equal the sum of the
// entries' costs, so code that removes an entry directly has to lower it too.
struct RefSide {
  std::deque<RefEntry> entries;
  uint64_t bytes = 0;

  void push_back(RefEntry entry) {
    bytes += entry.cost;
    entries.push_back(std::move(entry));
  }
  // Needs at least one entry; move_newest() makes sure of that before calling.
  RefEntry pop_back() {
    RefEntry entry = std::move(entries.back());
    entries.pop_back();
    bytes -= entry.cost;
    return entry;
  }
};

struct Reference {
  uint64_t width = 0;
  uint64_t height = 0;
  std::vector<std::vector<uint32_t>> layers;
  std::vector<std::string> names;
  RefSide undo;
  RefSide redo;

  // New step: append, drop redo, trim oldest while more than one and over budget.
  void record(RefEntry entry) {
    undo.push_back(std::move(entry));
    redo = RefSide{};
    // Full-canvas steps at 1000 x 700 cost 2800000 bytes each: 23 of them make 64400000 and fit,
    // the 24th brings 67200000, so the oldest goes. A single entry stays even when it is over the
    // budget.
    while (undo.entries.size() > 1 && undo.bytes > kBudget) {
      undo.bytes -= undo.entries.front().cost;
      undo.entries.pop_front();
    }
  }

  // Copies a tile row by row, cut at the canvas edge. On 1000 x 700 the corner tile is 1000 - 960
  // = 40 wide and 700 - 640 = 60 high, which gives 2400 pixels. swap_tiles() relies on this same
  // pixel order.
  std::vector<uint32_t> tile_of(const std::vector<uint32_t>& plane, uint64_t tx, uint64_t ty) const {
    std::vector<uint32_t> out;
    for (uint64_t y = ty * kTile; y < std::min(height, ty * kTile + kTile); ++y)
      for (uint64_t x = tx * kTile; x < std::min(width, tx * kTile + kTile); ++x) out.push_back(plane[y * width + x]);
    return out;
  }

  // Writes source into the layer; records in `entry` every tile whose part of
  // the region changes, with its pixels from `before` (the edit's start).
  void write(uint64_t layer, const PixelRegion& r, const std::vector<uint32_t>& source,
             const std::vector<uint32_t>& before, RefEntry& entry) {
    std::vector<uint32_t>& plane = layers[layer];
    const uint64_t per_row = (width + kTile - 1) / kTile;
    for (uint64_t ty = 0; ty * kTile < height; ++ty) {
      for (uint64_t tx = 0; tx * kTile < width; ++tx) {
        bool differs = false;
        // The max and min cut the tile to the region, so a tile outside it has nothing to compare
        // and counts as unchanged.
        for (uint64_t y = std::max(r.y, ty * kTile); y < std::min(r.y + r.h, ty * kTile + kTile); ++y)
          for (uint64_t x = std::max(r.x, tx * kTile); x < std::min(r.x + r.w, tx * kTile + kTile); ++x)
            differs |= plane[y * width + x] != source[(y - r.y) * r.w + (x - r.x)];
        if (differs && !entry.tiles.contains(ty * per_row + tx)) {
          // The whole tile is saved, not just the part inside the region: one changed pixel in a
          // full tile costs 16384 bytes.
          entry.tiles[ty * per_row + tx] = tile_of(before, tx, ty);
        }
      }
    }
    // Written only after the comparisons, which need the pixels from before this write.
    for (uint64_t y = r.y; y < r.y + r.h; ++y)
      for (uint64_t x = r.x; x < r.x + r.w; ++x) plane[y * width + x] = source[(y - r.y) * r.w + (x - r.x)];
  }

  static uint64_t tiles_cost(const RefEntry& entry) {
    uint64_t cost = 0;
    for (const auto& [index, pixels] : entry.tiles) cost += 4 * pixels.size();
    return cost;
  }

  // 504 + 160 per node + 16 per edge + 8 per layer + the empty workflow text
  // (35 bytes) + 72 and the name bytes per layer record. The default graph of
  // n layers holds n layer nodes, n - 1 blends and the output (2n nodes) and
  // 2(n - 1) + 1 edges.
  uint64_t snapshot_cost() const {
    const uint64_t n = layers.size();
    // Three unnamed layers give 504 + 960 + 80 + 24 + 35 + 216 = 1819.
    uint64_t cost = 504 + 160 * (2 * n) + 16 * (2 * n - 1) + 8 * n + 35;
    for (const std::string& name : names) cost += 72 + name.size();
    return cost;
  }
};

// Plays the same random edits on a Document and on the Reference and compares them after each
// step. The random choices all come from random_, so within one build a seed repeats its script;
// adding or moving a pick changes what follows it for that seed.
class Script {
 public:
  Script(uint32_t seed, uint64_t width, uint64_t height, uint64_t layer_count)
      : random_(seed), document_(create_blank_document(width, height)) {
    reference_.width = width;
    reference_.height = height;
    std::vector<uint32_t> modes(layer_count, 0);
    // The blank document already has its first layer, so the loop adds just the others, with ids 2
    // to layer_count.
    for (uint64_t i = 1; i < layer_count; ++i) {
      document_.layers.rasters.push_back(Raster{std::vector<uint32_t>(width * height, 0u)});
      document_.layers.records.push_back(LayerRecord{"", {}, i + 1});
    }
    document_.layers.next_layer_id = layer_count + 1;
    // Rebuilt for the new layer count, because snapshot_cost() counts on 2n nodes and 2n - 1
    // edges.
    document_.compositing.graph = default_linked_graph(modes);
    reference_.layers.assign(layer_count, std::vector<uint32_t>(width * height, 0u));
    reference_.names.assign(layer_count, "");
  }

  void run(int steps) {
    for (int step = 0; step < steps; ++step) {
      // The limits below add up: of 100 values, 35 replace, 20 make a contact, 10 take a snapshot,
      // 7 rename, 10 undo, 6 redo, 6 copy the history and 6 try a refused write.
      const uint32_t choice = pick(100);
      if (choice < 35) {
        replace_once();
      } else if (choice < 55) {
        contact_with_several_writes();
      } else if (choice < 65) {
        push_snapshot();
      } else if (choice < 72) {
        rename_layer();
      } else if (choice < 82) {
        move_newest(document_.history.undo, document_.history.redo, reference_.undo, reference_.redo);
      } else if (choice < 88) {
        move_newest(document_.history.redo, document_.history.undo, reference_.redo, reference_.undo);
      } else if (choice < 94) {
        take_copy();
      } else {
        refused_write();
      }
      // Full entry contents are compared at steps 0, 40, 80 and so on, otherwise just the newest
      // entry's; counts, costs and pixels are compared every time.
      check_sides(step, step % 40 == 0);
      // A failed ASSERT leaves only the helper it stands in. Without this return the two models
      // would run on out of step and bury the first failure.
      if (testing::Test::HasFatalFailure()) return;
    }
    check_sides(steps, true);
    check_copies();
    // Guards the test itself: a script that never trimmed would pass without having tried the
    // budget.
    EXPECT_TRUE(trimmed_) << "the script never reached the budget";
  }

 private:
  // Gives 0 to bound - 1; bound must not be 0, since the remainder would be undefined.
  uint32_t pick(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }

  // Gives the whole canvas, a patch of at most 8 x 8 or one of any size, never empty and never
  // past the edge. With x = 995 on a width of 1000 the small patch is min(5, 8) at most, so 1 to 5
  // pixels wide.
  PixelRegion random_region() {
    const uint64_t w = reference_.width, h = reference_.height;
    switch (pick(3)) {
      case 0: return {0, 0, w, h};
      case 1: {
        const uint64_t x = pick(static_cast<uint32_t>(w)), y = pick(static_cast<uint32_t>(h));
        return {x, y, 1 + pick(static_cast<uint32_t>(std::min<uint64_t>(w - x, 8))),
                1 + pick(static_cast<uint32_t>(std::min<uint64_t>(h - y, 8)))};
      }
      default: {
        const uint64_t x = pick(static_cast<uint32_t>(w)), y = pick(static_cast<uint32_t>(h));
        return {x, y, 1 + pick(static_cast<uint32_t>(w - x)), 1 + pick(static_cast<uint32_t>(h - y))};
      }
    }
  }

  // The layer's current pixels of the region with one random patch changed,
  // or unchanged now and then, so writes mix changed and unchanged tiles.
  std::vector<uint32_t> source_for(uint64_t layer, const PixelRegion& r) {
    std::vector<uint32_t> source;
    source.reserve(r.w * r.h);
    const auto& plane = reference_.layers[layer];
    for (uint64_t y = r.y; y < r.y + r.h; ++y)
      for (uint64_t x = r.x; x < r.x + r.w; ++x) source.push_back(plane[y * reference_.width + x]);
    // For an unchanged source the engine must report false and record nothing.
    if (pick(8) == 0) return source;
    uint64_t px = 0, py = 0, pw = r.w, ph = r.h;
    if (pick(3) != 0) {  // a patch; else the whole region changes
      px = pick(static_cast<uint32_t>(r.w));
      py = pick(static_cast<uint32_t>(r.h));
      pw = 1 + pick(static_cast<uint32_t>(r.w - px));
      ph = 1 + pick(static_cast<uint32_t>(r.h - py));
    }
    // Mixing in x * 7 + y makes neighbouring pixels differ, so pixels restored in the wrong place
    // show up.
    const uint32_t value = static_cast<uint32_t>(random_());
    for (uint64_t y = py; y < py + ph; ++y)
      for (uint64_t x = px; x < px + pw; ++x) source[y * r.w + x] = value ^ static_cast<uint32_t>(x * 7 + y);
    return source;
  }

  void record_if_changed(RefEntry entry) {
    // An edit that changes no pixel is no step, and so it also leaves redo in place.
    if (entry.tiles.empty()) return;
    entry.cost = Reference::tiles_cost(entry);
    // The count to expect if nothing is trimmed; with 23 entries before, 24. A smaller count after
    // record() means that old entries were dropped.
    const size_t before = reference_.undo.entries.size() + 1;
    reference_.record(std::move(entry));
    trimmed_ |= reference_.undo.entries.size() < before;
  }

  // The reference writes first; whether it saved a tile decides what replace_layer_region must
  // return.
  void replace_once() {
    const uint64_t layer = pick(static_cast<uint32_t>(reference_.layers.size()));
    const PixelRegion r = random_region();
    const std::vector<uint32_t> source = source_for(layer, r);
    RefEntry entry;
    entry.layer = layer;
    const std::vector<uint32_t> before = reference_.layers[layer];
    reference_.write(layer, r, source, before, entry);
    const bool expected = !entry.tiles.empty();
    EXPECT_EQ(replace_layer_region(document_, layer, r, source), expected);
    record_if_changed(std::move(entry));
  }

  // Writes between begin and commit must end up as one step. this_write holds what a single write
  // changed and decides its return value, while entry gathers the tiles of the whole contact.
  void contact_with_several_writes() {
    const uint64_t layer = pick(static_cast<uint32_t>(reference_.layers.size()));
    begin_pending_edit(document_, layer);
    RefEntry entry;
    entry.layer = layer;
    const std::vector<uint32_t> before = reference_.layers[layer];
    const uint32_t writes = 1 + pick(4);
    for (uint32_t i = 0; i < writes; ++i) {
      const PixelRegion r = random_region();
      const std::vector<uint32_t> source = source_for(layer, r);
      RefEntry this_write;
      std::vector<uint32_t> current = reference_.layers[layer];
      reference_.write(layer, r, source, current, this_write);
      for (auto& [index, pixels] : this_write.tiles) {
        if (!entry.tiles.contains(index)) {
          // Taken from `before`, because a later write sees pixels already edited. If the first
          // write changes tile 0 and the second tiles 0 and 1, the entry holds both as they were
          // before the first.
          entry.tiles[index] = reference_.tile_of(before, index % per_row(), index / per_row());
        }
      }
      EXPECT_EQ(write_layer_pixels(document_, layer, r, source), !this_write.tiles.empty());
    }
    commit_pending_history_entry(document_);
    record_if_changed(std::move(entry));
  }

  uint64_t per_row() const { return (reference_.width + kTile - 1) / kTile; }

  // Records a step without changing the document, so moving it later needs no change to the
  // reference layers.
  void push_snapshot() {
    push_history_entry(document_, new_metadata_history_entry(snapshot_document_state(document_), std::nullopt,
                                                             document_.layers.active));
    RefEntry entry;
    entry.kind = RefEntry::Kind::kSnapshot;
    // Worked out now, since later renames change the names it counts.
    entry.cost = reference_.snapshot_cost();
    reference_.record(std::move(entry));
  }

  void rename_layer() {
    const uint64_t layer = pick(static_cast<uint32_t>(reference_.layers.size()));
    // The length is 0 to 39, so empty names occur too.
    const std::string name(pick(40), static_cast<char>('a' + pick(26)));
    LayerRecord record = document_.layers.records[layer];
    record.name = name;
    MetadataEdit edit = LayerRecordEdit{layer, record};
    push_metadata_history(document_, edit);
    RefEntry entry;
    entry.kind = RefEntry::Kind::kRename;
    entry.name = reference_.names[layer];
    // 400 + 72 + the bytes of the name the entry holds (the old one).
    entry.cost = 400 + 72 + reference_.names[layer].size();
    // Changed last: the entry's name and cost above both need the old one.
    reference_.names[layer] = name;
    reference_.record(std::move(entry));
  }

  // Moves the newest entry of one side to the other, as undo and redo do.
  // Tile entries are applied on the way (their pixels trade places with the
  // layer's); other entries only move, so both models keep their state.
  void move_newest(HistoryStack& from, HistoryStack& to, RefSide& ref_from, RefSide& ref_to) {
    std::optional<DocumentState> entry = pop_history_entry(from);
    // Both models must run empty at the same moment; past the next line ref_from is sure to have
    // an entry.
    ASSERT_EQ(entry.has_value(), !ref_from.entries.empty());
    if (!entry) return;
    RefEntry ref_entry = ref_from.pop_back();
    if (ref_entry.kind == RefEntry::Kind::kTiles) {
      // After the exchange the entry holds the pixels from after the edit, so moving it back
      // restores them the same way.
      exchange_captured_tiles(document_, *entry);
      swap_tiles(ref_entry);
    }
    // Appending suits undo and redo, because push_history_entry would empty the redo side.
    append_history_entry(to, std::move(*entry));
    ref_to.push_back(std::move(ref_entry));
  }

  // Fits only while the layer is as the entry's edit left it, or as it was just before when
  // redoing, hence newest entries first.
  void swap_tiles(RefEntry& entry) {
    std::vector<uint32_t>& plane = reference_.layers[entry.layer];
    for (auto& [index, pixels] : entry.tiles) {
      const uint64_t tx = index % per_row(), ty = index / per_row();
      size_t k = 0;
      for (uint64_t y = ty * kTile; y < std::min(reference_.height, ty * kTile + kTile); ++y)
        for (uint64_t x = tx * kTile; x < std::min(reference_.width, tx * kTile + kTile); ++x)
          std::swap(plane[y * reference_.width + x], pixels[k++]);
    }
  }

  // Both histories are copied at the same moment. Later pushes, pops and trims must not show in
  // the copy, which check_copies() tests at the end.
  void take_copy() { copies_.push_back({document_.history.undo, reference_.undo}); }

  // A locked layer must turn the write down. The reference is left alone, so the next
  // check_sides() shows that neither pixels nor history moved. The lock comes off again for later
  // steps.
  void refused_write() {
    const uint64_t layer = pick(static_cast<uint32_t>(reference_.layers.size()));
    document_.layers.records[layer].pixel_locked = true;
    const PixelRegion r{0, 0, 2, 2};
    const std::vector<uint32_t> source(4, 0x12345678u);
    EXPECT_FALSE(replace_layer_region(document_, layer, r, source));
    document_.layers.records[layer].pixel_locked = false;
  }

  void check_entry(const DocumentState& actual, const RefEntry& expected) {
    switch (expected.kind) {
      case RefEntry::Kind::kTiles: {
        EXPECT_EQ(actual.active_layer, expected.layer);
        // Equal sizes and each expected index present together mean that the two sets of tiles are
        // the same.
        ASSERT_EQ(actual.layer_tiles.size(), expected.tiles.size());
        for (const auto& [index, pixels] : expected.tiles) {
          ASSERT_TRUE(actual.layer_tiles.contains(index)) << "tile " << index;
          EXPECT_EQ(pixels_of(*actual.layer_tiles.at(index)), pixels) << "tile " << index;
        }
        break;
      }
      case RefEntry::Kind::kSnapshot:
        EXPECT_TRUE(std::get_if<Composition>(actual.state_part.get()) != nullptr);
        break;
      case RefEntry::Kind::kRename: {
        const auto* state = std::get_if<MetadataState>(actual.state_part.get());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(std::get<LayerRecordEdit>(state->edit).value.name, expected.name);
        break;
      }
    }
  }

  // Walks the chunks from oldest to newest with one running position, which lines up with the
  // reference's deque. No chunk may be empty or hold more than 64 entries.
  void check_side(const HistoryStack& side, const RefSide& reference, bool contents) {
    ASSERT_EQ(side.count, reference.entries.size());
    ASSERT_EQ(side.bytes, reference.bytes);
    size_t position = 0;
    for (const auto& chunk : *side.chunks) {
      ASSERT_FALSE(chunk->empty());
      ASSERT_LE(chunk->size(), 64u);
      for (const HistoryPair& pair : *chunk) {
        const RefEntry& expected = reference.entries[position];
        EXPECT_EQ(pair.cost, expected.cost) << "entry " << position;
        const bool newest = position + 1 == reference.entries.size();
        if (contents || newest) check_entry(*pair.entry, expected);
        ++position;
      }
    }
    // Catches chunks that hold fewer entries than the side's count claims.
    ASSERT_EQ(position, reference.entries.size());
  }

  void check_sides(int step, bool contents) {
    SCOPED_TRACE("step " + std::to_string(step));
    check_side(document_.history.undo, reference_.undo, contents);
    check_side(document_.history.redo, reference_.redo, contents);
    for (uint64_t layer = 0; layer < reference_.layers.size(); ++layer) {
      ASSERT_EQ(document_.layers.rasters[layer].pixels, reference_.layers[layer]) << "layer " << layer;
    }
    // No step may leave an edit open, or the next one would start from a state the reference does
    // not know.
    EXPECT_FALSE(document_.history.pending.has_value());
  }

  void check_copies() {
    for (const auto& [side, reference] : copies_) check_side(side, reference, true);
  }

  std::mt19937 random_;
  Document document_;
  Reference reference_;
  // Copied undo sides, each with what it must still hold at the end of the script.
  std::vector<std::pair<HistoryStack, RefSide>> copies_;
  bool trimmed_ = false;
};

struct ScriptCase {
  const char* name;
  uint32_t seed;
  uint64_t width;
  uint64_t height;
  uint64_t layers;
  int steps;
};

class HistoryModel : public testing::TestWithParam<ScriptCase> {};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

TEST_P(HistoryModel, MatchesTheReferenceAtEveryStep) {
  const ScriptCase& c = GetParam();
  Script script(c.seed, c.width, c.height, c.layers);
  script.run(c.steps);
}

// Canvases that are not whole tiles wide or high give clipped edge tiles; a
// full-canvas write of 1000 x 700 captures 2.8 MB, so the budget is reached.
INSTANTIATE_TEST_SUITE_P(Scripts, HistoryModel,
                         testing::Values(ScriptCase{"clipped_three_layers", 1, 1000, 700, 3, 400},
                                         ScriptCase{"clipped_one_layer", 2, 1000, 700, 1, 400},
                                         ScriptCase{"whole_tiles_two_layers", 3, 1024, 1024, 2, 300}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tavelu::engine
