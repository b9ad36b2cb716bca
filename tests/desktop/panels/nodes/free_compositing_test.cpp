// Graph Options → Switch to Free Compositing follows the rule graph.set and
// the state checks follow: once an adjustment is gone its tree of layers
// alone allows a free graph, and Apply to Canvas goes through with the
// session recording on; with a real group the item is disabled. In free
// compositing the toolbar's Add Node menu and the graph's own menu offer
// every image node type the built-in plugins register, and a node added,
// wired and applied by mouse changes the canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nodes_panel.h"
#include "support/frame_text.h"
#include "support/rgba_image.h"

namespace tavelu::desktop::nodes {
namespace {

TEST(NodesTabFreeCompositing, AppliesOnceTheAdjustmentIsGone) {
  NodesPanel nodes("nodes-free-after-adjustment");
  run(nodes.app(), "adjustment.create", json::Value{{"node_type", "compositing.curves"}, {"name", "C"}});
  run(nodes.app(), "adjustment.delete", json::Value{{"adjustment_id", 1}});
  nodes.frames(3);
  ASSERT_TRUE(nodes.press("Graph Options"));
  ASSERT_TRUE(nodes.choose("Switch to Free Compositing"));
  ASSERT_FALSE(nodes.app().nodes_tab->linked);
  ASSERT_TRUE(nodes.press("Apply to Canvas"));
  EXPECT_FALSE(nodes.app().session().document.compositing.graph.linked) << nodes.app().nodes_tab->status;
  EXPECT_FALSE(nodes.app().session().replay.journal_error.has_value()) << *nodes.app().session().replay.journal_error;
  run(nodes.app(), "layer.add", json::Value::object());
}

TEST(NodesTabFreeCompositing, IsDisabledWithARealGroup) {
  NodesPanel nodes("nodes-free-with-group");
  run(nodes.app(), "group.create",
      json::Value{{"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", 1}}})}});
  nodes.frames(3);
  ASSERT_TRUE(nodes.press("Layer Filters"));
  ASSERT_TRUE(nodes.press("Graph Options"));
  // Drawn, with the reason beside it under the pointer, and deaf to a click.
  const auto item = test::find_drawn_text(test::drawn_texts(nodes.ui()), "Switch to Free Compositing");
  ASSERT_TRUE(item);
  nodes.ui().move_pointer(item->centre());
  nodes.frames(2);
  EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(nodes.ui()), "Groups require linked layer filters."));
  nodes.ui().click(item->centre());
  nodes.frames(3);
  EXPECT_TRUE(nodes.app().nodes_tab->linked);
  EXPECT_TRUE(nodes.app().session().document.compositing.graph.linked);
}

// The image node types of the compositing manifest, in id order, with
// their titles there.
const std::vector<std::pair<std::string, std::string>> image_types = {
    {"compositing.blend", "Blend Layers"},   {"compositing.curves", "Curves"},
    {"compositing.filter", "Color Filter"},  {"compositing.hsl", "Hue/Saturation"},
    {"compositing.layer", "Layer Source"},   {"compositing.levels", "Levels"},
    {"compositing.mix", "Backdrop Mix"},     {"compositing.output", "Canvas Output"},
    {"compositing.posterize", "Posterize"},  {"compositing.threshold", "Threshold"},
    {"compositing.transparent", "Transparent"}};

