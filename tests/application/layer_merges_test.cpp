// Merges bake exactly what the display shows: for random stacks (blend
// modes, opacity, hidden layers, a group), the display after merge down,
// merge visible and flatten is the display before, byte for byte (a merge
// down above the bottom pair within the rounding of baking the pair on its
// own, checked against one-pixel stacks computed in Python), stamp visible
// adds a layer holding that display, and one undo restores every plane.
// Then the refusals, as a table, each also during a pen contact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "builtin_session.h"
#include "reference_script.h"
#include "engine/composition/derivation.h"
#include "engine/graph/blend_mode.h"
#include "engine/graph/default_graph.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;
using testing::pixels_digest;

// Draws below a bound from a fixed seed, so every run sees the same stacks.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(engine_() % bound); }
  bool one_in(std::uint32_t n) { return below(n) == 0; }

 private:
  std::mt19937 engine_;
};

struct RandomStack {
  std::size_t layers = 2;
  bool grouped = false;
};

// A stack of 2 to 6 painted layers with random modes, opacities and
// visibility; maybe a group over some of them.
RandomStack build_random_stack(BuiltinSession& s, Draw& random) {
  RandomStack stack;
  stack.layers = 2 + random.below(5);
  s.grow_to(stack.layers);
  s.paint_patterns(random.below(1u << 31));
  for (std::size_t index = 0; index < stack.layers; ++index) {
    const std::string mode(engine::blend_mode_name(random.one_in(3) ? random.below(engine::blend_mode_count) : 0));
    s.ok("layer.set", json::Value{{"index", index},
                                  {"blend_mode", mode},
                                  {"opacity", random.one_in(2) ? 1.0 : random.below(256) / 255.0},
                                  {"visible", !random.one_in(5)}});
  }
  if (random.one_in(3) && stack.layers >= 3) {
    const auto layers = static_cast<std::uint32_t>(stack.layers);
    const std::size_t first = random.below(layers - 1);
    const std::size_t last = first + 1 + random.below(layers - 1 - static_cast<std::uint32_t>(first));
    s.group_layers(first, last, !random.one_in(4), static_cast<std::uint8_t>(random.one_in(2) ? 255 : random.below(256)));
    stack.grouped = true;
  }
  return stack;
}

// What a merge down of a pair above the bottom may change of the display.
// The pair is baked over transparent black and laid over the layers below,
// where the display blends its two layers in turn, so the pair's alpha and
// colour are rounded once more. Alpha stays within 1 (every backdrop alpha
// with every pair of layer alphas, 256^3 cases, was tried in Python). Each
// premultiplied channel, colour x alpha on the 0..65025 scale, stays below
// 640: five roundings of under half a step of 255 each (the merged pair's
// colour and alpha, the result's colour, and the walk's two colours). A
// straight channel is that over alpha, so at a low alpha it moves further:
// 4 at alpha 57, as the one-pixel stacks below show. Each visible normal
// layer above rounds both sides once more (up to 256 more) and keeps the
// alpha bound; a layer of another mode above keeps only the alpha bound, as
// its formula reads the straight colour below it.
struct PairRounding {
  std::size_t normal_above = 0;
  bool other_mode_above = false;
};

void expect_within_pair_rounding(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                                 const PairRounding& above) {
  const std::uint32_t premultiplied_bound = 640 + 256 * static_cast<std::uint32_t>(above.normal_above);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const int alpha_before = static_cast<int>(before[i] >> 24);
    const int alpha_after = static_cast<int>(after[i] >> 24);
    EXPECT_LE(std::abs(alpha_after - alpha_before), 1) << "pixel " << i;
    if (above.other_mode_above) continue;
    for (int shift = 0; shift < 24; shift += 8) {
      const int was = static_cast<int>((before[i] >> shift) & 255u) * alpha_before;
      const int is = static_cast<int>((after[i] >> shift) & 255u) * alpha_after;
      EXPECT_LT(static_cast<std::uint32_t>(std::abs(is - was)), premultiplied_bound) << "pixel " << i;
    }
  }
}

// The layers above the pair that end at `top` that blend into the display.
PairRounding layers_above(const engine::Document& document, std::size_t top) {
  PairRounding above;
  const auto& rasters = document.layers.rasters;
  for (std::size_t index = top + 1; index < rasters.size(); ++index) {
    if (!rasters[index].visible || rasters[index].opacity == 0) continue;
    if (rasters[index].blend_mode == 0) {
      ++above.normal_above;
    } else {
      above.other_mode_above = true;
    }
  }
  return above;
}

