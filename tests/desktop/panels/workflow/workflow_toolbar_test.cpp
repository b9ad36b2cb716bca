// The workflow toolbar clicked in real frames: while the document's graph
// changed elsewhere "Save Workflow" and "Run All Nodes" do nothing; "Load
// Current" brings the editor in line; the check box keeps the atomic
// setting; "Validate" and "Fit Graph" raise their requests.

#include "desktop/panels/workflow/workflow_toolbar.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <string>

#include "desktop/panels/workflow/workflow_editor_model.h"
#include "support/headless_frames.h"
#include "support/item_walk.h"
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

// The picker opens below its button and is as large as its entries: at
// least the search field's 260 wide, at most 360 of list high.
TEST(WorkflowToolbar, ThePickerDropsFromItsButtonAndFitsItsEntries) {
  struct Case {
    const char* name;
    std::size_t entries;
    std::string title;
  };
  const Case cases[] = {
      {"two short entries", 2, "Fit"},
      {"one long entry", 1, std::string(70, 'W')},
      {"more entries than the list shows", 40, "Fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolbarScene scene;
    for (std::size_t index = 0; index < c.entries; ++index)
      testing::add(scene.catalogue, testing::node_type("action.t" + std::to_string(100 + index), {}, {}, c.title));
    scene.frame(false);
    scene.click("Add Plugin Node", false);
    for (int settle = 0; settle < 3; ++settle) scene.frame(false);
    // Measured inside a frame, where the toolkit's context is current.
    int open_popups = 0;
    ImVec2 position, size;
    ImVec2 button;
    float button_left = 0, frame = 0, list_width = 0, list_height = 0;
    ImGuiStyle style;
    scene.ui.frame([&](const ui::FrameInput&) {
      const ImGuiContext& g = *ImGui::GetCurrentContext();
      open_popups = g.OpenPopupStack.Size;
      if (open_popups == 1 && g.OpenPopupStack[0].Window != nullptr) {
        position = g.OpenPopupStack[0].Window->Pos;
        size = g.OpenPopupStack[0].Window->Size;
      }
      style = ImGui::GetStyle();
      frame = ImGui::GetFrameHeight();
      button = scene.centres.at("Add Plugin Node");
      button_left = button.x - (ImGui::CalcTextSize("Add Plugin Node").x / 2 + style.FramePadding.x);
      const float label = ImGui::CalcTextSize((c.title + " \u00B7 tests").c_str()).x;
      list_width = std::max(260.0f, label + 2 * style.FramePadding.x + style.ScrollbarSize);
      const auto rows = static_cast<float>(c.entries);
      list_height = std::min(360.0f, rows * frame + (rows - 1) * style.ItemSpacing.y);
    });
    ASSERT_EQ(open_popups, 1);
    // Within a point: the toolkit rounds a window's place.
    EXPECT_NEAR(position.x, button_left, 1.0f);
    EXPECT_NEAR(position.y, button.y + frame / 2 + style.ItemSpacing.y, 1.0f);
    EXPECT_FLOAT_EQ(size.x, list_width + 2 * style.WindowPadding.x);
    EXPECT_FLOAT_EQ(size.y, frame + style.ItemSpacing.y + list_height + 2 * style.WindowPadding.y);
  }
}

// Near the bottom or the right edge of the screen the picker still opens
// below its row, never over it: the list gets shorter and the menu moves
// left instead, for as long as it stays open.
TEST(WorkflowToolbar, ThePickerStaysBelowItsRowNearTheScreensEdges) {
  struct Case {
    const char* name;
    ImVec2 row;  // where the toolbar's window stands on the 1360 × 920 screen
  };
  const Case cases[] = {
      {"in the middle", {10, 100}},
      {"near the bottom", {10, 600}},
      {"nearer the bottom", {10, 800}},
      {"at the right edge", {1100, 100}},
      {"in the bottom right corner", {1100, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    application::NodeDescriptorMap catalogue;
    for (int index = 0; index < 40; ++index)
      testing::add(catalogue, testing::node_type("action.t" + std::to_string(100 + index), {}, {}, "Fit"));
    WorkflowEditorState state;
    engine::WorkflowGraph document;
    WorkflowTabRequests requests;
    test::HeadlessUi ui;
    ImVec2 button_min, button_max;
    const auto body = [&](const ui::FrameInput&) {
      ImGui::SetNextWindowPos(c.row);
      ImGui::SetNextWindowSize(ImVec2(1200, 300));
      ImGui::Begin("toolbar", nullptr, ImGuiWindowFlags_NoDecoration);
      WorkflowToolbarRequests toolbar{state, catalogue, document, 9, requests};
      const ImVec2 start = ImGui::GetCursorScreenPos();
      show_workflow_toolbar(toolbar);
      const ImVec2 label = ImGui::CalcTextSize("Add Plugin Node");
      const ImGuiStyle& style = ImGui::GetStyle();
      button_min = start;
      button_max = ImVec2(start.x + label.x + 2 * style.FramePadding.x, start.y + ImGui::GetFrameHeight());
      ImGui::End();
    };
    ui.frame(body);
    ui.click(ImVec2(button_min.x + 10, button_min.y + 5));
    ui.frames(3, body);
    // Every frame it stays open, not only the first.
    for (int frame = 0; frame < 6; ++frame) {
      ui.frame(body);
      const std::vector<ImGuiWindow*> popups = test::open_popups(ui);
      ASSERT_EQ(popups.size(), 1u);
      const ImVec2 at = popups[0]->Pos;
      const ImVec2 size = popups[0]->Size;
      EXPECT_GT(at.y, button_max.y) << "over its button";
      EXPECT_LE(at.y + size.y, 920.0f) << "past the bottom";
      EXPECT_LE(at.x + size.x, 1360.0f) << "past the right edge";
      EXPECT_LE(at.x, button_min.x + 1) << "not under its button's left";
      EXPECT_GE(at.x, 0.0f);
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
