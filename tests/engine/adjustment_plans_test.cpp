// Adjustment plans: limits, parameter rules, table preparation and reuse.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/adjustment_plans.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

using fixtures::TestBackend;

// Taking the common parameter type lets a test pass Hsl{} or a Curves value directly; the
// conversion happens once and the result is then copied count times.
std::vector<AdjustmentParameters> repeated(const AdjustmentParameters& parameter, size_t count) {
  return std::vector<AdjustmentParameters>(count, parameter);
}

// Both limits are checked from the parameters alone, with no document or backend present. Hsl
// needs no table, so 65 of them can exceed the intent limit but not the table limit. Curves takes
// three tables each, so 22 of them stay below the 65 refused above yet ask for 66 tables.
TEST(PlanTables, LimitsComeBeforeAnyPreparation) {
  const Curves curves = default_curves();
  EXPECT_EQ(failure_of(count_plan_tables(repeated(Hsl{}, 65))), "Color intent limit exceeded");
  EXPECT_EQ(failure_of(count_plan_tables(repeated(curves, 22))), "Color table limit exceeded");
  // 21 Curves give 63 tables and one Levels gives one more, so this chain lands on 64 and must
  // still be accepted.
  std::vector<AdjustmentParameters> exact = repeated(curves, 21);
  exact.emplace_back(Levels{});
  auto count = count_plan_tables(exact);
  ASSERT_TRUE(count.ok()) << count.error();
  EXPECT_EQ(count.value(), 64u);
}

