// The compositing graph editor under scripted input: the node menus of the
// linked stack and of free compositing, right clicks on wires, and a
// generated JSON field in a node's body.

#include <gtest/gtest.h>

#include "desktop/panels/nodes/graph_editor.h"
#include "node_types_fixture.h"
#include "support/headless_frames.h"
#include "support/item_walk.h"
#include "ui/node_graph/editor.h"

namespace tavelu::desktop::nodes {
namespace {

using engine::Node;
using engine::NodeKind;
using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;
using ui::node_graph::Wire;

struct Scene {
  test::HeadlessUi ui;
  application::NodeDescriptorMap types = testing::node_types();
  WorkingGraph graph;
  NodeIndex layer, curves, blend, output;
  bool linked = true;
  ImVec2 origin;
  ImGuiID id = 0;
  ui::node_graph::ViewTransform view;

  Scene() {
    layer = graph.insert(ImVec2(0, 0), Node{"compositing.layer", 0, {}, NodeKind::Layer{0}});
    curves = graph.insert(ImVec2(0, 300), Node{"compositing.curves", 1, {}, NodeKind::Curves{}}, false);
    blend = graph.insert(ImVec2(400, 0), Node{"compositing.blend", 2, {}, NodeKind::Blend{}}, false);
    output = graph.insert(ImVec2(400, 300), Node{"compositing.output", 3, {}, NodeKind::Output{}}, false);
    graph.placement(layer).open = false;
    graph.wires().insert(Wire{{layer, 0}, {curves, 0}});
    graph.wires().insert(Wire{{curves, 0}, {blend, 1}});
    graph.wires().insert(Wire{{blend, 0}, {output, 0}});
  }
  test::HeadlessUi::Body body() {
    return [this](const ui::FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(1000, 800));
      ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
      NodesViewerContext context;
      context.node_types = &types;
      context.node_width = 156;
      context.linked = linked;
      origin = ImGui::GetCursorScreenPos();
      row_height = ImGui::GetTextLineHeightWithSpacing();
      id = ImGui::GetID("document-nodes");
      show_compositing_graph_editor(id, graph, context);
      view = ui::node_graph::node_graph_view(id).value_or(ui::node_graph::ViewTransform{});
      ImGui::End();
    };
  }
  // A point inside a node's header.
  ImVec2 header(NodeIndex node) {
    const ImVec2 at = graph.placement(node).position;
    const ImVec2 screen = view.to_screen(ImVec2(at.x + 60, at.y + 6));
    return ImVec2(origin.x + screen.x, origin.y + screen.y);
  }
  std::map<ImGuiID, ImVec2> menu_after_right_click(NodeIndex node) {
    ui.frames(2, body());
    ui.click(header(node), ui::PointerButton::secondary);
    ui.frames(3, body());
    const auto popups = test::open_popups(ui);
    if (popups.empty()) return {};
    menu = popups.back();
    return test::walk_items(ui, body(), menu);
  }
  ImGuiWindow* menu = nullptr;
  float row_height = 0;
  // A menu entry the walk could not reach: the one `rows` below `above`
  // (an open submenu holds the pointer's hover).
  ImVec2 below(ImVec2 above, int rows) const { return ImVec2(above.x, above.y + row_height * static_cast<float>(rows)); }
};

TEST(GraphEditorMenus, LinkedMenusByKind) {
  struct Case {
    const char* name;
    NodeIndex Scene::*node;
    bool insert_filter, delete_node;
  };
  const Case cases[] = {{"layer", &Scene::layer, true, false},
                        {"curves", &Scene::curves, true, true},
                        {"blend", &Scene::blend, false, false},
                        {"output", &Scene::output, false, false}};
  for (const Case& c : cases) {
    Scene scene;
    const auto items = scene.menu_after_right_click(scene.*c.node);
    if (!c.insert_filter && !c.delete_node) {
      EXPECT_TRUE(items.empty()) << c.name;
      continue;
    }
    ASSERT_NE(scene.menu, nullptr) << c.name;
    EXPECT_EQ(items.count(test::item_id(scene.menu, "Insert Filter")), c.insert_filter ? 1u : 0u) << c.name;
    // The submenu opens as the walk passes "Insert Filter"; what lies below
    // it is found by clicking it.
    if (c.delete_node) {
      scene.ui.move_pointer(scene.below(items.at(test::item_id(scene.menu, "Insert Filter")), 1));
      scene.ui.frames(3, scene.body());
      scene.ui.click(scene.ui.pointer());
      scene.ui.frames(3, scene.body());
      EXPECT_FALSE(scene.graph.contains(scene.*c.node)) << c.name;
    } else {
      EXPECT_EQ(items.size(), 1u) << c.name;
    }
  }
}

TEST(GraphEditorMenus, LinkedDeleteBridgesAndFreeDeleteDoesNot) {
  for (const bool linked : {true, false}) {
    Scene scene;
    scene.linked = linked;
    const auto items = scene.menu_after_right_click(scene.curves);
    ASSERT_NE(scene.menu, nullptr);
    if (linked) {
      scene.ui.move_pointer(scene.below(items.at(test::item_id(scene.menu, "Insert Filter")), 1));
      scene.ui.frames(3, scene.body());
      scene.ui.click(scene.ui.pointer());
    } else {
      const ImGuiID entry = test::item_id(scene.menu, "Delete Node");
      ASSERT_EQ(items.count(entry), 1u);
      scene.ui.click(items.at(entry));
    }
    scene.ui.frames(3, scene.body());
    EXPECT_FALSE(scene.graph.contains(scene.curves));
    EXPECT_EQ(scene.graph.wires().contains(Wire{{scene.layer, 0}, {scene.blend, 1}}), linked);
    EXPECT_TRUE(scene.graph.wires().contains(Wire{{scene.blend, 0}, {scene.output, 0}}));
  }
}

TEST(GraphEditorMenus, OutputNodeInFreeModeGoesWithItsWire) {
  Scene scene;
  scene.linked = false;
  const auto items = scene.menu_after_right_click(scene.output);
  ASSERT_NE(scene.menu, nullptr);
  const ImGuiID entry = test::item_id(scene.menu, "Delete Node");
  ASSERT_EQ(items.count(entry), 1u);
  EXPECT_EQ(items.count(test::item_id(scene.menu, "Insert Filter")), 0u);
  scene.ui.click(items.at(entry));
  scene.ui.frames(3, scene.body());
  EXPECT_FALSE(scene.graph.contains(scene.output));
  EXPECT_EQ(scene.graph.wires().size(), 2u);
}

TEST(GraphEditorBodies, AnUnfinishedJsonFieldWarnsWithoutResizingTheNode) {
  test::HeadlessUi ui;
  application::NodeDescriptorMap types = testing::node_types();
  // No built-in type has a property of any JSON value: the mix type with
  // one more, as a plugin might declare it (after "opacity" in key order,
  // so its field is the body's last).
  plugins::NodeTypeDescriptor noted = types.at("compositing.mix");
  noted.id = "plugin.mix";
  noted.parameters_schema["properties"]["payload"] = json::Value::object();
  types.emplace(noted.id, noted);
  WorkingGraph graph;
  const NodeIndex node = graph.insert(ImVec2(40, 40), Node{"plugin.mix", 0, {}, NodeKind::Mix{}});
  ImGuiID id = 0;
  const auto body = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    NodesViewerContext context;
    context.node_types = &types;
    context.node_width = 156;
    id = ImGui::GetID("document-nodes");
    show_compositing_graph_editor(id, graph, context);
    ImGui::End();
  };
  ui.frames(3, body);
  const auto frame_of_node = [&] {
    ImGui::SetCurrentContext(ui.context());
    const auto frames = ui::node_graph::node_graph_frames(id);
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? ui::node_graph::DrawnFrame{} : frames.front();
  };
  // The JSON field is the body's last item but the line kept for its
  // note, at the node's bottom.
  const ui::node_graph::DrawnFrame before = frame_of_node();
  const ImGuiStyle& style = ImGui::GetStyle();
  const float field = 2 * ImGui::GetTextLineHeight() + 2 * style.FramePadding.y;
  const float note = ImGui::GetTextLineHeight() + style.ItemSpacing.y;
  ui.click(ImVec2(before.screen.Min.x + 40, before.screen.Max.y - 8 - note - field / 2));
  ui.frames(2, body);
  ASSERT_NE(ui.context()->ActiveId, 0u);
  ASSERT_NE(ImGui::GetInputTextState(ui.context()->ActiveId), nullptr) << "the click missed the JSON field";
  ui.key(ui::Key::A, true, {.ctrl = true});
  ui.frame(body);
  ui.key(ui::Key::A, false);
  ui.frame(body);
  ui.type("[1,");
  ui.frame(body);
  // The warning has a line of its own under the field, kept while the
  // text parses: the node is no taller.
  EXPECT_FLOAT_EQ(frame_of_node().size.y, before.size.y);
  ui.type("2]");
  ui.frame(body);
  EXPECT_FLOAT_EQ(frame_of_node().size.y, before.size.y);
  EXPECT_TRUE(graph.contains(node));
}

}  // namespace
}  // namespace tavelu::desktop::nodes
