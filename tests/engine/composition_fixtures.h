/*
 * Builds small documents in memory and a backend that renders constant values and records what it
 * was asked to do. Documents start from layered_document, and the put and add helpers then change
 * them in place. Order matters: put_group starts a new tree, so it goes before put_adjustment,
 * which extends the tree it finds, and masks come after the owners they name. feature_cases pairs
 * such documents with a function that clears one capability flag, and leaves binding the backend
 * to the test. The flags alter what the backend says it can do, while its render entries work
 * regardless.
 */
#pragma once
// Documents with groups, masks and adjustments, and a compositor backend
// whose capabilities a test sets, for the composition-state tests.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/graph/default_graph.h"
#include "engine/native_backend.h"
#include "engine/render/mask_render_storage.h"

namespace tavelu::engine::fixtures {

// Every entry succeeds. Levels tables map x to x ^ input black, curve tables
// add the first point's output, so composed tables can be told apart.
struct TestBackend final : NativeBackend {
  // The flags start switched on, so a test clears just the one it is about and a refusal can be
  // traced to it.
  struct Capabilities {
    bool transparent = true;
    bool mixing = true;
    bool mask_coverage = true;
    bool mask_effects = true;
    bool levels = true;
    bool channel_levels = true;
    bool curves = true;
    bool hsl = true;
    bool quantization = true;
    // One bit per blend mode, with mode 0 in the lowest bit. The default sets the low 26 bits,
    // which are modes 0 to 25.
    uint64_t blend_modes = 0x3FFFFFFu;
  };
  Capabilities capabilities;
  // Counts calls to the three prepare functions, so a test can tell reused tables from rebuilt
  // ones. It is mutable because those functions are const, and it has no lock, so tables must be
  // prepared from one thread at a time.
  mutable int preparations = 0;