// The ids of the entries of the innermost open menu, top down, as the
// pointer finds them; "?" for an entry that is no image node type.
std::vector<std::string> menu_entries(NodesPanel& nodes) {
  const auto popups = test::open_popups(nodes.ui());
  if (popups.empty()) return {};
  const auto items = test::walk_items(nodes.ui(), nodes.body(), popups.back());
  std::vector<std::pair<float, std::string>> found;
  for (const auto& [item, at] : items) {
    std::string id = "?";
    for (const auto& [type, title] : image_types)
      if (test::item_id(popups.back(), title, {type}) == item) id = type;
    found.emplace_back(at.y, id);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> ids;
  for (const auto& entry : found) ids.push_back(entry.second);
  return ids;
}

std::vector<std::string> image_type_ids() {
  std::vector<std::string> ids;
  for (const auto& entry : image_types) ids.push_back(entry.first);
  return ids;
}

std::optional<ui::node_graph::NodeIndex> slot_of_type(const WorkingGraph& graph, std::string_view type) {
  for (const auto slot : graph.indexes())
    if (graph[slot].node_type == type) return slot;
  return std::nullopt;
}

void switch_to_free(NodesPanel& nodes) {
  nodes.frames(3);
  ASSERT_TRUE(nodes.press("Graph Options"));
  ASSERT_TRUE(nodes.choose("Switch to Free Compositing"));
  ASSERT_FALSE(nodes.app().nodes_tab->linked);
}

// A point of the graph's empty canvas, well inside the tab and away from
// every node.
ImVec2 empty_canvas_point(NodesPanel& nodes) {
  const auto frames = nodes.drawn();
  float bottom = 0;
  for (const auto& frame : frames) bottom = std::max(bottom, frame.screen.Max.y);
  return ImVec2(60, std::min(bottom + 120, 860.0f));
}

TEST(NodesTabFreeCompositing, AddNodeOffersEveryImageTypeAndAddsTheChosenOne) {
  NodesPanel nodes("nodes-free-add-node");
  switch_to_free(nodes);
  ASSERT_TRUE(nodes.press("Add Node"));
  EXPECT_EQ(menu_entries(nodes), image_type_ids());
  const std::size_t before = nodes.app().nodes_tab->widget.size();
  ASSERT_TRUE(nodes.choose("Levels", {"compositing.levels"}));
  const WorkingGraph& graph = nodes.app().nodes_tab->widget;
  EXPECT_EQ(graph.size(), before + 1);
  const auto levels = slot_of_type(graph, "compositing.levels");
  ASSERT_TRUE(levels);
  EXPECT_TRUE(graph[*levels].kind.is<engine::NodeKind::Levels>());
  EXPECT_EQ(graph.placement(*levels).position.x, 80);
  EXPECT_EQ(graph.placement(*levels).position.y, 80);
  EXPECT_TRUE(test::open_popups(nodes.ui()).empty());
}

TEST(NodesTabFreeCompositing, TheGraphMenuAddsTheChosenTypeWhereItOpened) {
  NodesPanel nodes("nodes-free-graph-menu");
  switch_to_free(nodes);
  const ImVec2 point = empty_canvas_point(nodes);
  nodes.ui().click(point, ui::PointerButton::secondary);
  nodes.frames(3);
  EXPECT_EQ(menu_entries(nodes), image_type_ids());
  ASSERT_TRUE(nodes.choose("Hue/Saturation", {"compositing.hsl"}));
  const auto hsl = slot_of_type(nodes.app().nodes_tab->widget, "compositing.hsl");
  ASSERT_TRUE(hsl);
  EXPECT_TRUE(nodes.app().nodes_tab->widget[*hsl].kind.is<engine::NodeKind::Hsl>());
  // Its frame's corner where the menu was opened.
  for (const auto& frame : nodes.drawn()) {
    if (frame.node != *hsl) continue;
    EXPECT_NEAR(frame.screen.Min.x, point.x, 1.0f);
    EXPECT_NEAR(frame.screen.Min.y, point.y, 1.0f);
  }
}

// Where the pin labelled "Image" on `side` of the node was drawn: the pin
// stands on the label's row, 13 points (padding and radius) inside the
// frame's edge.
std::optional<ImVec2> image_pin(NodesPanel& nodes, ui::node_graph::NodeIndex node, bool output) {
  for (const auto& frame : nodes.drawn()) {
    if (frame.node != node) continue;
    const float zoom = nodes.zoom();
    for (const auto& text : test::drawn_texts(nodes.ui())) {
      if (text.text != "Image" || text.min.y < frame.screen.Min.y || text.max.y > frame.screen.Max.y) continue;
      const bool right = text.centre().x > (frame.screen.Min.x + frame.screen.Max.x) / 2;
      if (right != output || text.min.x < frame.screen.Min.x || text.max.x > frame.screen.Max.x) continue;
      return ImVec2(output ? frame.screen.Max.x - 13 * zoom : frame.screen.Min.x + 13 * zoom, text.centre().y);
    }
  }
  return std::nullopt;
}

void drag(NodesPanel& nodes, ImVec2 from, ImVec2 to) {
  nodes.ui().move_pointer(from);
  nodes.frames(2);
  nodes.ui().press();
  nodes.frames(2);
  for (int step = 1; step <= 8; ++step) {
    const float t = static_cast<float>(step) / 8;
    nodes.ui().move_pointer(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    nodes.frames(1);
  }
  nodes.ui().release();
  nodes.frames(3);
}

TEST(NodesTabFreeCompositing, AFilterAddedWiredAndAppliedByMouseChangesTheCanvas) {
  NodesPanel nodes("nodes-free-wired");
  run(nodes.app(), "canvas.new", json::Value{{"width", 40}, {"height", 30}, {"background", "#336699"}});
  switch_to_free(nodes);
  WorkingGraph& graph = nodes.app().nodes_tab->widget;
  std::optional<ui::node_graph::NodeIndex> layer, output;
  for (const auto slot : graph.indexes()) {
    if (graph[slot].kind.is<engine::NodeKind::Layer>()) layer = slot;
    if (graph[slot].kind.is<engine::NodeKind::Output>()) output = slot;
  }
  ASSERT_TRUE(layer && output);
  const ImVec2 point = empty_canvas_point(nodes);
  nodes.ui().click(point, ui::PointerButton::secondary);
  nodes.frames(3);
  ASSERT_TRUE(nodes.choose("Color Filter", {"compositing.filter"}));
  const auto filter = slot_of_type(graph, "compositing.filter");
  ASSERT_TRUE(filter);
  nodes.frames(2);
  const auto layer_out = image_pin(nodes, *layer, true), filter_in = image_pin(nodes, *filter, false);
  ASSERT_TRUE(layer_out && filter_in);
  drag(nodes, *layer_out, *filter_in);
  const auto filter_out = image_pin(nodes, *filter, true), output_in = image_pin(nodes, *output, false);
  ASSERT_TRUE(filter_out && output_in);
  drag(nodes, *filter_out, *output_in);
  // The output's one input now comes from the filter, fed by the layer.
  EXPECT_EQ(graph.wires().sources_of(ui::node_graph::InPin{*filter, 0}),
            std::vector<ui::node_graph::OutPin>{(ui::node_graph::OutPin{*layer, 0})});
  EXPECT_EQ(graph.wires().sources_of(ui::node_graph::InPin{*output, 0}),
            std::vector<ui::node_graph::OutPin>{(ui::node_graph::OutPin{*filter, 0})});
  ASSERT_TRUE(nodes.press("Apply to Canvas"));
  EXPECT_FALSE(nodes.app().session().document.compositing.graph.linked) << nodes.app().nodes_tab->status;
  // The default filter inverts: #336699 becomes #CC9966.
  const std::filesystem::path file = nodes.panel.harness.folder / "export.png";
  run(nodes.app(), "canvas.export", json::Value{{"path", file.string()}});
  auto image = test::read_png(file);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->pixel(20, 15), 0xCC9966FFu);
}

}  // namespace
}  // namespace tavelu::desktop::nodes

