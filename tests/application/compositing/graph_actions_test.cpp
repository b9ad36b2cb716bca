// graph.read, graph.set and graph.catalog over the built compositing
// library, and over the same library with tables or capabilities taken
// away, so that each refusal names the capability that is missing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/adjustments/adjustment_session.h"
#include "plugins/native_adjustment_backend.h"
#include "plugins/plugin_library.h"

namespace tavelu::application {
namespace {

using json::Value;
using testing::AdjustmentSession;

// The built compositing library with some of its tables or capability bits removed.
std::shared_ptr<engine::NativeBackend> reduced_backend(const std::function<void(plugins::PluginTables&)>& reduce) {
  // The library is opened twice: once bound, to get at its full tables, and once as a bare module,
  // which a new PluginLibrary takes by move together with the reduced tables.
  auto bound = plugins::bind_plugin_library(TAVELU_COMPOSITING_MODULE, "compositing");
  EXPECT_TRUE(bound.ok());
  // EXPECT_TRUE records a failure but goes on, and ASSERT_TRUE can't be used in a function that
  // returns a value, so an early return guards value() here and again below. The caller then gets
  // null.
  if (!bound.ok()) return nullptr;
  plugins::PluginTables tables = bound.value()->tables();
  reduce(tables);
  auto module = plugins::load_plugin_library(TAVELU_COMPOSITING_MODULE);
  EXPECT_TRUE(module.ok());
  if (!module.ok()) return nullptr;
  return std::make_shared<plugins::NativeAdjustmentBackend>(
      std::make_shared<plugins::PluginLibrary>(std::move(module).value(), TAVELU_COMPOSITING_MODULE, tables));
}

// `kind` comes in by value, so a step held by a caller stays without id and position and can go
// into several graphs, as `levels` does below. No node_type is set, which leaves the typing to
// graph.set.
Value node(std::uint32_t id, Value kind) {
  kind["id"] = id;
  kind["position"] = {0, 0};
  return kind;
}

// `input` is the index of the port on the receiving node. A node with two sources, such as the mix
// below, needs one edge for 0 and one for 1.
Value edge(std::uint32_t from, std::uint32_t to, std::uint32_t input) {
  return Value{{"from", from}, {"to", to}, {"input", input}};
}

// layer 0 → each of `steps` in turn → output.
Value chain_graph(const std::vector<Value>& steps) {
  // Ids follow the order: the layer is 0, step i gets i + 1 and the output comes last. Two steps
  // give nodes 0 to 3 and edges 0→1, 1→2, 2→3; no steps join the layer straight to output 1. A
  // test that appends a node must pick an id past the output, such as 7 or 9.
  Value nodes = Value::array({node(0, {{"kind", "layer"}, {"index", 0}})});
  Value edges = Value::array();
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto id = static_cast<std::uint32_t>(i + 1);
    nodes.push_back(node(id, steps[i]));
    edges.push_back(edge(previous, id, 0));
    previous = id;
  }
  const auto output = static_cast<std::uint32_t>(steps.size() + 1);
  nodes.push_back(node(output, {{"kind", "output"}}));
  edges.push_back(edge(previous, output, 0));
  // There is no "linked" key, so this counts as a free graph, which the grouped document below
  // refuses.
  return Value{{"enabled", true}, {"nodes", nodes}, {"edges", edges}};
}

// All 26 modes in the order available_blend_modes reports them. The catalog's blend_modes is
// ordered differently: index 1 is multiply there and darken here.
const std::vector<std::string> display_order = {
    "normal",      "darken",       "multiply",     "color_burn", "linear_burn", "darker_color", "lighten",
    "screen",      "color_dodge",  "add",          "lighter_color", "overlay",  "soft_light",   "hard_light",
    "vivid_light", "linear_light", "pin_light",    "hard_mix",   "difference",  "exclusion",    "subtract",
    "divide",      "hue",          "saturation",   "color",      "luminosity"};

const char* renderer_keys[] = {"renderer_available",      "renderer_transparent", "renderer_mix",
                               "renderer_histogram_plan", "renderer_levels",      "renderer_channel_levels",
                               "renderer_curves",         "renderer_hsl",         "renderer_quantization"};

TEST(GraphRead, TheRendererAndTheBlendModesItOffers) {
  AdjustmentSession fixture;
  fixture.ok("layer.add");
  const Value read = fixture.ok("graph.read");
  for (const char* key : renderer_keys) EXPECT_EQ(read[key], true) << key;
  EXPECT_EQ(read["available_blend_modes"], Value(display_order));
  EXPECT_EQ(read["mode"], "linked");
  EXPECT_EQ(read["render_error"], nullptr);
  EXPECT_EQ(read["document_identity"], fixture.document().identity);
  // The view named source is the stored graph itself; the histogram tests also use a second view,
  // actual.
  EXPECT_EQ(read["graph"], read["histogram_views"]["source"]);
  EXPECT_EQ(read["default_graph"]["linked"], true);
  // One layer comes with the fixture's document, the other from layer.add.
  EXPECT_EQ(read["layers"].size(), 2u);

  // A document without a backend can still be read: the flags turn false and normal is the one
  // mode left, but the call is not refused.
  fixture.document().compositing.backend = nullptr;
  const Value bare = fixture.ok("graph.read");
  for (const char* key : renderer_keys) EXPECT_EQ(bare[key], false) << key;
  EXPECT_EQ(bare["available_blend_modes"], Value::array({"normal"}));
}

TEST(GraphCatalog, TheVocabularyOfAGraph) {
  AdjustmentSession fixture;
  const Value catalog = fixture.ok("graph.catalog");
  EXPECT_EQ(catalog["version"], 1);
  EXPECT_EQ(catalog["max_nodes"], 64);
  EXPECT_EQ(catalog["node_kinds"], (Value::array({"transparent", "layer", "filter", "levels", "curves", "hsl",
                                                  "quantization", "blend", "mix", "output"})));
  // The position in this list is also the number a raster stores: multiply is 1 here, and the
  // grouped test below looks for a blend_mode of 1.
  EXPECT_EQ(catalog["blend_modes"].size(), 26u);
  EXPECT_EQ(catalog["blend_modes"][1], "multiply");
  EXPECT_EQ(catalog["available_blend_modes"], Value(display_order));
  EXPECT_EQ(catalog["filters"], (Value::array({"invert", "grayscale", "brightness", "contrast", "saturation"})));
  EXPECT_EQ(catalog["image_type"], "straight_alpha_argb");
  EXPECT_EQ(catalog["destructive"], false);
  EXPECT_FALSE(catalog.contains("renderer_available"));
  EXPECT_FALSE(catalog.contains("renderer_transparent"));
  EXPECT_EQ(catalog["renderer_hsl"], true);
  // The definition may stand at any position, so the check doesn't depend on the order of the
  // list.
  bool levels = false;
  for (const Value& definition : catalog["definitions"]) levels = levels || definition["id"] == "compositing.levels";
  EXPECT_TRUE(levels);
}

TEST(GraphSet, TheStoredGraphAgainAddsNoStepAndNodesGetTheirTypes) {
  AdjustmentSession fixture;
  fixture.ok("layer.add");
  const Value stored = fixture.ok("graph.read")["graph"];
  // Counted after layer.add, so that the comparisons below see just the steps graph.set adds.
  const std::uint64_t steps = fixture.undo_steps();
  // The extra parentheses around the expected value keep the comma inside its braces from
  // splitting the macro's arguments.
  EXPECT_EQ(fixture.ok("graph.set", {{"graph", stored}}), (Value{{"graph", stored}}));
  EXPECT_EQ(fixture.undo_steps(), steps);

  Value untyped = chain_graph({{{"kind", "filter"}, {"filter", "invert"}, {"amount", 1}},
                               {{"kind", "quantization"}, {"quantization", {{"effect", "threshold"}, {"value", 9}}}}});
  Value blended = untyped;
  // No edge touches node 7, so this also shows that an unconnected node is accepted and typed. The
  // ids are now 0 layer, 1 filter, 2 quantization, 3 output and 7 blend.
  blended["nodes"].push_back(node(7, {{"kind", "blend"}, {"mode", "screen"}, {"opacity", 0.5}}));
  const Value set = fixture.ok("graph.set", {{"graph", blended}});
  // One step in all, because the first graph.set stored what was already there.
  EXPECT_EQ(fixture.undo_steps(), steps + 1);
  for (const Value& typed : set["graph"]["nodes"]) {
    EXPECT_TRUE(typed.contains("node_type"));
    if (typed["id"] == 7) {
      EXPECT_EQ(typed["node_type"], "compositing.blend");
    }
    if (typed["id"] == 1) {
      EXPECT_EQ(typed["node_type"], "compositing.filter");
    }
    // The type depends on the effect and not just on the kind: a quantization node with the effect
    // threshold becomes compositing.threshold.
    if (typed["id"] == 2) {
      EXPECT_EQ(typed["node_type"], "compositing.threshold");
    }
  }
  fixture.ok("history.undo");
  EXPECT_EQ(fixture.ok("graph.read")["graph"], stored);
}

TEST(GraphSet, RefusalsBeforeAnythingChanges) {
  AdjustmentSession fixture;
  const Value levels{{"kind", "levels"},
                     {"parameters",
                      {{"input_black", 0}, {"input_white", 255}, {"gamma", 2}, {"output_black", 0}, {"output_white", 255}}}};
  const Value hsl{{"kind", "hsl"}, {"hsl", {{"hue", 10}, {"saturation", 0}, {"lightness", 0}}}};
  const Value posterize{{"kind", "quantization"}, {"quantization", {{"effect", "posterize"}, {"value", 4}}}};
  Value typed_wrong = chain_graph({levels});
  // Index 1 is the levels step, because chain_graph puts the layer at index 0.
  typed_wrong["nodes"][1]["node_type"] = "compositing.blend";
  Value unknown_type = chain_graph({levels});
  unknown_type["nodes"][1]["node_type"] = "test.nothing";
  Value action_type = chain_graph({levels});
  action_type["nodes"][1]["node_type"] = "action.layer.add";
  // In the next three graphs node 9 has no path to the output, so the refusals hold even for nodes
  // that add nothing to the result. The mix gets both its inputs from the layer, so an open input
  // can't be the reason it is refused.
  Value transparent = chain_graph({});
  transparent["nodes"].push_back(node(9, {{"kind", "transparent"}}));
  Value mixed = chain_graph({});
  mixed["nodes"].push_back(node(9, {{"kind", "mix"}, {"opacity", 1}}));
  mixed["edges"].push_back(edge(0, 9, 0));
  mixed["edges"].push_back(edge(0, 9, 1));
  Value hard_mix = chain_graph({});
  hard_mix["nodes"].push_back(node(9, {{"kind", "blend"}, {"mode", "hard_mix"}, {"opacity", 1}}));

  // A case with a reduction pairs it with a graph that needs what was removed. A null `graph`
  // means that the argument is left out of the call.
  struct Case {
    const char* name;
    std::function<void(plugins::PluginTables&)> reduce;  // none: the whole library
    Value graph;
    ActionError error;
  };
  const auto no_hsl = [](plugins::PluginTables& t) { t.hsl.reset(); };
  // Where a chain has two effects, the missing one comes second, so the error must name the node
  // that can't be rendered and not the first effect met. In blend_modes each mode has the bit of
  // its own number, hence the 64-bit 1ull shifted by the mode.
  const std::vector<Case> cases = {
      {"no graph", nullptr, nullptr, {"invalid_arguments", "args is missing graph"}},
      {"a mask node", nullptr, chain_graph({{{"kind", "apply_mask"}, {"opacity", 1}}}),
       {"invalid_graph", "Mask nodes require a document mask descriptor context"}},
      {"an unregistered node type", nullptr, unknown_type, {"missing_node_type", "test.nothing"}},
      {"a workflow node type", nullptr, action_type, {"node_domain", "Image graphs can only use image nodes"}},
      {"a node type of another kind", nullptr, typed_wrong, {"node_binding", "Node type does not match the image operation"}},
      {"transparent without its capability",
       [](plugins::PluginTables& t) { t.compositor->capabilities &= ~TAVELU_COMPOSITOR_CAP_TRANSPARENT; }, transparent,
       {"renderer_missing", "Compositor does not support transparent image nodes"}},
      {"a blend mode above 7 it lacks",
       [](plugins::PluginTables& t) { t.compositor->blend_modes &= ~(1ull << TAVELU_BLEND_HARD_MIX); }, hard_mix,
       {"blend_mode_unavailable", "The compositor does not support this blend mode"}},
      {"a mix without mixing", [](plugins::PluginTables& t) { t.compositor->capabilities &= ~TAVELU_COMPOSITOR_CAP_MIX; },
       mixed, {"mix_unavailable", "The compositor does not support backdrop mixing"}},
      {"quantization it has, HSL it lacks", no_hsl, chain_graph({posterize, hsl}),
       {"hsl_unavailable", "The compositor does not support HSL rendering"}},
      {"levels it lacks", [](plugins::PluginTables& t) { t.levels.reset(); }, chain_graph({hsl, levels}),
       {"levels_unavailable", "The compositor does not support Levels rendering"}},
      {"quantization it lacks", [](plugins::PluginTables& t) { t.quantization.reset(); }, chain_graph({levels, posterize}),
       {"quantization_unavailable", "The compositor does not support quantization rendering"}},
  };
  AdjustmentSession session;
  // Kept from before the loop, because the loop overwrites the backend and cases without a
  // reduction need the full one again.
  const std::shared_ptr<engine::NativeBackend> whole = session.document().compositing.backend;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    session.document().compositing.backend = test.reduce ? reduced_backend(test.reduce) : whole;
    // Read after the swap, so that both graphs compared below are read with the same backend.
    const Value before = session.ok("graph.read");
    const std::uint64_t steps = session.undo_steps();
    Value args = Value::object();
    if (!test.graph.is_null()) args["graph"] = test.graph;
    EXPECT_EQ(session.refusal("graph.set", args), test.error);
    // A refusal must leave no undo step and the same stored graph. Later cases rely on this too,
    // as they all share one session.
    EXPECT_EQ(session.undo_steps(), steps);
    EXPECT_EQ(session.ok("graph.read")["graph"], before["graph"]);
  }
}

