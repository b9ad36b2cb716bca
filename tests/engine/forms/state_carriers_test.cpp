// The text reader and the tree reader agree wherever they are meant to: on
// random records, written as sorted value trees (so text order and tree
// order are one) and then broken in one place, both accept the same record
// or refuse with the same fault. What they may differ on by design (a
// repeated key, an array one element too long, an enumeration given as
// neither a string nor a one-key object) such inputs do not hold, except the
// last, whose pair of faults is allowed below.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/forms/brush_parameters.h"
#include "engine/forms/document_info.h"
#include "engine/forms/layer_metadata.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/view.h"
#include "forms_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

const float kFloats[] = {0.0f, -0.0f, 1.0f, 0.5f, 0.1f, 6.0f, -2.5f, 1e-7f, 3.4028235e38f, 0.85f, 0.11f, 0.01f};
const std::uint64_t kIds[] = {0, 1, 2, 3, 16, 4294967295ull, 4294967296ull, 18446744073709551615ull};

DocumentInfo random_info(Random& r) {
  DocumentInfo info;
  const std::uint32_t resolutions[] = {0, 1, 72, 300, 2400, 2401, 4294967295u};
  info.resolution_ppi = r.pick(resolutions);
  info.resolution_explicit = r.coin();
  if (r.coin()) {
    const std::uint32_t axes[] = {0, 2835, 2147483647u, 2147483648u};
    info.png_density = StoredDensity{r.pick(axes), r.pick(axes), r.coin() ? StoredDensity::Unit::kMeter : StoredDensity::Unit::kUnspecified};
  }
  const std::uint32_t backgrounds[] = {0, 0xFF000000u, 0xFF12AB0Fu, 0xFFFFFFFFu};
  info.initial_background = r.pick(backgrounds);
  return info;
}

OptionalStoredTransform random_transform(Random& r) {
  if (r.below(8) == 0) return std::nullopt;
  StoredTransform t;
  const double entries[] = {0.0, 1.0, -1.0, 0.5, 300.0, 4194305.0, 2.0, 1e-9};
  for (double& m : t.matrix) m = r.pick(entries);
  if (r.coin()) t.matrix = {1, 0, 0, 0, 1, 0};
  if (r.below(4) == 0) t.denominator = {r.pick(entries), r.pick(entries), r.pick(entries)};
  t.target = static_cast<StoredTransform::Target>(r.below(4));
  t.method = static_cast<StoredTransform::Method>(r.below(2));
  if (r.coin()) {
    StoredOwnerScope scope;
    scope.layer_count = static_cast<std::uint8_t>(r.below(4));
    for (std::size_t i = 0; i < scope.layer_count; ++i) scope.layer_ids[i] = r.pick(kIds);
    scope.mask_count = static_cast<std::uint8_t>(r.below(3));
    for (std::size_t i = 0; i < scope.mask_count; ++i) scope.mask_ids[i] = r.pick(kIds);
    if (r.coin()) scope.mask_owner_layer_id = r.pick(kIds);
    t.owners = scope;
  }
  return t;
}

Parameters random_parameters(Random& r) {
  Parameters p;
  for (float* field : {&p.radius, &p.opacity, &p.hardness, &p.stabilizer, &p.pressure_gamma, &p.minimum_radius, &p.spacing,
                       &p.flow, &p.tip_angle, &p.symmetry_x, &p.variation.size})
    if (r.coin()) *field = r.pick(kFloats);
  p.pressure_size = r.coin();
  if (r.coin()) {
    const std::uint8_t points[] = {0, 10, 50, 100, 101, 255};
    p.pressure_curve = PressurePoints{r.pick(points), r.pick(points), r.pick(points)};
  }
  p.opacity_mode = static_cast<OpacityMode>(r.below(2));
  p.tip_shape = static_cast<TipShape>(r.below(2));
  p.texture = static_cast<BrushTexture>(r.below(4));
  const std::uint32_t scales[] = {0, 1, 2, 8, 9};
  p.texture_scale = r.pick(scales);
  p.symmetry = static_cast<Symmetry>(r.below(4));
  const std::uint32_t seeds[] = {0, 7, 4294967295u};
  p.variation.seed = r.pick(seeds);
  const char* colors[] = {"#333743", "", "tab\there", "\xc3\xa9"};
  p.color = r.pick(colors);
  return p;
}