namespace tavelu::desktop::nodes {
namespace {

// A group with a mask shown in Actual Composition, then a Levels
// adjustment and Fit Graph: the nodes shown before keep their places where
// they cover nothing, and no two nodes of the view overlap.
TEST(ActualComposition, KeepsItsNodesApartAfterANewAdjustment) {
  NodesPanel nodes("nodes-composition-apart");
  App& app = nodes.app();
  run(app, "layer.add");
  const std::uint64_t layer = app.session().document.layers.records.back().id;
  run(app, "group.create", json::Value{{"name", "Grp A"},
                                       {"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", layer}}})}});
  const std::uint64_t group = app.session().document.layers.groups->groups.at(0).id;
  run(app, "mask.create", json::Value{{"owner", {{"kind", "group"}, {"id", group}}}, {"source", "reveal_all"}});
  nodes.frames(6);
  run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Levels"}});
  nodes.frames(6);
  ASSERT_TRUE(nodes.press("Fit Graph"));
  nodes.frames(4);
  ImGui::SetCurrentContext(nodes.ui().context());
  const std::vector<ui::node_graph::DrawnFrame> frames =
      ui::node_graph::node_graph_frames(app.nodes_tab->composition_view.widget_id);
  ASSERT_GE(frames.size(), 5u);
  for (std::size_t i = 0; i < frames.size(); ++i)
    for (std::size_t j = i + 1; j < frames.size(); ++j) {
      const ImRect& a = frames[i].screen;
      const ImRect& b = frames[j].screen;
      EXPECT_FALSE(a.Overlaps(b)) << "nodes " << frames[i].node << " and " << frames[j].node;
    }
}

}  // namespace
}  // namespace tavelu::desktop::nodes

