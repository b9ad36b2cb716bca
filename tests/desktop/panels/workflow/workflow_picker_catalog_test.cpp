// The workflow picker over the node types the program describes from its
// built-in plugins: every action and public state type, no image type.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/panels/workflow/workflow_picker.h"
#include "support/builtin_registry.h"

namespace tavelu::desktop {
namespace {

TEST(WorkflowPickerCatalog, OffersTheActionAndStateTypesButNoImageType) {
  const application::NodeDescriptorMap& catalogue = test::builtin_node_types();
  std::size_t actions = 0, states = 0;
  for (const auto* descriptor : picker_entries(catalogue, "")) {
    EXPECT_FALSE(descriptor->id.starts_with("compositing.")) << descriptor->id;
    actions += descriptor->id.starts_with("action.");
    states += descriptor->id.starts_with("state.");
  }
  std::size_t described_actions = 0, described_states = 0;
  for (const auto& [id, descriptor] : catalogue) {
    described_actions += id.starts_with("action.");
    described_states += id.starts_with("state.");
  }
  EXPECT_EQ(actions, described_actions);
  EXPECT_EQ(states, described_states);
  EXPECT_GT(states, 0u);
  // Found by its registered title.
  std::vector<std::string> found;
  for (const auto* descriptor : picker_entries(catalogue, "add layer")) found.push_back(descriptor->id);
  EXPECT_NE(std::find(found.begin(), found.end(), "action.layer.add"), found.end()) << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace tavelu::desktop