View random_view(Random& r) { return View{r.pick(kFloats), r.pick(kFloats), r.pick(kFloats), r.coin(), r.coin(), r.coin()}; }

LayerMetadataList random_layers(Random& r) {
  LayerMetadataList list(r.below(4));
  for (LayerRecord& layer : list) {
    layer.id = r.pick(kIds);
    layer.name = r.coin() ? "Ink" : "";
    layer.alpha_locked = r.coin();
    layer.position_locked = r.coin();
    layer.color_label = static_cast<ColorLabel>(r.below(8));
    if (r.coin()) layer.links = LayerLinks{{r.pick(kIds), r.pick(kIds)}, static_cast<std::uint32_t>(r.below(3))};
  }
  return list;
}

// Replaces one node of the tree (the root included) by a value of another kind.
void break_one_value(json::Value& tree, Random& r) {
  std::vector<json::Value*> nodes;
  std::vector<json::Value*> pending{&tree};
  while (!pending.empty()) {
    json::Value* node = pending.back();
    pending.pop_back();
    nodes.push_back(node);
    if (node->is_array())
      for (json::Value& element : *node) pending.push_back(&element);
    if (node->is_object())
      for (auto& [key, member] : node->items()) pending.push_back(&member);
  }
  const json::Value replacements[] = {json::Value(nullptr), json::Value(true), json::Value("x"), json::Value(1.5),
                                      json::Value(-1),      json::Value(300u), json::Value(4294967296ull),
                                      json::Value(1e40),    json::Value::array(), json::Value::array({1}),
                                      json::Value::object(), json::Value::object({{"x", 1}}), json::Value("dab")};
  *nodes[r.below(nodes.size())] = r.pick(replacements);
  if (r.below(4) == 0 && tree.is_object()) tree["unknown"] = r.pick(replacements);
}

std::string description(const std::string& outcome) {
  const auto at = outcome.rfind(" at line ");
  return outcome.rfind("ok ", 0) == 0 || at == std::string::npos ? outcome : outcome.substr(0, at);
}

// An enumeration given as no string and no one-key object: the text meets a
// syntax fault, the tree names what it found.
bool allowed_difference(const std::string& text, const std::string& tree) {
  return text == "expected value" && (tree.ends_with("expected string or map") ||
                                      tree == "invalid value: map, expected map with a single key");
}

template <typename R, typename Make>
void expect_carriers_agree(Make make, int rounds) {
  Random r(0x2545F4914F6CDD1Dull);
  int accepted = 0, refused = 0;
  for (int round = 0; round < rounds; ++round) {
    json::Value tree = write_value(make(r)).value();
    if (round % 3 != 0) break_one_value(tree, r);
    const std::string input = json::to_text(tree).value();
    const std::string text = description(text_outcome<R>(input));
    const std::string from_tree = tree_outcome<R>(input);
    if (allowed_difference(text, from_tree)) continue;
    EXPECT_EQ(text, from_tree) << input;
    (text.rfind("ok ", 0) == 0 ? accepted : refused) += 1;
  }
  // Both sides of the property are met often.
  EXPECT_GT(accepted, rounds / 10);
  EXPECT_GT(refused, rounds / 10);
}

TEST(StateCarriers, TextAndTreeReadersAgree) {
  expect_carriers_agree<DocumentInfo>(random_info, 3000);
  expect_carriers_agree<OptionalStoredTransform>(random_transform, 3000);
  expect_carriers_agree<Parameters>(random_parameters, 3000);
  expect_carriers_agree<View>(random_view, 3000);
  expect_carriers_agree<LayerMetadataList>(random_layers, 3000);
}

}  // namespace
}  // namespace tavelu::engine