namespace tavelu::desktop::nodes {
namespace {

// Actual Composition fitted below 90 %: the nodes keep their sizes but
// draw no text (shrunk glyphs drop letters); zoomed in to 90 % or more by
// the wheel, their titles are drawn again. The nodes' sizes in graph units
// stay, within the rounding of the lines at each zoom.
TEST(ActualComposition, TextIsDrawnOnlyWhereItIsLegible) {
  NodesPanel nodes("nodes-composition-text");
  App& app = nodes.app();
  run(app, "layer.add");
  run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Levels"}});
  nodes.frames(6);
  ASSERT_TRUE(nodes.press("Fit Graph"));
  nodes.frames(4);
  ImGui::SetCurrentContext(nodes.ui().context());
  const std::uint32_t id = app.nodes_tab->composition_view.widget_id;
  const auto zoom = [&] { return ui::node_graph::node_graph_view(id)->zoom; };
  // The texts drawn inside the nodes' frames.
  const auto node_texts = [&] {
    std::vector<std::string> inside;
    const std::vector<ui::node_graph::DrawnFrame> frames = ui::node_graph::node_graph_frames(id);
    for (const test::DrawnText& text : test::drawn_texts(nodes.ui()))
      for (const ui::node_graph::DrawnFrame& frame : frames)
        if (frame.screen.Contains(text.centre())) inside.push_back(text.text);
    return inside;
  };
  const auto sizes = [&] {
    std::vector<ImVec2> all;
    for (const ui::node_graph::DrawnFrame& frame : ui::node_graph::node_graph_frames(id)) all.push_back(frame.size);
    return all;
  };
  ASSERT_LT(zoom(), 0.9f);
  EXPECT_EQ(node_texts(), std::vector<std::string>{});
  const std::vector<ImVec2> fitted = sizes();
  ASSERT_FALSE(fitted.empty());
  const ImRect area = ui::node_graph::node_graph_frames(id).front().screen;
  for (int notch = 0; notch < 40 && zoom() < 0.95f; ++notch) {
    nodes.ui().move_pointer(ImVec2(area.Min.x + 4, area.Min.y + 4));
    nodes.ui().wheel(0, 1);
    nodes.frames(2);
  }
  ASSERT_GE(zoom(), 0.9f);
  const std::vector<std::string> shown = node_texts();
  // The top left node, zoomed in on: the transparent base.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Transparent"), shown.end());
  const std::vector<ImVec2> zoomed = sizes();
  ASSERT_EQ(zoomed.size(), fitted.size());
  for (std::size_t i = 0; i < zoomed.size(); ++i) {
    EXPECT_NEAR(zoomed[i].x, fitted[i].x, 3.0f) << i;
    EXPECT_NEAR(zoomed[i].y, fitted[i].y, 3.0f) << i;
  }
}

}  // namespace
}  // namespace tavelu::desktop::nodes