TEST(GraphSet, AMaskNodeIsRefusedAlsoWhenTheDocumentHasMasks) {
  AdjustmentSession fixture;
  fixture.ok("selection.shape", {{"kind", "rectangle"}, {"x", 1}, {"y", 1}, {"width", 5}, {"height", 5}});
  const Value created = fixture.ok("adjustment.create", {{"node_type", "compositing.hsl"}, {"mask_source", "selection"}});
  // This mask exists in the document, made from the selection above, so the refusal can't be put
  // down to an unknown mask id.
  const std::uint64_t mask = created["mask_ids"][0];
  Value graph = fixture.ok("graph.read")["graph"];
  graph["nodes"].push_back(node(50, {{"kind", "mask_source"}, {"mask_id", mask}}));
  EXPECT_EQ(fixture.refusal("graph.set", {{"graph", graph}}),
            (ActionError{"invalid_graph", "Mask nodes require a document mask descriptor context"}));
}

TEST(GraphSet, AGroupedDocumentTakesOnlyLinkedGraphsAndItsLayersFollowTheirChains) {
  AdjustmentSession fixture;
  fixture.ok("layer.add");
  fixture.ok("layer.add");
  fixture.group_layers(1, 2);
  EXPECT_EQ(fixture.ok("graph.read")["mode"], "grouped");
  EXPECT_EQ(fixture.refusal("graph.set", {{"graph", chain_graph({})}}),
            (ActionError{"group_graph", "Ungroup layers before enabling free compositing"}));
  Value linked = fixture.ok("graph.read")["graph"];
  ASSERT_EQ(linked["linked"], true);
  // Just the first blend node is changed, so that one raster and no more should follow it.
  bool changed = false;
  for (Value& entry : linked["nodes"])
    if (entry["kind"] == "blend" && !changed) {
      entry["mode"] = "multiply";
      changed = true;
    }
  ASSERT_TRUE(changed);
  fixture.ok("graph.set", {{"graph", linked}});
  std::vector<std::uint32_t> modes;
  for (const engine::Raster& raster : fixture.document().layers.rasters) modes.push_back(raster.blend_mode);
  // The edit is carried back from the graph to the rasters: one of them now holds 1, multiply, and
  // the first keeps 0.
  EXPECT_EQ(std::count(modes.begin(), modes.end(), 1u), 1) << "one layer multiplies";
  EXPECT_EQ(modes[0], 0u);
}