struct ParameterCase {
  const char* name;
  AdjustmentParameters parameters;
  bool valid;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParameterCase. Failures then print the case name instead of the raw bytes of the struct.
void PrintTo(const ParameterCase& c, std::ostream* out) { *out << c.name; }

class AdjustmentParameterRules : public ::testing::TestWithParam<ParameterCase> {};

// Compares just the verdict; the wording of the Levels refusal is checked in the last test of this
// suite.
TEST_P(AdjustmentParameterRules, AcceptOnlyRenderableValues) {
  EXPECT_EQ(validate_adjustment_parameters(GetParam().parameters).ok(), GetParam().valid);
}

// Sets the three inputs that the Levels rule looks at and leaves the other fields at their
// defaults.
Levels levels_with(double gamma, uint8_t black, uint8_t white) {
  Levels levels;
  levels.gamma = gamma;
  levels.input_black = black;
  levels.input_white = white;
  return levels;
}

// The cases sit on both sides of a bound: gamma 10 passes and 10.5 fails, and equal endpoints fail
// because black must be strictly below white. The quantization bound depends on the effect, since
// 256 is valid for posterize and invalid for threshold. NaN needs its own case because comparisons
// such as value < low or value > high are both false for it. The names become test name suffixes,
// so they must be unique and use just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Edges, AdjustmentParameterRules,
    ::testing::Values(ParameterCase{"gamma_10", levels_with(10.0, 0, 255), true},
                      ParameterCase{"gamma_10_5", levels_with(10.5, 0, 255), false},
                      ParameterCase{"equal_endpoints", levels_with(1.0, 200, 200), false},
                      ParameterCase{"posterize_1", Quantization{QuantizationEffect::posterize, 1}, false},
                      ParameterCase{"posterize_256", Quantization{QuantizationEffect::posterize, 256}, true},
                      ParameterCase{"threshold_255", Quantization{QuantizationEffect::threshold, 255}, true},
                      ParameterCase{"threshold_256", Quantization{QuantizationEffect::threshold, 256}, false},
                      ParameterCase{"hue_minus_180", Hsl{-180, 0, 0}, true},
                      ParameterCase{"hue_180_5", Hsl{180.5, 0, 0}, false},
                      ParameterCase{"saturation_nan", Hsl{0, std::nan(""), 0}, false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A one-layer document whose chain holds the given adjustment nodes.
Document with_nodes(const std::vector<NodeKind>& kinds) {
  // Ids 0 and 1 belong to the layer and the output, so adjustments are numbered from 2. Two kinds
  // give the edges 0 to 2, 2 to 3 and 3 to 1; an empty list joins the layer straight to the
  // output. In graph.nodes the adjustment k sits at index k + 1, which tests rely on when they
  // replace a node.
  Document document = fixtures::layered_document(1);
  Graph& graph = document.compositing.graph;
  graph = Graph{true, true, {Node{"compositing.layer", 0, {}, NodeKind::Layer{0}}}, {}};
  uint32_t previous = 0;
  for (size_t k = 0; k < kinds.size(); ++k) {
    const auto id = static_cast<uint32_t>(k + 2);
    graph.nodes.push_back(Node{std::nullopt, id, {}, kinds[k]});
    graph.edges.push_back({previous, id, 0});
    previous = id;
  }
  graph.nodes.push_back(Node{"compositing.output", 1, {}, NodeKind::Output{}});
  graph.edges.push_back({previous, 1, 0});
  // A new backend for each document keeps the preparation counts of one document apart from those
  // of another.
  document.compositing.backend = std::make_shared<TestBackend>();
  return document;
}

// Moves just the first point of two curves, so the green and blue curves stay as default_curves
// made them. With the test backend the chosen outputs show up in the tables as offsets.
Curves curves_with_offsets(uint8_t master, uint8_t red) {
  Curves curves = default_curves();
  curves.master.points[0].output = master;
  curves.red.points[0].output = red;
  return curves;
}

// One flat vector holds three blocks of 256 entries, red first and green second. Sums wrap at 256:
// for x = 250 the red entry is 280 - 256 = 24 and the green entry is 260 - 256 = 4.
TEST(AdjustmentPlans, CurveTablesApplyTheMasterFirst) {
  Document document = with_nodes({NodeKind::Curves{curves_with_offsets(10, 20)}});
  auto plans = prepare_adjustment_plans(document, document.compositing.graph.nodes, true);
  ASSERT_TRUE(plans.ok()) << plans.error();
  // Success can also carry a null pointer, meaning there are no plans, so ok() alone does not
  // allow the dereference below.
  ASSERT_NE(plans.value(), nullptr);
  const std::vector<uint8_t>& tables = plans.value()->tables;
  ASSERT_EQ(tables.size(), 3u * 256);
  for (uint32_t x = 0; x < 256; ++x) {
    EXPECT_EQ(tables[x], static_cast<uint8_t>(x + 10 + 20)) << x;        // red: C_red[M[x]]
    EXPECT_EQ(tables[256 + x], static_cast<uint8_t>(x + 10)) << x;       // green: identity after the master
  }
}

TEST(AdjustmentPlans, ChangingOneParameterPreparesOnlyItsTables) {
  std::vector<NodeKind> kinds;
  // The five nodes differ only in input black, and the test backend yields x ^ black, so entry 1
  // of a table tells which node it was prepared for.
  for (uint8_t k = 0; k < 5; ++k) kinds.emplace_back(NodeKind::Levels{levels_with(1.0, k, 255)});
  Document document = with_nodes(kinds);
  auto& backend = static_cast<TestBackend&>(*document.compositing.backend);
  auto first = prepare_adjustment_plans(document, document.compositing.graph.nodes, true);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(backend.preparations, 5);
  // The test installs the plans itself, so the next call receives a document that already holds
  // them and can hand back the same pointer.
  document.compositing.installed.adjustment_plans = first.value();
  auto same = prepare_adjustment_plans(document, document.compositing.graph.nodes, true);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same.value(), first.value());  // the held plans, shared
  EXPECT_EQ(backend.preparations, 5);
  // Index 0 is the layer, so index 3 is the third adjustment, whose table is block 2. One more
  // preparation makes six. Entry 1 of that block becomes 1 ^ 99 = 98 in the new plans and stays 1
  // ^ 2 = 3 in the old ones, while block 4 still reads 1 ^ 4 = 5 at its old place.
  document.compositing.graph.nodes[3].kind = NodeKind::Levels{levels_with(1.0, 99, 255)};
  auto changed = prepare_adjustment_plans(document, document.compositing.graph.nodes, true);
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_EQ(backend.preparations, 6);
  EXPECT_NE(changed.value(), first.value());
  EXPECT_EQ(changed.value()->tables[2 * 256 + 1], 1 ^ 99);
  EXPECT_EQ(first.value()->tables[2 * 256 + 1], 1 ^ 2);  // other holders keep the old plans
  EXPECT_EQ(changed.value()->tables[4 * 256 + 1], 1 ^ 4);
}

// Neither kind adds a table, yet both appear in the parameters list, one entry per node. The Hsl
// values are also kept in a list of their own.
TEST(AdjustmentPlans, HslAndQuantizationCarryParametersOnly) {
  Document document = with_nodes({NodeKind::Hsl{Hsl{12, -3, 4}},
                                  NodeKind::Quantization{{QuantizationEffect::threshold, 9}}});
  auto plans = prepare_adjustment_plans(document, document.compositing.graph.nodes, true);
  ASSERT_TRUE(plans.ok()) << plans.error();
  EXPECT_TRUE(plans.value()->tables.empty());
  ASSERT_EQ(plans.value()->hsl.size(), 1u);
  EXPECT_EQ(plans.value()->hsl[0].hue, 12);
  EXPECT_EQ(plans.value()->parameters.size(), 2u);
}

// A null pointer here is a successful result. A chain without adjustments gives it even when the
// last argument is true, whereas a missing Levels capability gives it for false and an error for
// true.
TEST(AdjustmentPlans, NoPlansWithoutAdjustmentsABackendOrTheCapability) {
  Document plain = fixtures::layered_document(1);
  plain.compositing.backend = std::make_shared<TestBackend>();
  EXPECT_EQ(prepare_adjustment_plans(plain, plain.compositing.graph.nodes, true).value(), nullptr);
  Document unbound = with_nodes({NodeKind::Levels{}});
  unbound.compositing.backend.reset();
  EXPECT_EQ(prepare_adjustment_plans(unbound, unbound.compositing.graph.nodes, false).value(), nullptr);
  Document lacking = with_nodes({NodeKind::Levels{}});
  static_cast<TestBackend&>(*lacking.compositing.backend).capabilities.levels = false;
  EXPECT_EQ(prepare_adjustment_plans(lacking, lacking.compositing.graph.nodes, false).value(), nullptr);
  EXPECT_EQ(failure_of(prepare_adjustment_plans(lacking, lacking.compositing.graph.nodes, true)),
            "The compositor does not support Levels rendering");
  // Parameters are checked whatever the flag.
  Document invalid = with_nodes({NodeKind::Levels{levels_with(0.0, 0, 255)}});
  // Gamma 0.0 is below the lower bound of 0.1 while the endpoints 0 and 255 are in order, so gamma
  // alone causes the refusal.
  EXPECT_EQ(failure_of(prepare_adjustment_plans(invalid, invalid.compositing.graph.nodes, false)),
            "Levels require input black < white and finite gamma from 0.1 to 10");
}

}  // namespace
}  // namespace tavelu::engine