// The merge keeps the display (byte for byte, or for a pair above the
// bottom within its rounding), and one undo gives back every plane and the
// display.
void expect_display_kept(BuiltinSession& s, const std::string& action, const json::Value& args,
                         std::optional<PairRounding> pair = std::nullopt) {
  const std::string display = s.display_digest();
  const std::vector<std::uint32_t> before = s.document().display.composite;
  const std::string document = s.document_digest();
  const auto undo_before = s.document().history.undo.count;
  auto merged = s.run(action, args);
  ASSERT_TRUE(merged.ok()) << action << ": " << merged.error().code << ": " << merged.error().message;
  if (!pair) {
    EXPECT_EQ(s.display_digest(), display) << action;
  } else {
    (void)s.display_digest();
    expect_within_pair_rounding(before, s.document().display.composite, *pair);
  }
  EXPECT_EQ(s.document().history.undo.count, undo_before + 1) << action;
  s.ok("history.undo");
  EXPECT_EQ(s.document_digest(), document) << action;
  EXPECT_EQ(s.display_digest(), display) << action;
}

TEST(LayerMergesAreRenders, RandomStacks) {
  Draw random(20240611);
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    BuiltinSession s(37, 29);
    const RandomStack stack = build_random_stack(s, random);
    const auto& rasters = s.document().layers.rasters;
    // Merge down where its rule allows it: the bottom pair, or two visible
    // normal layers that are siblings.
    for (std::size_t target = 1; target < stack.layers; ++target) {
      const bool visible = rasters[target - 1].visible && rasters[target].visible;
      const bool normal = rasters[target - 1].blend_mode == 0 && rasters[target].blend_mode == 0;
      if (!visible || (target > 1 && !normal) || stack.grouped) continue;
      SCOPED_TRACE("merge down " + std::to_string(target));
      // The bottom pair bakes over transparency exactly as the display
      // starts; a pair above is baked on its own and then laid over the
      // rest, one rounding more than the display's walk up the stack.
      std::optional<PairRounding> pair;
      if (target > 1) pair = layers_above(s.document(), target);
      expect_display_kept(s, "layer.merge_down", json::Value{{"index", target}}, pair);
    }
    const bool any_visible = std::any_of(rasters.begin(), rasters.end(), [](const auto& r) { return r.visible != 0; });
    if (any_visible) {
      expect_display_kept(s, "layer.merge_visible", json::Value::object());
    } else {
      EXPECT_EQ(s.refusal("layer.merge_visible"), (ActionError{"layer_merge", "There are no visible layers to merge"}));
    }
    expect_display_kept(s, "layer.flatten", json::Value::object());

    const std::string display = s.display_digest();
    const std::string document = s.document_digest();
    s.ok("layer.stamp_visible");
    const engine::Document& d = s.document();
    ASSERT_EQ(d.layers.rasters.size(), stack.layers + 1);
    EXPECT_EQ(pixels_digest(d.layers.rasters.back().pixels), display);
    EXPECT_EQ(d.layers.records.back().name, "Merged copy");
    EXPECT_EQ(d.layers.active, stack.layers);
    s.ok("history.undo");
    EXPECT_EQ(s.document_digest(), document);
  }
}

// One-pixel stacks of three normal layers with low alphas, the display
// before and after merging the top two from the compositor's formulas in
// Python; each stays within the rounding of a pair above the bottom.
TEST(LayerMergesReference, APairAboveTheBottomOfOnePixel) {
  const auto cases = tavelu::testing::reference_json_lines("tests/application/reference/merge_down.py");
  ASSERT_FALSE(cases.empty()) << "the reference did not run";
  for (const nlohmann::json& c : cases) {
    SCOPED_TRACE(c["name"].get<std::string>());
    BuiltinSession s(1, 1);
    s.grow_to(3);
    for (std::size_t index = 0; index < 3; ++index) {
      const std::uint32_t opacity = c["layers"][index][1].get<std::uint32_t>();
      s.ok("layer.set", json::Value{{"index", index}, {"opacity", opacity / 255.0}});
      ASSERT_EQ(s.document().layers.rasters[index].opacity, opacity);
      s.document().layers.rasters[index].pixels[0] = c["layers"][index][0].get<std::uint32_t>();
    }
    engine::mark_document_fully_damaged(s.document());
    (void)s.display_digest();
    const std::vector<std::uint32_t> before = s.document().display.composite;
    EXPECT_EQ(before[0], c["before"].get<std::uint32_t>());
    s.ok("layer.merge_down", json::Value{{"index", 2}});
    (void)s.display_digest();
    EXPECT_EQ(s.document().display.composite[0], c["after"].get<std::uint32_t>());
    expect_within_pair_rounding(before, s.document().display.composite, PairRounding{});
  }
}

