// The workflow graph's compact text, which history estimates measure.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/json/json.h"
#include "engine/forms/workflow_graph.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::engine {
namespace {

// Checks the compact text of a workflow graph against exact strings, and that the measured size
// equals the length of the text written. Each parameter set supplies a position and its expected
// digits; separate checks cover copying, moving and comparing node parameters.
struct TextCase {
  const char* name;
  float x;
  float y;
  // The position as the compact text writes 32-bit floats (digits from the
  // JSON reference's f32 mode).
  const char* position;
};

// GoogleTest finds this by overload and prints the case name instead of raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class WorkflowText : public ::testing::TestWithParam<TextCase> {};

TEST_P(WorkflowText, WritesAndMeasuresPositionsAs32BitFloats) {
  WorkflowGraph graph;
  WorkflowNode node;
  node.id = 3;
  node.type = "a";
  node.position = {GetParam().x, GetParam().y};
  graph.nodes.push_back(node);
  const std::string expected = std::string("{\"version\":1,\"nodes\":[{\"id\":3,\"type\":\"a\",\"position\":[") +
                               GetParam().position + "],\"parameters\":{}}],\"edges\":[]}";
  std::string text;
  ASSERT_TRUE(write_text(graph, text).ok());
  // Empty parameters are still written, as an empty object. Widening 0.1f to a double first would
  // give more digits than 0.1.
  EXPECT_EQ(text, expected);
  EXPECT_EQ(measure_workflow_graph_size(graph), expected.size());
}

// The integral case, 2 to the power 24, must keep its trailing .0.
INSTANTIATE_TEST_SUITE_P(Positions, WorkflowText,
                         ::testing::Values(TextCase{"tenths", 0.1f, 0.3f, "0.1,0.3"},
                                           TextCase{"small", 1e-7f, -2.5f, "1e-7,-2.5"},
                                           TextCase{"integral", 16777216.0f, 0.0f, "16777216.0,0.0"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(WorkflowParameters, CopiesAreDeepAndMovedFromIsEmpty) {
  WorkflowParameters original(json::Value::object({{"k", 1}}));
  WorkflowParameters copy = original;
  copy.value()["k"] = 2;
  EXPECT_EQ(original.value(), json::Value::object({{"k", 1}}));
  EXPECT_NE(copy, original);
  WorkflowParameters moved = std::move(original);
  EXPECT_EQ(moved.value(), json::Value::object({{"k", 1}}));
  // A moved-from value must be an empty object, not null, so that it can still be written and
  // compared.
  EXPECT_EQ(original.value(), json::Value::object());
  EXPECT_EQ(WorkflowParameters{}, WorkflowParameters(json::Value::object()));
}

}  // namespace
}  // namespace tavelu::engine