  // The histogram queries have no flag behind them: they answer true, and the sampling entries
  // return value-initialized counts.
  bool has_histogram_sampling() const override { return true; }
  bool has_histogram_compute() const override { return true; }
  Result<HistogramCounts, std::string> compute_histogram(std::span<const std::uint32_t>,
                                                         const HistogramRequest&) const override {
    return HistogramCounts{};
  }
  bool has_histogram_plan() const override { return true; }
  Result<HistogramCounts, std::string> sample_histogram_plan(std::span<const CompositeStep>,
                                                             std::span<const CompositeLayer>,
                                                             std::span<const MaskSource>, LookupTables,
                                                             const HistogramRequest&) const override {
    return HistogramCounts{};
  }
  // The flag changes this answer alone. render_quantization below still succeeds, so a refusal in
  // a test must come from the engine asking here first.
  bool has_quantization() const override { return capabilities.quantization; }
  Result<void, std::string> render_quantization(std::span<const CompositeStep>, std::span<const CompositeLayer>,
                                                std::span<const MaskSource>, LookupTables,
                                                std::span<const HslAdjustment>, std::uint32_t, std::uint32_t,
                                                const RasterView&) const override {
    return {};
  }
  Result<HistogramCounts, std::string> sample_quantization_histogram(std::span<const CompositeStep>,
                                                                     std::span<const CompositeLayer>,
                                                                     std::span<const MaskSource>, LookupTables,
                                                                     std::span<const HslAdjustment>,
                                                                     const HistogramRequest&) const override {
    return HistogramCounts{};
  }
  bool has_hsl() const override { return capabilities.hsl; }
  Result<void, std::string> render_hsl(std::span<const CompositeStep>, std::span<const CompositeLayer>,
                                       std::span<const MaskSource>, LookupTables, std::span<const HslAdjustment>,
                                       std::uint32_t, std::uint32_t, const RasterView&) const override {
    return {};
  }
  Result<HistogramCounts, std::string> sample_hsl_histogram(std::span<const CompositeStep>,
                                                            std::span<const CompositeLayer>,
                                                            std::span<const MaskSource>, LookupTables,
                                                            std::span<const HslAdjustment>,
                                                            const HistogramRequest&) const override {
    return HistogramCounts{};
  }
  bool has_channel_levels() const override { return capabilities.channel_levels; }
  // The result is three tables of 256 entries laid end to end: red at 0, green at 256, blue at
  // 512.
  Result<std::array<std::uint8_t, 768>, std::string> prepare_channel_levels(
      const ChannelLevelsSpec& request) const override {
    ++preparations;
    std::array<std::uint8_t, 768> tables{};
    // The order of these pointers fixes the layout of the result, since the loop index c is also
    // the table number.
    const LevelsSpec* channels[3] = {&request.red, &request.green, &request.blue};
    for (size_t c = 0; c < 3; ++c) {
      // With green input black 10, entry 256 + 3 becomes 3 ^ 10 = 9. Both operands fit in eight
      // bits, so the cast loses nothing.
      for (uint32_t x = 0; x < 256; ++x) tables[c * 256 + x] = static_cast<uint8_t>(x ^ channels[c]->input_black);
    }
    return tables;
  }
  bool has_curves() const override { return capabilities.curves; }
  Result<std::array<std::uint8_t, 256>, std::string> prepare_curves(const CurveSpec& request) const override {
    ++preparations;
    std::array<std::uint8_t, 256> table{};
    // With a first output of 9, entry 0 becomes 9 and entry 100 becomes 109. Only the first point
    // matters, so changing other points leaves the table as it was.
    for (uint32_t x = 0; x < 256; ++x) table[x] = static_cast<uint8_t>(x + request.points[0].output);
    return table;
  }
  bool has_levels() const override { return capabilities.levels; }
  Result<std::array<std::uint8_t, 256>, std::string> prepare_levels(const LevelsSpec& request) const override {
    ++preparations;
    std::array<std::uint8_t, 256> table{};
    // Mixing this with the curve table shows the order of composition: for x = 1, black 10 and a
    // curve output of 9, Levels first gives (1 ^ 10) + 9 = 20, and Curves first gives (1 + 9) ^ 10
    // = 0.
    for (uint32_t x = 0; x < 256; ++x) table[x] = static_cast<uint8_t>(x ^ request.input_black);
    return table;
  }
  // What the render entry was given, call by call.
  struct RenderCall {
    // The spans are copied into vectors because a span does not own its elements, and the caller's
    // arrays may be gone when the test looks.
    std::vector<CompositeStep> steps;
    std::vector<CompositeLayer> layers;
    std::vector<MaskSource> masks;
    // The size of the tables is kept, not their contents.
    uint64_t table_bytes = 0;
    // A view, not a copy of the pixels: its data pointer may be followed only while the caller's
    // buffer is alive.
    RasterView destination{};
  };
  // When pieces render in parallel, entries stand in the order in which the threads took the lock,
  // so a test must not rely on the order of the pieces.
  mutable std::vector<RenderCall> renders;
  // A render cut into pieces calls from several threads at once.
  mutable std::mutex renders_mutex;
  // Written into every destination pixel; a set failure is answered instead.
  uint32_t render_fill = 0xFF102030u;
  // Off: a render answers success and writes nothing.
  bool render_writes = true;
  // While this is set, render_adjustments keeps answering with it. Resetting it makes renders
  // succeed again.
  std::optional<std::string> render_failure;
  // The call is recorded first, then a set failure is answered, then the fill is written. Calls
  // that fail or write nothing therefore still appear in renders.
  Result<void, std::string> render_adjustments(std::span<const CompositeStep> steps,
                                               std::span<const CompositeLayer> layers,
                                               std::span<const MaskSource> masks, LookupTables tables,
                                               std::span<const HslAdjustment>, std::uint32_t, std::uint32_t,
                                               const RasterView& destination) const override {
    {
      // The lock covers the append and nothing else, so pieces fill their pixels at the same time.
      // That requires their destinations not to overlap.
      const std::lock_guard lock(renders_mutex);
      renders.push_back({{steps.begin(), steps.end()}, {layers.begin(), layers.end()},
                         {masks.begin(), masks.end()}, tables.size(), destination});
    }
    // Returned before the first pixel is written, so the destination keeps its contents on
    // failure.
    if (render_failure) return fail(*render_failure);
    if (!render_writes) return {};
    auto* pixels = static_cast<uint32_t*>(destination.data);
    for (uint32_t row = 0; row < destination.height; ++row) {
      for (uint32_t column = 0; column < destination.width; ++column) {
        // The stride counts pixels here, not bytes: with stride 10, row 2 and column 3 land at
        // index 23. Widening row to 64 bits keeps the product from overflowing, and pixels between
        // width and stride are left alone.
        pixels[uint64_t{row} * destination.stride + column] = render_fill;
      }
    }
    return {};
  }
  // Succeeds without recording or writing, so a test that inspects renders must go through
  // render_adjustments or render_with_masks.
  Result<void, std::string> render_levels(std::span<const CompositeStep>, std::span<const CompositeLayer>,
                                          std::span<const MaskSource>, LookupTables, std::uint32_t, std::uint32_t,
                                          const RasterView&) const override {
    return {};
  }
  bool has_mask_effects() const override { return capabilities.mask_effects; }
  // Reserving succeeds for any size and keeps no trace, so later effects calls do not depend on it
  // in this backend.
  Result<void, std::string> reserve_mask_effects(std::uint32_t, std::uint32_t, std::uint32_t) const override {
    return {};
  }
  // Mask effects write this value into every destination byte.
  struct EffectsCall {
    // Parameters and source are stored as passed. Whatever the source or destination points at
    // must still be alive when a test follows it.
    MaskEffectParams params{};
    MaskSource source{};
    RasterView destination{};
  };
  // Appended without a lock, unlike renders, so mask effects must be applied from one thread at a
  // time.
  mutable std::vector<EffectsCall> effects;
  uint8_t effects_fill = 77;
  // Masks have one byte per sample, so the stride counts bytes here. The source is recorded but
  // not read: the output is effects_fill whatever the input was.
  Result<void, std::string> apply_mask_effects(const MaskEffectParams& params, const MaskSource& source,
                                               std::uint32_t, std::uint32_t,
                                               const RasterView& destination) const override {
    effects.push_back({params, source, destination});
    auto* bytes = static_cast<uint8_t*>(destination.data);
    for (uint32_t row = 0; row < destination.height; ++row) {
      for (uint32_t column = 0; column < destination.width; ++column) {
        bytes[uint64_t{row} * destination.stride + column] = effects_fill;
      }
    }
    return {};
  }
  bool has_mask_coverage() const override { return capabilities.mask_coverage; }
  bool supports_backdrop_mixing() const override { return capabilities.mixing; }
  bool supports_blend_mode(std::uint32_t mode) const override {
    // The range test must come first, because shifting a 64-bit value by 64 or more is undefined.
    // With bit 21 cleared, mode 21 is refused while 20 and 22 still pass.
    return mode < 26 && ((capabilities.blend_modes >> mode) & 1u) != 0;
  }
  bool supports_transparent_sources() const override { return capabilities.transparent; }
  Result<void, std::string> render_plain(std::span<const CompositeStep>, std::span<const CompositeLayer>,
                                         std::uint32_t, std::uint32_t, const RasterView&) const override {
    return {};
  }
  Result<void, std::string> render_with_masks(std::span<const CompositeStep> steps,
                                              std::span<const CompositeLayer> layers,
                                              std::span<const MaskSource> masks, std::uint32_t width,
                                              std::uint32_t height, const RasterView& destination) const override {
    // Forwarded with empty tables and no HSL entries, so masked renders appear in renders too,
    // with table_bytes 0, and obey the same fill and failure settings.
    return render_adjustments(steps, layers, masks, {}, {}, width, height, destination);
  }
};

// The kind is part of an item's identity, because ids are numbered separately per kind: put_group
// places layer 1 and group 1 side by side.
inline GroupItem layer_item(uint64_t id) { return {id, GroupItemKind::kLayer}; }
inline GroupItem group_item(uint64_t id) { return {id, GroupItemKind::kGroup}; }
inline GroupItem adjustment_item(uint64_t id) { return {id, GroupItemKind::kAdjustment}; }

// The group is not attached to anything. The caller must add it to the tree's groups and place a
// group_item with its id among the roots or another group's children.
inline Group make_group(uint64_t id, std::vector<GroupItem> children,
                        GroupCompositing compositing = GroupCompositing::kIsolated) {
  Group group;
  group.id = id;
  group.name = "Group " + std::to_string(id);
  group.compositing = compositing;
  group.children = std::move(children);
  return group;
}

// Bodies of other kinds start from this one: the caller resets levels and then fills the payload
// it wants.
inline AdjustmentBody levels_body(uint8_t input_black = 10) {
  AdjustmentBody body;
  body.name = "Levels";
  body.node_type = "adjustment.levels";
  Levels levels;
  levels.input_black = input_black;
  body.levels = levels;
  return body;
}

// `layers` layers of `width` x `height`, ids 1..layers, the linked default graph.
inline Document layered_document(uint64_t layers, uint64_t width = 8, uint64_t height = 8) {
  // The blank document already brings the first layer, so `layers` must be at least 1.
  Document document = create_blank_document(width, height);
  // For three layers the loop runs with k = 1 and 2, giving the new layers ids 2 and 3, and the
  // next free id becomes 4.
  for (uint64_t k = 1; k < layers; ++k) {
    // Rasters and records are parallel lists, so both grow in the same pass. Each new raster is a
    // copy of the first, pixels and blend mode included.
    document.layers.rasters.push_back(document.layers.rasters[0]);
    document.layers.records.push_back(LayerRecord{"", std::nullopt, k + 1});
  }
  document.layers.next_layer_id = layers + 1;
  // Built last, because the graph takes one blend mode per raster and must see the complete list.
  // A caller who changes a blend mode later has to build it again.
  document.compositing.graph = default_linked_graph(raster_blend_modes(document));
  return document;
}

// A version-3 tree of the document's layers at the root.
inline GroupTree flat_tree(const Document& document) {
  GroupTree tree;
  tree.version = 3;
  tree.next_adjustment_id = 1;
  // Roots follow the order of the records, so walking the tree meets the layers in storage order.
  for (const LayerRecord& record : document.layers.records) tree.roots.push_back(layer_item(record.id));
  return tree;
}

// A mask for the owner with a uniform plane, appended to metadata and planes.
inline uint64_t add_mask(Document& document, MaskOwner owner, uint8_t fill = 255) {
  MaskState& masks = document.masks.state;
  // Takes an id from the document's own mask state but does not append the item, hence the
  // explicit push below.
  const MaskMetadata item = allocate_mask_metadata(masks, owner);
  // A mask on an adjustment needs version 2 of the mask state. Other owners leave the version as
  // it is.
  if (owner.kind == MaskOwnerKind::kAdjustment) masks.version = 2;
  masks.items.push_back(item);
  MaskPlane plane;
  plane.samples = MaskPlane::Uniform{fill};
  // The plane carries the id of its metadata item, and both are appended together, so position i
  // in one list matches position i in the other.
  plane.id = item.id;
  document.masks.planes.push_back(plane);
  return item.id;
}

// A prepared render entry state with no coverage yet.
inline std::shared_ptr<PreparedMaskEffects> prepared_stand_in() { return std::make_shared<PreparedMaskEffects>(); }

// A one-layer document whose linked chain holds `filter` between the layer
// node (id 0) and the output (id 1).
inline void put_layer_filter(Document& document, NodeKind filter) {
  // The whole graph is replaced, whatever it held. The new chain has a single layer node, so the
  // document should have one layer.
  Graph& graph = document.compositing.graph;
  graph = Graph{true, true, {}, {}};
  graph.nodes.push_back(Node{"compositing.layer", 0, {0, 0}, NodeKind::Layer{0}});
  graph.nodes.push_back(Node{"compositing.filter", 2, {260, 0}, std::move(filter)});
  graph.nodes.push_back(Node{"compositing.output", 1, {520, 0}, NodeKind::Output{}});
  // The path runs from node 0 to node 2 to node 1. The filter has id 2 because the layer and the
  // output already use 0 and 1, so ids do not follow the order of the chain.
  graph.edges = {{0, 2, 0}, {2, 1, 0}};
}

inline void put_adjustment(Document& document, AdjustmentBody body) {
  // An existing tree is copied and extended, which keeps groups added earlier. Without one, the
  // layers are first placed in a flat tree.
  GroupTree tree = document.layers.groups ? *document.layers.groups : flat_tree(document);
  const uint64_t id = tree.next_adjustment_id;
  tree.adjustments.push_back(Adjustment{id, std::move(body)});
  tree.roots.push_back(adjustment_item(id));
  tree.next_adjustment_id = id + 1;
  // The document holds its own copy of the tree's allocator and the two must agree: after the
  // first adjustment, which gets id 1, both read 2.
  document.layers.next_adjustment_id = tree.next_adjustment_id;
  document.layers.groups = std::move(tree);
}

// Layer 2 of a two-layer document inside group 1 (isolated or pass-through).
inline void put_group(Document& document, GroupCompositing compositing) {
  // Starts from a new flat tree, so groups and adjustments added before this call are lost.
  GroupTree tree = flat_tree(document);
  // The flat roots are overwritten because layer 2 moves into the group. Left at the root as well,
  // it would appear twice in the tree.
  tree.roots = {layer_item(1), group_item(1)};
  tree.groups.push_back(make_group(1, {layer_item(2)}, compositing));
  document.layers.groups = std::move(tree);
  // Group 1 is taken, so the allocator must already stand past it.
  document.layers.next_group_id = 2;
}

// Two layers with the test backend bound, layer 2 in isolated group 1 and a
// Levels adjustment (id 1) on top; the group and the adjustment each own a
// uniform mask. Not derived yet.
struct OwnerMasks {
  Document document;
  // These are mask ids, not the ids of the owners, which are both 1.
  uint64_t group_mask = 0;
  uint64_t adjustment_mask = 0;
};

inline OwnerMasks group_and_adjustment_masks(uint64_t width, uint64_t height) {
  OwnerMasks made;
  made.document = layered_document(2, width, height);
  made.document.compositing.backend = std::make_shared<TestBackend>();
  // The group goes first because put_group starts a new tree, and the masks go last because they
  // name owners that must exist.
  put_group(made.document, GroupCompositing::kIsolated);
  put_adjustment(made.document, levels_body());
  made.group_mask = add_mask(made.document, MaskOwner{MaskOwnerKind::kGroup, 1});
  // Owned by an adjustment, so this call also raises the mask state to version 2.
  made.adjustment_mask = add_mask(made.document, MaskOwner{MaskOwnerKind::kAdjustment, 1});
  return made;
}

// A document that uses one compositor feature, the capability it needs, and
// the message when that capability is missing.
struct FeatureCase {
  // The members are plain pointers: the texts are string literals, and the lambdas capture
  // nothing, which lets them convert to function pointers. A call to build makes a new document,
  // so tests cannot affect each other through a case.
  const char* name;
  Document (*build)();
  void (*remove)(TestBackend::Capabilities&);
  const char* message;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// FeatureCase. It prints the name in place of raw bytes.
inline void PrintTo(const FeatureCase& c, std::ostream* out) { *out << c.name; }

// Moving one channel's gamma off its default is enough to call for the channel Levels capability.
inline Levels channel_levels() {
  Levels levels;
  levels.channels.green.gamma = 1.01;
  return levels;
}

// The same feature can be refused by two paths, and the messages tell them apart: tree adjustments
// say "adjustments", graph nodes say "rendering".
inline std::vector<FeatureCase> feature_cases() {
  return {
      {"color_burn_layer",
       [] {
         Document d = layered_document(2);
         d.layers.rasters[1].blend_mode = 8;
         // The graph carries the blend modes, so the one from layered_document is out of date once
         // a raster's mode changes.
         d.compositing.graph = default_linked_graph(raster_blend_modes(d));
         return d;
       },
       [](TestBackend::Capabilities& c) { c.blend_modes &= ~(uint64_t{1} << 8); },
       "The compositor does not support this blend mode"},
      {"isolated_group",
       [] {
         Document d = layered_document(2);
         put_group(d, GroupCompositing::kIsolated);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.transparent = false; },
       "Groups require a compositor library with transparent-source support"},
      {"pass_through_group",
       [] {
         // Differs from the isolated case in the group's compositing alone, yet depends on mixing
         // instead of transparent sources.
         Document d = layered_document(2);
         put_group(d, GroupCompositing::kPassThrough);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.mixing = false; }, "The compositor does not support backdrop mixing"},
      {"layer_mask",
       [] {
         Document d = layered_document(2);
         add_mask(d, {MaskOwnerKind::kLayer, 2}, 128);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.mask_coverage = false; },
       "Raster masks require a compositor library with mask coverage support"},
      {"feathered_mask",
       [] {
         Document d = layered_document(2);
         add_mask(d, {MaskOwnerKind::kLayer, 1});
         // The document had no masks before, so item 0 is the one just added. Density is left
         // alone, so the feather radius by itself must trigger the check.
         d.masks.state.items[0].feather_radius_px = 3;
         return d;
       },
       [](TestBackend::Capabilities& c) { c.mask_effects = false; },
       "Raster mask density and feather require compositor mask effects support"},
      {"levels_adjustment",
       [] {
         Document d = layered_document(1);
         put_adjustment(d, levels_body());
         return d;
       },
       [](TestBackend::Capabilities& c) { c.levels = false; }, "The compositor does not support Levels adjustments"},
      {"channel_levels_adjustment",
       [] {
         Document d = layered_document(1);
         AdjustmentBody body = levels_body();
         body.levels = channel_levels();
         put_adjustment(d, body);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.channel_levels = false; },
       "The compositor does not support channel Levels adjustments"},
      {"curves_adjustment",
       [] {
         Document d = layered_document(1);
         AdjustmentBody body = levels_body();
         // Levels is cleared before Curves is set, so the body carries one payload and just the
         // Curves check can refuse it.
         body.levels.reset();
         body.curves = default_curves();
         put_adjustment(d, body);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.curves = false; }, "The compositor does not support Curves adjustments"},
      {"hsl_adjustment",
       [] {
         Document d = layered_document(1);
         AdjustmentBody body = levels_body();
         body.levels.reset();
         body.hsl = Hsl{10, 0, 0};
         put_adjustment(d, body);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.hsl = false; }, "The compositor does not support HSL adjustments"},
      {"posterize_adjustment",
       [] {
         Document d = layered_document(1);
         AdjustmentBody body = levels_body();
         body.levels.reset();
         body.quantization = Quantization{QuantizationEffect::posterize, 4};
         put_adjustment(d, body);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.quantization = false; },
       "The compositor does not support quantization adjustments"},
      {"filter_adjustment_mixes",
       [] {
         Document d = layered_document(1);
         AdjustmentBody body = levels_body();
         body.levels.reset();
         body.filter = 1;
         // The half amount matters: what this case lacks is backdrop mixing, not a capability for
         // the filter itself.
         body.amount = 0.5f;
         put_adjustment(d, body);
         return d;
       },
       [](TestBackend::Capabilities& c) { c.mixing = false; }, "The compositor does not support backdrop mixing"},
      {"curves_node",
       [] {
         // The document has no group tree, so the refusal must come from looking at the graph's
         // nodes.
         Document d = layered_document(1);
         put_layer_filter(d, NodeKind::Curves{default_curves()});
         return d;
       },
       [](TestBackend::Capabilities& c) { c.curves = false; }, "The compositor does not support Curves rendering"},
      {"channel_levels_node",
       [] {
         Document d = layered_document(1);
         put_layer_filter(d, NodeKind::Levels{channel_levels()});
         return d;
       },
       [](TestBackend::Capabilities& c) { c.channel_levels = false; },
       "The compositor does not support channel Levels rendering"},
      {"hsl_node",
       [] {
         Document d = layered_document(1);
         put_layer_filter(d, NodeKind::Hsl{Hsl{0, 20, 0}});
         return d;
       },
       [](TestBackend::Capabilities& c) { c.hsl = false; }, "The compositor does not support HSL rendering"},
      {"threshold_node",
       [] {
         Document d = layered_document(1);
         put_layer_filter(d, NodeKind::Quantization{{QuantizationEffect::threshold, 100}});
         return d;
       },
       [](TestBackend::Capabilities& c) { c.quantization = false; },
       "The compositor does not support quantization rendering"},
  };
}

}  // namespace tavelu::engine::fixtures