// Four layers named A..D, each fully painted one colour so a merge's
// result is known; all normal, opaque, visible.
void name_and_fill(BuiltinSession& s) {
  s.grow_to(4);
  const char* names[] = {"A", "B", "C", "D"};
  const std::uint32_t colours[] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  for (std::size_t index = 0; index < 4; ++index) {
    s.ok("layer.rename", json::Value{{"index", index}, {"name", names[index]}});
    auto& pixels = s.document().layers.rasters[index].pixels;
    std::fill(pixels.begin(), pixels.end(), colours[index]);
  }
  engine::mark_document_fully_damaged(s.document());
}

void free_graph(BuiltinSession& s) {
  s.document().compositing.graph = engine::build_default_layer_graph(engine::raster_blend_modes(s.document()));
  ASSERT_TRUE(engine::refresh_composition_state(s.document()).ok());
}

TEST(LayerMerges, Refusals) {
  struct Case {
    const char* name;
    void (*setup)(BuiltinSession&);
    const char* action;
    json::Value args;
    ActionError error;
  };
  const Case cases[] = {
      {"merge down of the bottom layer", [](BuiltinSession&) {}, "layer.merge_down", {{"index", 0}},
       {"layer_merge", "There is no layer below this layer"}},
      {"merge down of a multiply layer above others",
       [](BuiltinSession& s) { s.ok("layer.set", {{"index", 3}, {"blend_mode", "multiply"}}); }, "layer.merge_down",
       {{"index", 3}},
       {"layer_merge", "Backdrop-dependent blend modes above other layers require Merge Visible or Flatten Image"}},
      {"merge down onto a hidden layer", [](BuiltinSession& s) { s.ok("layer.set", {{"index", 1}, {"visible", false}}); },
       "layer.merge_down", {{"index", 2}}, {"layer_merge", "Both layers must be visible before merging down"}},
      {"merge down of a layer naming no layer", [](BuiltinSession&) {}, "layer.merge_down", {{"layer_id", 99}},
       {"invalid_layer", "Layer ID does not exist"}},
      {"merge down of a free graph", free_graph, "layer.merge_down", {{"index", 1}},
       {"layer_merge", "Layer merges and Stamp Visible require linked composition; use Flatten Image to bake a free graph"}},
      {"stamp of a free graph", free_graph, "layer.stamp_visible", json::Value::object(),
       {"layer_merge", "Layer merges and Stamp Visible require linked composition; use Flatten Image to bake a free graph"}},
      {"stamp of sixteen layers", [](BuiltinSession& s) { s.grow_to(16); }, "layer.stamp_visible", json::Value::object(),
       {"layer_merge", "Layer count or document pixel limit reached"}},
      {"merge down of a pixel-locked layer", [](BuiltinSession& s) { s.ok("layer.set", {{"index", 1}, {"pixel_locked", true}}); },
       "layer.merge_down", {{"index", 2}}, {"pixel_locked", "Unlock layer pixels before editing them"}},
      {"flatten with an alpha-locked layer", [](BuiltinSession& s) { s.ok("layer.set", {{"index", 0}, {"alpha_locked", true}}); },
       "layer.flatten", json::Value::object(), {"alpha_locked", "Unlock layer transparency before merging these layers"}},
      {"merge down across a group's edge", [](BuiltinSession& s) { s.group_layers(2, 3); }, "layer.merge_down",
       {{"index", 2}}, {"layer_merge", "Merge Down requires adjacent raster siblings in the same group"}},
      {"a grouped document without a compositor",
       [](BuiltinSession& s) {
         s.group_layers(1, 2);
         s.document().compositing.backend.reset();
       },
       "layer.flatten", json::Value::object(),
       {"layer_merge", "Groups require a compositor library with transparent-source support"}},
  };
  // Each also with a pen contact open: the merge refuses before it ends the
  // contact, so the stroke stays open and uncommitted.
  for (const Case& c : cases) {
    for (const bool drawing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (drawing ? ", during a contact" : ""));
      BuiltinSession s;
      name_and_fill(s);
      c.setup(s);
      if (drawing) {
        ASSERT_TRUE(s.run("canvas.pointer", {{"phase", "down"}, {"x", 5}, {"y", 5}}).ok());
      }
      const std::string before = s.document_digest();
      const auto undo = s.document().history.undo.count;
      EXPECT_EQ(s.refusal(c.action, c.args), c.error);
      EXPECT_EQ(s.document_digest(), before);
      EXPECT_EQ(s.document().history.undo.count, undo);
      EXPECT_EQ(s.session.contact.active(), drawing);
    }
  }
}

