// The small document-state records against the serde reference of
// fixtures/state (see generate.py there): for every case, what the text
// reader, the tree reader and the value-tree writer give, faults with their
// positions.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/forms/brush_parameters.h"
#include "engine/forms/composition.h"
#include "engine/forms/group_tree.h"
#include "engine/forms/raster_masks.h"
#include "engine/forms/selection.h"
#include "engine/forms/workflow_graph.h"
#include "engine/forms/document_info.h"
#include "engine/forms/layer_metadata.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/transform_parameters.h"
#include "engine/forms/view.h"
#include "forms_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// Hides the record type behind plain functions on the input, so that one table keyed by name can
// serve every kind of record.
struct Mode {
  std::function<std::string(std::string_view)> text, tree, value;
  // What was read writes a text and a tree that read back as the same record.
  std::function<void(std::string_view, int)> identities;
};

template <typename R>
void expect_identities(std::string_view input, int line_number) {
  auto read = read_text<R>(input);
  // Refused input has nothing to write back; its fault is compared separately against the
  // fixture's answers.
  if (!read.ok()) return;
  // The first written text is the yardstick, not the input, which may order members differently or
  // spell out defaults.
  const std::string text = text_of(*read);
  auto again = read_text<R>(text);
  // A failed assertion leaves only this function, so the caller goes on to the next fixture line.
  ASSERT_TRUE(again.ok()) << again.error().message() << ", fixture line " << line_number;
  EXPECT_EQ(text_of(*again), text) << "fixture line " << line_number;
  const json::Value tree = write_value(*read).value();
  auto from_tree = read_value<R>(tree);
  ASSERT_TRUE(from_tree.ok()) << from_tree.error().message() << ", fixture line " << line_number;
  EXPECT_EQ(write_value(*from_tree).value(), tree) << "fixture line " << line_number;
  // Ties the carriers together: a record that went through the tree must give the same text as the
  // one read directly.
  EXPECT_EQ(text_of(*from_tree), text) << "fixture line " << line_number;
}

// The order must match the members of Mode. The first three have the same signature, so a swap
// would compile and compare the wrong answers.
template <typename R>
Mode mode_of() {
  return {text_outcome<R>, tree_outcome<R>, value_outcome<R>, expect_identities<R>};
}

// Only a prefix at the very start counts, since rfind is limited to position 0. So hex:6f6b stands
// for ok, and an answer with hex: further in stays as it is.
std::string decoded(const std::string& answer) {
  return answer.rfind("hex:", 0) == 0 ? decode_hex(answer.substr(4)) : answer;
}

TEST(StateForms, AgreeWithTheReferenceTable) {
  const std::map<std::string, Mode> modes = {
      {"document-info", mode_of<DocumentInfo>()},   {"stored-transform", mode_of<OptionalStoredTransform>()},
      {"transform-parameters", mode_of<TransformParameters>()},
      {"parameters", mode_of<Parameters>()},         {"variation", mode_of<BrushVariation>()},
      {"view", mode_of<View>()},                     {"tool", mode_of<ToolKind>()},
      {"layer-metadata", mode_of<LayerMetadataList>()},  {"workflow", mode_of<WorkflowGraph>()},
      {"adjustments", mode_of<Adjustments>()},            {"groups", mode_of<OptionalGroupTree>()},
      {"mask-state", mode_of<MaskState>()},               {"mask-owner", mode_of<MaskOwner>()},
      {"paint-target", mode_of<PaintTarget>()},           {"selection", mode_of<SelectionState>()},
      {"composition", mode_of<Composition>()},            {"metadata", mode_of<Metadata>()}};
  const auto lines = read_fixture("state/state_cases.txt");
  // Guards against a fixture that is cut short or not loaded, with which the loop would pass while
  // checking little or nothing.
  ASSERT_GT(lines.size(), 1900u);
  for (const FixtureLine& line : lines) {
    ASSERT_GE(line.answers.size(), 2u) << "fixture line " << line.line_number;
    const std::string& name = line.answers[0];
    // Preset lines carry a single answer: the input is read as full parameters and only its preset
    // part is written, the cast choosing that form. They skip the four-column check below.
    if (name == "preset") {
      auto read = read_text<Parameters>(line.input);
      ASSERT_TRUE(read.ok()) << read.error().message();
      EXPECT_EQ("ok " + text_of(static_cast<const PresetParameters&>(*read)), decoded(line.answers[1]))
          << "fixture line " << line.line_number;
      continue;
    }
    ASSERT_EQ(line.answers.size(), 4u) << "fixture line " << line.line_number;
    // An unknown record name makes at() throw, so a misspelt fixture line cannot pass unnoticed.
    const Mode& mode = modes.at(name);
    EXPECT_EQ(mode.text(line.input), decoded(line.answers[1])) << name << " text, fixture line " << line.line_number;
    EXPECT_EQ(mode.tree(line.input), decoded(line.answers[2])) << name << " tree, fixture line " << line.line_number;
    EXPECT_EQ(mode.value(line.input), decoded(line.answers[3])) << name << " value, fixture line " << line.line_number;
    mode.identities(line.input, line.line_number);
  }
}

}  // namespace
}  // namespace tavelu::engine
