// Request builders and rules of the Layers panel: the layer batch, the
// rename test, the filter arguments, the rewrite over several targets, and
// the colours of colour label names.

#include "desktop/panels/layers/requests.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/panels/layers/color_labels.h"
#include "desktop/panels/layers/layer_queries.h"
#include "layer_documents.h"

namespace tavelu::desktop {
namespace {

// The tests compare arguments as parsed values, so spacing in the JSON literals below plays no
// part in a match.
json::Value parse(const char* text) { return json::Value::parse(text); }

TEST(LayerRequests, BatchDropsTheLayerAddress) {
  const std::vector<std::uint64_t> ids = {3, 5};
  // Both layer_id 4 and index 0 must vanish from the inner args, although 4 is not among the
  // targets 3 and 5. Left in place, each would name a single layer inside a request meant for
  // several. Only visible survives, and the ids move to layer_ids one level up.
  const Action batch = build_layer_batch_request("layer.set", ids, parse(R"({"layer_id":4,"index":0,"visible":false})"));
  EXPECT_EQ(batch.action, "layer.batch");
  EXPECT_FALSE(batch.expected_revision.has_value());
  EXPECT_EQ(batch.args, parse(R"({"action":"layer.set","layer_ids":[3,5],"args":{"visible":false}})"));
  // Ids are passed on as given: a repeated 2 stays twice and is not folded into one. Null args
  // stay null too and do not turn into an empty object.
  const std::vector<std::uint64_t> repeated = {2, 2};
  EXPECT_EQ(build_layer_batch_request("layer.clear", repeated, nullptr).args,
            parse(R"({"action":"layer.clear","layer_ids":[2,2],"args":null})"));
}

TEST(LayerRequests, WhichRequestsAreRenames) {
  struct Case {
    const char* action;
    const char* args;
    bool rename;
  };
  // A group.set counts as a rename only while name is its one change: group_id may stand beside it
  // or be left out, but an added opacity ends it. Without a name, or with null args, the answer is
  // false and not a failure. A layer.set that holds only a name is no rename either.
  const Case cases[] = {
      {"layer.rename", R"({"layer_id":1,"name":"Ink"})", true},
      {"group.set", R"({"group_id":2,"name":"Face"})", true},
      {"group.set", R"({"name":"Face"})", true},
      {"group.set", R"({"group_id":2,"name":"Face","opacity":0.5})", false},
      {"group.set", R"({"group_id":2})", false},
      {"group.set", "null", false},
      {"layer.set", R"({"name":"Ink"})", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_rename_request(Action{c.action, parse(c.args), std::nullopt}), c.rename) << c.action << " " << c.args;
}

TEST(LayerRequests, FilterArguments) {
  struct Case {
    LayerFilter filter;
    const char* args;
  };
  // The members in order are query, visible, selected, lock and colour label. For visible and
  // selected, 1 means true, 0 means false and 2 leaves the key out. Lock 0 asks nothing, 1 and 2
  // give locked true and false, and 3 to 5 each name one kind of lock. Label 255 leaves the key
  // out, while 0 is a real choice that asks for layers labelled "none". A default filter therefore
  // gives an empty object.
  const Case cases[] = {
      {LayerFilter{}, "{}"},
      {LayerFilter{"ink", 2, 2, 0, 255}, R"({"query":"ink"})"},
      {LayerFilter{"", 1, 0, 0, 255}, R"({"visible":true,"selected":false})"},
      {LayerFilter{"", 0, 1, 0, 0}, R"({"visible":false,"selected":true,"color_label":"none"})"},
      {LayerFilter{"", 2, 2, 1, 7}, R"({"locked":true,"color_label":"gray"})"},
      {LayerFilter{"", 2, 2, 2, 1}, R"({"locked":false,"color_label":"red"})"},
      {LayerFilter{"", 2, 2, 3, 255}, R"({"pixel_locked":true})"},
      {LayerFilter{"", 2, 2, 4, 255}, R"({"position_locked":true})"},
      {LayerFilter{"", 2, 2, 5, 255}, R"({"alpha_locked":true})"},
  };
  for (const Case& c : cases) EXPECT_EQ(build_layer_filter_query(c.filter), parse(c.args)) << c.args;
  EXPECT_FALSE(LayerFilter{}.active());
  EXPECT_TRUE((LayerFilter{"", 1, 2, 0, 255}.active()));
  // Label 0 makes the filter active, since it searches for unlabelled layers; 255 is the value
  // that means no label filter.
  EXPECT_TRUE((LayerFilter{"", 2, 2, 0, 0}.active()));
}

TEST(LayerRequests, SeveralTargetsTurnPerLayerRequestsIntoOneBatch) {
  const std::vector<std::uint64_t> targets = {2, 4};
  const std::vector<std::uint64_t> one = {4};
  struct Case {
    const char* name;
    Action request;
    const char* batch_args;  // null: unchanged
  };
  // The select step names layer 4 and the transform step has no args of its own. The rewrite must
  // take its action from the second step, drop the select step along with the atomic flag, and
  // supply an empty object for the missing args.
  const Action flip{"pipeline.run",
                    parse(R"({"atomic":true,"steps":[{"id":"select","action":"layer.select","args":{"layer_id":4}},
                                                    {"id":"transform","action":"layer.flip_vertical"}]})"),
                    std::nullopt};
  // The first four requests act on one layer and lose their layer_id to the batch; the rest of
  // their args, such as to or color_label, are kept. The last three must come back untouched: the
  // fill pipeline has no select step, and the group move and the merge carry their own lists.
  const Case cases[] = {
      {"a flip in a pipeline", flip, R"({"action":"layer.flip_vertical","layer_ids":[2,4],"args":{}})"},
      {"a move", Action{"layer.move", parse(R"({"layer_id":4,"to":2})"), std::nullopt},
       R"({"action":"layer.move","layer_ids":[2,4],"args":{"to":2}})"},
      {"a duplicate", Action{"layer.duplicate", parse(R"({"layer_id":4})"), std::nullopt},
       R"({"action":"layer.duplicate","layer_ids":[2,4],"args":{}})"},
      {"a colour label", Action{"layer.set", parse(R"({"layer_id":4,"color_label":"red"})"), std::nullopt},
       R"({"action":"layer.set","layer_ids":[2,4],"args":{"color_label":"red"}})"},
      {"a fill pipeline", Action{"pipeline.run",
                                 parse(R"({"steps":[{"id":"fill","action":"layer.fill_color","args":{"color":"#000000"}}]})"),
                                 std::nullopt},
       nullptr},
      {"a group move", Action{"group.move", parse(R"({"items":[],"parent_id":0,"index":0})"), std::nullopt}, nullptr},
      {"a merge", Action{"layer.merge_selected", parse(R"({"layer_ids":[2,4]})"), std::nullopt}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Action rewritten = rewrite_for_targets(c.request, targets);
    if (c.batch_args == nullptr) {
      EXPECT_EQ(rewritten, c.request);
    } else {
      EXPECT_EQ(rewritten.action, "layer.batch");
      EXPECT_EQ(rewritten.args, parse(c.batch_args));
    }
    // With a single target each request stays as it was, even those that become a batch for two.
    EXPECT_EQ(rewrite_for_targets(c.request, one), c.request);
  }
}

TEST(LayerRequests, ColourLabelTextColours) {
  struct Case {
    std::uint8_t label;
    bool dark;
    Rgba8 text;
    Rgba8 expected;
  };
  // Without dark, alpha is mixed like the colours: fully transparent text under label 1 gets 0.45
  // × 255 + 0.5 = 115.25, cut to 115. With dark, the label's own colour replaces the text colour:
  // 0xE9, 0x96, 0xA0 is the same 233, 150, 160 as in the first case. Labels 0 and 9 have no
  // colour, so the text comes back whole, its alpha of 200 included.
  const Case cases[] = {
      // 0.45 × 233 + 0.5 = 105.35, 0.45 × 150 + 0.5 = 68.0, 0.45 × 160 + 0.5 = 72.5.
      {1, false, {0, 0, 0, 255}, {105, 68, 72, 255}},
      // Blue on white: 0.55 × 255 + 0.45 × (148, 185, 230) + 0.5.
      {5, false, {255, 255, 255, 255}, {207, 224, 244, 255}},
      {1, false, {0, 0, 0, 0}, {105, 68, 72, 115}},
      {1, true, {10, 20, 30, 255}, {0xE9, 0x96, 0xA0, 255}},
      {7, true, {10, 20, 30, 255}, {0xA3, 0xA0, 0xAA, 255}},
      {0, true, {10, 20, 30, 200}, {10, 20, 30, 200}},
      {9, false, {10, 20, 30, 200}, {10, 20, 30, 200}},
  };
  for (const Case& c : cases) {
    const Rgba8 got = color_label_text_colour(c.label, c.dark, c.text);
    // The casts make a failure print numbers; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(got, c.expected) << int(c.label) << " -> " << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                               << int(got.a);
  }
  EXPECT_EQ(color_label_json_name(0), "none");
  EXPECT_EQ(color_label_json_name(6), "violet");
  // A label past the last colour, 7, falls back to the name of label 0.
  EXPECT_EQ(color_label_json_name(8), "none");
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// Python 3.11 hashes bytes with SipHash-1-3; PYTHONHASHSEED=0 makes both
// keys zero: PYTHONHASHSEED=0 python3 -c "print(hash(b'a') & (2**64 - 1))".
TEST(LayerStateStampReference, SipHashAsPythonHashesBytes) {
  const auto bytes = [](std::string_view text) {
    return std::vector<unsigned char>(text.begin(), text.end());
  };
  // SipHash reads eight bytes at a time and closes with a word that holds the leftover bytes and
  // the length. The two texts are shorter than one word; these 64 bytes fill eight words exactly
  // and leave nothing over, so both paths are covered.
  std::vector<unsigned char> counting(64);
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(siphash13(bytes("a")), 4644417185603328019u);
  EXPECT_EQ(siphash13(bytes("TaVeLu")), 3243036392438681441u);
  EXPECT_EQ(siphash13(counting), 8493894268803903686u);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST(LayerStateStamp, EveryShownPropertyChangesIt) {
  const engine::Document base = testing::layer_document(3);
  const std::uint64_t stamp = hash_layers_panel_state(base);
  // Hashing the same document twice must agree, or the inequalities below would prove nothing.
  EXPECT_EQ(hash_layers_panel_state(base), stamp);
  struct Case {
    const char* name;
    void (*change)(engine::Document&);
  };
  const Case cases[] = {
      {"name", [](engine::Document& d) { d.layers.records[1].name = "Ink"; }},
      {"visibility", [](engine::Document& d) { d.layers.rasters[1].visible = 0; }},
      {"opacity", [](engine::Document& d) { d.layers.rasters[1].opacity = 128; }},
      {"blend mode", [](engine::Document& d) { d.layers.rasters[1].blend_mode = 1; }},
      {"alpha lock", [](engine::Document& d) { d.layers.records[2].alpha_locked = true; }},
      {"pixel lock", [](engine::Document& d) { d.layers.records[2].pixel_locked = true; }},
      {"position lock", [](engine::Document& d) { d.layers.records[2].position_locked = true; }},
      {"colour label", [](engine::Document& d) { d.layers.records[0].color_label = engine::ColorLabel::kBlue; }},
      {"selection", [](engine::Document& d) { d.layers.selected_ids = {1, 3}; }},
      {"active layer", [](engine::Document& d) { d.layers.active = 2; }},
      {"layer id", [](engine::Document& d) { d.layers.records[0].id = 9; }},
      {"identity", [](engine::Document& d) { d.identity += 1; }},
      {"a layer more", [](engine::Document& d) { d = testing::layer_document(4); }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy. If changes piled up in one document, a property missing
    // from the hash would go unnoticed behind an earlier change.
    engine::Document changed = base;
    c.change(changed);
    EXPECT_NE(hash_layers_panel_state(changed), stamp) << c.name;
  }
}

}  // namespace
}  // namespace tavelu::desktop