TEST(GraphSet, AContactEndsOnlyWhenNoColourEffectIsInvolved) {
  // ASSERT_TRUE leaves only the function it stands in, which must return void. A failed press
  // therefore ends this lambda and is recorded, but the test itself goes on.
  const auto down = [](AdjustmentSession& fixture) {
    ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "down"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());
  };
  AdjustmentSession grouped;
  grouped.ok("layer.add");
  grouped.group_layers(0, 1);
  down(grouped);
  // The graph passed is the one just read, so in a grouped document even an unchanged graph is
  // refused during a contact.
  EXPECT_EQ(grouped.refusal("graph.set", {{"graph", grouped.ok("graph.read")["graph"]}}),
            (ActionError{"stroke_active", "Finish the current contact before changing grouped layer filters"}));

  AdjustmentSession fixture;
  down(fixture);
  const Value hsl{{"kind", "hsl"}, {"hsl", {{"hue", 5}, {"saturation", 0}, {"lightness", 0}}}};
  EXPECT_EQ(fixture.refusal("graph.set", {{"graph", chain_graph({hsl})}}),
            (ActionError{"stroke_active", "Finish the current contact before editing prepared color effects"}));
  // The refusal must not end the contact as a side effect. The next call needs it still active, to
  // show that an accepted graph with a plain invert filter is what ends it.
  EXPECT_TRUE(fixture.session.contact.active());
  fixture.ok("graph.set", {{"graph", chain_graph({{{"kind", "filter"}, {"filter", "invert"}, {"amount", 1}}})}});
  EXPECT_FALSE(fixture.session.contact.active());
}

}  // namespace
}  // namespace tavelu::application
