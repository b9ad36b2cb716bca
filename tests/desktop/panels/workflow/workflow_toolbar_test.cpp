// The workflow toolbar clicked in real frames: while the document's graph
// changed elsewhere "Save Workflow" and "Run All Nodes" do nothing; "Load
// Current" brings the editor in line; the check box keeps the atomic
// setting; "Validate" and "Fit Graph" raise their requests.

#include "desktop/panels/workflow/workflow_toolbar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "desktop/panels/workflow/workflow_editor_model.h"
#include "support/headless_frames.h"
#include "workflow_fixtures.h"

namespace tavelu::desktop {
namespace {

// Where each control of the row sits, from the toolkit's own measures.
std::map<std::string, ImVec2> row_centres(ImVec2 start) {
  const ImGuiStyle& style = ImGui::GetStyle();
  std::map<std::string, ImVec2> centres;
  float x = start.x;
  const float height = ImGui::GetFrameHeight();
  for (const char* label : {"Add Plugin Node", "Fit Graph", "Load Current", "Validate", "Save Workflow",
                            "Atomic Document Changes", "Run All Nodes"}) {
    const float text = ImGui::CalcTextSize(label).x;
    const bool check = std::string(label) == "Atomic Document Changes";
    const float width = check ? height + style.ItemInnerSpacing.x + text : text + style.FramePadding.x * 2;
    centres[label] = ImVec2(x + (check ? height / 2 : width / 2), start.y + height / 2);
    x += width + style.ItemSpacing.x;
  }
  return centres;
}

struct ToolbarScene {
  application::NodeDescriptorMap catalogue;
  WorkflowEditorState state;
  engine::WorkflowGraph document;
  WorkflowTabRequests requests;
  std::map<std::string, ImVec2> centres;
  test::HeadlessUi ui;

  void frame(bool changed_externally) {
    ui.frame([&](const ui::FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(1200, 300));
      ImGui::Begin("toolbar", nullptr, ImGuiWindowFlags_NoDecoration);
      centres = row_centres(ImGui::GetCursorScreenPos());
      requests = WorkflowTabRequests{.changed_externally = changed_externally};
      WorkflowToolbarRequests toolbar{state, catalogue, document, 9, requests};
      show_workflow_toolbar(toolbar);
      ImGui::End();
    });
  }
  // Press and release over a control; the requests of the release frame.
  WorkflowTabRequests click(const std::string& label, bool changed_externally) {
    ui.move_pointer(centres.at(label));
    ui.press();
    frame(changed_externally);
    ui.release();
    frame(changed_externally);
    return requests;
  }
};

TEST(WorkflowToolbar, SavingAndRunningWaitForLoadCurrentAfterAnOutsideChange) {
  ToolbarScene scene;
  testing::add(scene.catalogue, testing::node_type("action.view.fit", {}, {}));
  scene.document.nodes.push_back(
      {.id = 2, .type = "action.view.fit", .position = {0, 0}, .parameters = json::Value::object()});
  scene.frame(true);

  const WorkflowTabRequests save = scene.click("Save Workflow", true);
  EXPECT_FALSE(save.save);
  const WorkflowTabRequests run = scene.click("Run All Nodes", true);
  EXPECT_FALSE(run.save || run.run);

  scene.click("Load Current", true);
  EXPECT_EQ(scene.state.nodes.size(), 1u);
  EXPECT_TRUE(scene.state.baseline == scene.document);
  EXPECT_EQ(scene.state.seen_document_identity, 9u);

  const WorkflowTabRequests enabled = scene.click("Run All Nodes", false);
  EXPECT_TRUE(enabled.save && enabled.run);
  EXPECT_TRUE(scene.click("Save Workflow", false).save);
  EXPECT_TRUE(scene.click("Validate", false).validate);

  scene.state.fit_requested = false;
  scene.click("Fit Graph", false);
  EXPECT_TRUE(scene.state.fit_requested);

  EXPECT_FALSE(scene.state.atomic_off);
  scene.click("Atomic Document Changes", false);
  EXPECT_TRUE(scene.state.atomic_off);
  scene.click("Atomic Document Changes", false);
  EXPECT_FALSE(scene.state.atomic_off);
}

}  // namespace
}  // namespace tavelu::desktop