TEST(LayerMerges, WhatTheResultKeeps) {
  {
    SCOPED_TRACE("merge down of C onto B keeps B's record, normal and opaque, active");
    BuiltinSession s;
    name_and_fill(s);
    s.ok("layer.set", {{"index", 1}, {"opacity", 0.5}, {"color_label", "red"}});
    const std::uint64_t b = s.layer_ids()[1];
    const json::Value state = s.ok("layer.merge_down", {{"index", 2}});
    ASSERT_EQ(state["layers"].size(), 3u);
    const json::Value& merged = state["layers"][1];
    EXPECT_EQ(merged["id"], b);
    EXPECT_EQ(merged["name"], "B");
    EXPECT_EQ(merged["color_label"], "red");
    EXPECT_EQ(merged["opacity"], 1.0);
    EXPECT_EQ(merged["blend_mode"], "normal");
    EXPECT_EQ(merged["visible"], true);
    EXPECT_EQ(state["active_layer"], 1);
    // C was opaque over B.
    EXPECT_EQ(s.document().layers.rasters[1].pixels[0], 0xFF708090u);
  }
  {
    SCOPED_TRACE("merge visible around a hidden layer lands above it, with the top visible record");
    BuiltinSession s;
    name_and_fill(s);
    s.ok("layer.delete", {{"index", 3}});
    s.ok("layer.set", {{"index", 1}, {"visible", false}});
    const std::vector<std::uint64_t> ids = s.layer_ids();
    const json::Value state = s.ok("layer.merge_visible");
    ASSERT_EQ(state["layers"].size(), 2u);
    EXPECT_EQ(state["layers"][0]["id"], ids[1]);
    EXPECT_EQ(state["layers"][1]["id"], ids[2]);
    EXPECT_EQ(state["layers"][1]["name"], "C");
    EXPECT_EQ(state["active_layer"], 1);
  }
  {
    SCOPED_TRACE("merge visible of one visible layer changes nothing");
    BuiltinSession s;
    name_and_fill(s);
    for (int index : {0, 1, 2}) s.ok("layer.set", {{"index", index}, {"visible", false}});
    const std::string before = s.document_digest();
    const auto undo = s.document().history.undo.count;
    EXPECT_EQ(s.ok("layer.merge_visible")["layers"].size(), 4u);
    EXPECT_EQ(s.document_digest(), before);
    EXPECT_EQ(s.document().history.undo.count, undo);
  }
  {
    SCOPED_TRACE("flatten of a grouped document leaves no tree");
    BuiltinSession s;
    name_and_fill(s);
    s.group_layers(0, 1);
    EXPECT_EQ(s.ok("layer.flatten")["layers"].size(), 1u);
    EXPECT_FALSE(s.document().layers.groups.has_value());
  }
  {
    SCOPED_TRACE("flatten of a free graph: one layer with the top visible record and a linked graph");
    BuiltinSession s;
    name_and_fill(s);
    s.ok("layer.set", {{"index", 3}, {"visible", false}});
    free_graph(s);
    const std::uint64_t c = s.layer_ids()[2];
    const json::Value state = s.ok("layer.flatten");
    ASSERT_EQ(state["layers"].size(), 1u);
    EXPECT_EQ(state["layers"][0]["id"], c);
    EXPECT_EQ(state["layers"][0]["name"], "C");
    EXPECT_TRUE(s.document().compositing.graph.linked);
  }
  {
    SCOPED_TRACE("stamp visible adds the composite on top and selects it");
    BuiltinSession s;
    name_and_fill(s);
    s.ok("layer.select", {{"index", 0}});
    const json::Value state = s.ok("layer.stamp_visible");
    ASSERT_EQ(state["layers"].size(), 5u);
    EXPECT_EQ(state["layers"][4]["name"], "Merged copy");
    EXPECT_EQ(state["active_layer"], 4);
    EXPECT_EQ(s.document().layers.rasters[4].pixels[0], 0xFFA0B0C0u);
  }
}

}  // namespace
}  // namespace tavelu::application
