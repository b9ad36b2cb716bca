/*
 * Drives the node graph widget through real headless frames with scripted pointer input. A viewer
 * and a painter stand between test and widget: both record what they are asked to do and then pass
 * it to their base class, so the graph still changes and the shapes are still drawn. Each test
 * lays the graph out for a frame or more, reads positions from the painted shapes, queues input
 * there, runs more frames and checks the graph, the records or the widget's own memory. That
 * memory is kept per toolkit context and graph id, so it has to be read with the harness's context
 * current.
 */
#include "ui/node_graph/editor.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <vector>

#include "support/headless_frames.h"

namespace tavelu::ui::node_graph {
namespace {

using test::HeadlessUi;

// Keeps what the widget painted in the last frame.
class RecordingPainter final : public NodeGraphPainter {
 public:
  void frame(ImDrawList& draw_list, const FrameShape& shape) override {
    frames.push_back(shape);
    NodeGraphPainter::frame(draw_list, shape);
  }
  void pin(ImDrawList& draw_list, const PinShape& shape) override {
    pins.push_back(shape);
    NodeGraphPainter::pin(draw_list, shape);
  }
  void wire(ImDrawList& draw_list, const WireShape& shape) override {
    wires.push_back(shape);
    NodeGraphPainter::wire(draw_list, shape);
  }
  // Runs at the start of each frame the tests draw, so the lists hold one frame's shapes and do
  // not grow.
  void clear() {
    frames.clear();
    pins.clear();
    wires.clear();
  }

  // The reference points into a list that the next frame clears, so callers copy what they need,
  // such as the centre, before they run another frame.
  const PinShape& pin_of(NodeIndex node, std::uint32_t index, PinSide side) const {
    for (const PinShape& shape : pins)
      if (shape.pin == PinRef{node, index, side}) return shape;
    ADD_FAILURE() << "no pin " << node << "/" << index;
    return pins.front();
  }
  // Null when the node was not painted. Like pin_of, it gives a place in the list that is good
  // until the next frame.
  const FrameShape* frame_of(NodeIndex node) const {
    for (const FrameShape& shape : frames)
      if (shape.node == node) return &shape;
    return nullptr;
  }

  std::vector<FrameShape> frames;
  std::vector<PinShape> pins;
  std::vector<WireShape> wires;
};

struct TestNode {
  std::size_t inputs = 1;
  std::size_t outputs = 1;
  std::string name;
};

class RecordingViewer final : public NodeGraphViewer {
 public:
  explicit RecordingViewer(NodeGraph<TestNode>& graph) : graph_(graph) {}

  std::size_t inputs(NodeIndex node) override { return graph_[node].inputs; }
  std::size_t outputs(NodeIndex node) override { return graph_[node].outputs; }
  void show_header(NodeIndex node) override { ImGui::TextUnformatted(graph_[node].name.c_str()); }
  PinLook show_input(InPin pin, std::span<const OutPin>) override {
    // A running total over all frames that is not reset, so a test has to compare it before and
    // after a frame.
    ++input_rows;
    ImGui::Text("in %u", pin.input);
    // Inputs are red and outputs green, so a test can tell from a painted colour which pin it was
    // taken from.
    return PinLook{IM_COL32(200, 60, 60, 255)};
  }
  PinLook show_output(OutPin pin, std::span<const InPin>) override {
    ImGui::Text("out %u", pin.output);
    return PinLook{IM_COL32(60, 200, 60, 255)};
  }
  void connect(OutPin from, InPin to, NodeSlots& graph) override {
    // Noted before the base class acts, so each request is counted, whether or not it changes the
    // graph.
    connects.push_back(Wire{from, to});
    NodeGraphViewer::connect(from, to, graph);
  }
  void disconnect(OutPin from, InPin to, NodeSlots& graph) override {
    disconnects.push_back(Wire{from, to});
    NodeGraphViewer::disconnect(from, to, graph);
  }
  bool has_node_menu(NodeIndex) override { return true; }
  void show_node_menu(NodeIndex node) override {
    menu_node = node;
    if (ImGui::Button("Delete Node")) {
      // Removes the node while the widget is still showing its menu, so the widget has to cope
      // with a node that vanishes in the middle of a frame.
      graph_.remove(node);
      ImGui::CloseCurrentPopup();
    }
  }
  void current_transform(ViewTransform& view, const NodeSlots&) override {
    // Records the view as the widget passes it in, before any replacement. A view set through
    // next_view therefore appears in this list one frame later, if the widget has kept it.
    views.push_back(view);
    if (next_view) {
      view = *next_view;
      // Used once: in the following frames the view must come from the widget's memory.
      next_view.reset();
    }
  }

  std::vector<Wire> connects;
  std::vector<Wire> disconnects;
  std::vector<ViewTransform> views;
  std::optional<ViewTransform> next_view;
  std::optional<NodeIndex> menu_node;
  int input_rows = 0;

 private:
  NodeGraph<TestNode>& graph_;
};

// The point of a cubic Bézier curve at t = 0.5, where the four control points weigh 1, 3, 3 and 1
// eighths. It lies on the wire, whereas the middle of the straight line between the pins may not.
ImVec2 curve_middle(const WireShape& wire) {
  const auto& p = wire.curve;
  return ImVec2((p[0].x + 3 * p[1].x + 3 * p[2].x + p[3].x) / 8, (p[0].y + 3 * p[1].y + 3 * p[2].y + p[3].y) / 8);
}

class NodeGraphWidget : public ::testing::Test {
 protected:
  NodeGraphWidget() : viewer(graph) {}

  // One graph over the whole display, under the id "graph".
  HeadlessUi::Body body() {
    return [this](const FrameInput&) {
      painter.clear();
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(1000, 700));
      // The graph's origin at the display's.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("Workflow", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
      // Begin has taken the padding by now. Popping it here gives the node contents and the popups
      // their usual padding again.
      ImGui::PopStyleVar();
      // The id depends on the window it is made in, so it is taken here and kept for the checks
      // that run after the frame.
      id = ImGui::GetID("graph");
      show_node_graph(id, graph, viewer, style, &painter);
      ImGui::End();
    };
  }

  // The press gets a frame of its own at the start, so it lands on what lies there. The stop
  // halfway makes the widget see a drag in progress rather than a jump, and the last frame paints
  // the result after the release.
  void drag(ImVec2 from, ImVec2 to, ui::PointerButton button = ui::PointerButton::primary) {
    const auto draw = body();
    ui.move_pointer(from);
    ui.press(button);
    ui.frame(draw);
    ui.move_pointer(ImVec2((from.x + to.x) / 2, (from.y + to.y) / 2));
    ui.frame(draw);
    ui.move_pointer(to);
    ui.frame(draw);
    ui.release(button);
    ui.frame(draw);
    ui.frame(draw);
  }

  // The widget memory is per context: read it in the harness's.
  template <class F>
  auto in_context(F read) {
    // The harness does not leave its context current between frames, so it is set for the read and
    // the earlier one is put back.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui.context());
    auto value = read();
    ImGui::SetCurrentContext(previous);
    return value;
  }

  // The back of the stack is the innermost popup; null means that none is open.
  ImGuiWindow* open_popup() {
    ImGuiContext& g = *ui.context();
    return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
  }

  HeadlessUi ui;
  // Declared before the viewer, which holds a reference to it: members are built in this order and
  // destroyed in reverse, so the graph outlives the viewer.
  NodeGraph<TestNode> graph;
  RecordingViewer viewer;
  RecordingPainter painter;
  NodeGraphStyle style;
  ImGuiID id = 0;
};

TEST_F(NodeGraphWidget, AWireDroppedOnAnInputConnectsOnceAndOnEmptyCanvasNothing) {
  graph.insert(ImVec2(40, 40), TestNode{0, 1, "Source"});
  graph.insert(ImVec2(400, 60), TestNode{1, 0, "Sink"});
  const auto draw = body();
  ui.frames(2, draw);
  const ImVec2 out = painter.pin_of(0, 0, PinSide::output).centre;
  const ImVec2 in = painter.pin_of(1, 0, PinSide::input).centre;

  drag(out, in);
  ASSERT_EQ(viewer.connects.size(), 1u);
  EXPECT_EQ(viewer.connects[0], (Wire{OutPin{0, 0}, InPin{1, 0}}));
  EXPECT_TRUE(graph.wires().contains(Wire{OutPin{0, 0}, InPin{1, 0}}));
  ASSERT_EQ(painter.wires.size(), 1u);
  EXPECT_EQ(painter.wires[0].colour, IM_COL32(60, 200, 60, 255));  // the output pin's fill

  // None of these three drags may connect: from the output to empty canvas, from the input to
  // empty canvas, and from the input back to itself. The count stays at 1 throughout.
  drag(out, ImVec2(700, 500));
  drag(in, ImVec2(700, 500));
  drag(in, in);  // the same pin
  EXPECT_EQ(viewer.connects.size(), 1u);

  // From the input end the wire connects the same way round.
  graph.wires().clear();
  // The earlier wire was cleared, so this is a new connection. Though drawn from the input, it is
  // reported with the output first.
  drag(in, out);
  ASSERT_EQ(viewer.connects.size(), 2u);
  EXPECT_EQ(viewer.connects[1], (Wire{OutPin{0, 0}, InPin{1, 0}}));
}

TEST_F(NodeGraphWidget, ASecondaryClickDuringAWireDragCancelsIt) {
  graph.insert(ImVec2(40, 40), TestNode{0, 1, "Source"});
  graph.insert(ImVec2(400, 60), TestNode{1, 0, "Sink"});
  const auto draw = body();
  ui.frames(2, draw);
  const ImVec2 out = painter.pin_of(0, 0, PinSide::output).centre;
  const ImVec2 in = painter.pin_of(1, 0, PinSide::input).centre;
  ui.move_pointer(out);
  ui.press();
  ui.frame(draw);
  ui.move_pointer(in);
  ui.frame(draw);
  EXPECT_EQ(painter.wires.size(), 1u);  // the dragged wire
  // A wire still being dragged joins no pair yet, so it carries none.
  EXPECT_FALSE(painter.wires[0].wire.has_value());
  ui.press(ui::PointerButton::secondary);
  ui.frame(draw);
  // The pointer is still over the input, where releasing the primary button would normally
  // connect. That nothing is connected shows that the secondary press ended the drag.
  ui.release();
  ui.release(ui::PointerButton::secondary);
  ui.frames(2, draw);
  EXPECT_TRUE(viewer.connects.empty());
  EXPECT_TRUE(painter.wires.empty());
}

TEST_F(NodeGraphWidget, ARightClickOnAHoveredWireDisconnectsItsPair) {
  graph.insert(ImVec2(40, 40), TestNode{0, 2, "Source"});
  graph.insert(ImVec2(400, 200), TestNode{2, 0, "Sink"});
  graph.wires().insert(Wire{{0, 0}, {1, 0}});
  graph.wires().insert(Wire{{0, 1}, {1, 1}});
  const auto draw = body();
  ui.frames(2, draw);
  ASSERT_EQ(painter.wires.size(), 2u);
  // Picks the wire by its pair, so the test does not depend on the order in which wires are
  // painted.
  const WireShape second = *painter.wires[1].wire == Wire{{0, 1}, {1, 1}} ? painter.wires[1] : painter.wires[0];
  const ImVec2 middle = curve_middle(second);
  ui.move_pointer(middle);
  // The pointer rests on the wire before the click, so the widget already knows it as hovered when
  // the button goes down.
  ui.frames(2, draw);
  ui.click(middle, ui::PointerButton::secondary);
  ui.frames(2, draw);
  ASSERT_EQ(viewer.disconnects.size(), 1u);
  EXPECT_EQ(viewer.disconnects[0], (Wire{{0, 1}, {1, 1}}));
  EXPECT_EQ(graph.wires().size(), 1u);
  EXPECT_TRUE(graph.wires().contains(Wire{{0, 0}, {1, 0}}));
}

TEST_F(NodeGraphWidget, ASecondaryClickOnAPinDropsThatPinsWiresOnly) {
  graph.insert(ImVec2(40, 40), TestNode{0, 1, "A"});
  graph.insert(ImVec2(300, 40), TestNode{1, 1, "B"});
  graph.insert(ImVec2(600, 200), TestNode{2, 0, "C"});
  graph.wires().insert(Wire{{0, 0}, {1, 0}});
  graph.wires().insert(Wire{{0, 0}, {2, 0}});
  graph.wires().insert(Wire{{1, 0}, {2, 1}});
  const auto draw = body();
  ui.frames(2, draw);
  ui.click(painter.pin_of(1, 0, PinSide::input).centre, ui::PointerButton::secondary);
  ui.frames(2, draw);
  // B's input had one wire, from A. A's second wire and B's own output wire remain.
  EXPECT_EQ(graph.wires().size(), 2u);
  EXPECT_FALSE(graph.wires().contains(Wire{{0, 0}, {1, 0}}));

  ui.click(painter.pin_of(0, 0, PinSide::output).centre, ui::PointerButton::secondary);
  ui.frames(2, draw);
  ASSERT_EQ(graph.wires().size(), 1u);
  EXPECT_TRUE(graph.wires().contains(Wire{{1, 0}, {2, 1}}));
  // Clearing a pin does not pass through the viewer's disconnect for each wire, unlike a click on
  // a wire.
  EXPECT_TRUE(viewer.disconnects.empty());
}

TEST_F(NodeGraphWidget, ANodeDeletedFromItsMenuFreesItsSlotForTheNextNode) {
  graph.insert(ImVec2(40, 40), TestNode{0, 1, "A"});
  graph.insert(ImVec2(300, 40), TestNode{1, 1, "B"});
  graph.insert(ImVec2(600, 40), TestNode{1, 0, "C"});
  graph.wires().insert(Wire{{0, 0}, {1, 0}});
  graph.wires().insert(Wire{{1, 0}, {2, 0}});
  const auto draw = body();
  ui.frames(2, draw);
  const ImRect b = painter.frame_of(1)->rect;
  // Four pixels above the bottom edge is inside the frame but within its padding, clear of the
  // pins and the rows.
  ui.click(ImVec2(b.GetCenter().x, b.Max.y - 4), ui::PointerButton::secondary);
  ui.frames(3, draw);
  ASSERT_EQ(viewer.menu_node, 1u);
  ImGuiWindow* menu = open_popup();
  ASSERT_NE(menu, nullptr);
  const ImGuiStyle& s = ui.context()->Style;
  // Aims a little inside the first item of the menu, its one button, measured from the popup's
  // corner and padding.
  ui.click(ImVec2(menu->Pos.x + s.WindowPadding.x + 20, menu->Pos.y + s.WindowPadding.y + 8));
  ui.frames(2, draw);
  EXPECT_FALSE(graph.contains(1));
  // Both wires touched node 1, so removing it takes both away.
  EXPECT_TRUE(graph.wires().empty());

  EXPECT_EQ(graph.insert(ImVec2(300, 300), TestNode{1, 1, "D"}), 1u);
  ui.frame(draw);
  ASSERT_NE(painter.frame_of(1), nullptr);
  EXPECT_FLOAT_EQ(painter.frame_of(1)->rect.Min.y, 300);
  // The new node goes to the end of the order, although it has the index of the one that was
  // second.
  EXPECT_EQ(in_context([&] { return node_graph_order(id); }), (std::vector<NodeIndex>{0, 2, 1}));

  // A node put into a slot freed in the same frame is another node: it is
  // neither selected nor kept in the old one's place.
  const ImRect c = painter.frame_of(2)->rect;
  ui.click(ImVec2(c.GetCenter().x, c.Max.y - 4));
  ui.frames(2, draw);
  EXPECT_EQ(in_context([&] { return node_graph_selection(id); }), (std::vector<NodeIndex>{2}));
  // Removed and replaced between two frames, so the widget sees index 2 in use both before and
  // after. It has to notice by something other than the index that the node has changed.
  graph.remove(2);
  EXPECT_EQ(graph.insert(ImVec2(40, 400), TestNode{1, 1, "E"}), 2u);
  ui.frame(draw);
  EXPECT_TRUE(in_context([&] { return node_graph_selection(id); }).empty());
  EXPECT_EQ(in_context([&] { return node_graph_order(id); }), (std::vector<NodeIndex>{0, 1, 2}));
  EXPECT_FALSE(painter.frame_of(2)->selected);
}

TEST_F(NodeGraphWidget, TheViewLivesUnderItsIdAndACallbackMaySetAnyZoom) {
  graph.insert(ImVec2(40, 40), TestNode{1, 1, "A"});
  NodeGraph<TestNode> other_graph;
  other_graph.insert(ImVec2(40, 40), TestNode{1, 1, "B"});
  RecordingViewer other(other_graph);
  ImGuiID other_id = 0;
  std::optional<ViewTransform> kept;
  std::optional<ViewTransform> kept_other;
  const auto draw = [&](const FrameInput&) {
    painter.clear();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 700));
    ImGui::Begin("Workflow", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
    id = ImGui::GetID("graph");
    other_id = ImGui::GetID("other graph");
    show_node_graph(id, graph, viewer, style, &painter, ImVec2(480, 600));
    ImGui::SameLine();
    show_node_graph(other_id, other_graph, other, style, nullptr, ImVec2(480, 600));
    // Read inside the frame, where the harness's context is current, so in_context is not needed.
    kept = node_graph_view(id);
    kept_other = node_graph_view(other_id);
    ImGui::End();
  };
  ui.frames(2, draw);
  ui.move_pointer(ImVec2(300, 400));
  ui.wheel(0, 2);
  ui.frames(2, draw);
  ASSERT_TRUE(kept.has_value());
  // Two wheel steps at a factor of 1.1 each: 1.1 * 1.1 = 1.21. The pointer is over the first
  // graph, so the other one stays at 1.
  EXPECT_NEAR(kept->zoom, 1.21f, 1e-5);
  ui.move_pointer(ImVec2(-100, -100));
  // With the pointer away, a hundred idle frames must not let the zoom drift or fall back.
  ui.frames(100, draw);
  EXPECT_NEAR(kept->zoom, 1.21f, 1e-5);
  EXPECT_NEAR(viewer.views.back().zoom, 1.21f, 1e-5);
  ASSERT_TRUE(kept_other.has_value());
  EXPECT_EQ(kept_other->zoom, 1.0f);

  // A fit far below the zoom range holds for its frame and after it.
  viewer.next_view = ViewTransform{ImVec2(20, 30), 0.05f};
  ui.frame(draw);
  ASSERT_FALSE(painter.pins.empty());
  EXPECT_FLOAT_EQ(painter.pins[0].radius, style.pin_radius * 0.05f);
  // Graph x 40 shrinks to 40 * 0.05 = 2, and the offset of 20 puts the edge at 22.
  EXPECT_FLOAT_EQ(painter.frame_of(0)->rect.Min.x, 20 + 40 * 0.05f);
  ui.frame(draw);
  // The viewer replaced the view only once, so this value came from what the widget stored, not
  // clamped to its zoom range.
  EXPECT_FLOAT_EQ(viewer.views.back().zoom, 0.05f);
  EXPECT_FLOAT_EQ(kept->zoom, 0.05f);
  EXPECT_EQ(kept_other->zoom, 1.0f);
}

TEST_F(NodeGraphWidget, PinsSitInsideTheFrameOrOutsideAtTheMargin) {
  graph.insert(ImVec2(100, 100), TestNode{2, 1, "A"});
  const auto draw = body();
  struct Case {
    PinPlacement placement;
    // Inside, the centre lies padding plus radius in from the edge, 8 + 5 = 13. Outside it lies
    // margin plus radius beyond it, 4 + 5 = 9. The signs turn round on the right, where inwards is
    // negative.
    float input_from_left;    // pin centre − frame left
    float output_from_right;  // pin centre − frame right
  };
  // Radius 5, padding 8, margin 4.
  const Case cases[] = {{PinPlacement::inside, 13, -13}, {PinPlacement::outside, -9, 9}};
  for (const Case& c : cases) {
    style.pin_placement = c.placement;
    ui.frames(2, draw);
    const ImRect frame = painter.frame_of(0)->rect;
    const PinShape& in0 = painter.pin_of(0, 0, PinSide::input);
    const PinShape& in1 = painter.pin_of(0, 1, PinSide::input);
    const PinShape& out0 = painter.pin_of(0, 0, PinSide::output);
    EXPECT_FLOAT_EQ(in0.centre.x - frame.Min.x, c.input_from_left);
    EXPECT_FLOAT_EQ(out0.centre.x - frame.Max.x, c.output_from_right);
    EXPECT_GT(in1.centre.y, in0.centre.y);
    EXPECT_GT(in0.centre.y, painter.frame_of(0)->header_bottom);
    EXPECT_LT(in1.centre.y, frame.Max.y);
    EXPECT_EQ(in0.fill, IM_COL32(200, 60, 60, 255));
    // The placement moves the pins, not the frame: its corner stays at the node's position.
    EXPECT_FLOAT_EQ(frame.Min.x, 100);
    EXPECT_FLOAT_EQ(frame.Min.y, 100);
  }
}

TEST_F(NodeGraphWidget, DraggingANodeMovesItAndTheToggleClosesIt) {
  graph.insert(ImVec2(100, 100), TestNode{2, 1, "A"});
  graph.insert(ImVec2(500, 100), TestNode{1, 1, "B"});
  const auto draw = body();
  ui.frames(2, draw);
  // A copy, since the drag draws frames that clear the painter's list.
  const FrameShape a = *painter.frame_of(0);
  // The header's label, right of the toggle.
  const ImVec2 label(a.rect.Min.x + 40, a.rect.Min.y + 12);
  drag(label, ImVec2(label.x + 50, label.y + 30));
  EXPECT_FLOAT_EQ(graph.placement(0).position.x, 150);
  EXPECT_FLOAT_EQ(graph.placement(0).position.y, 130);
  EXPECT_EQ(in_context([&] { return node_graph_selection(id); }), (std::vector<NodeIndex>{0}));
  // The dragged node moves to the end of the order, and it is selected as well.
  EXPECT_EQ(in_context([&] { return node_graph_order(id); }), (std::vector<NodeIndex>{1, 0}));

  const FrameShape moved = *painter.frame_of(0);
  const float font = ui.context()->FontSize;
  const ImVec2 toggle(moved.rect.Min.x + 8 + 14 + font / 2, moved.rect.Min.y + 8 + font / 2);
  ui.click(toggle);
  ui.frames(2, draw);
  EXPECT_FALSE(graph.placement(0).open);
  // With both nodes open a frame would add three rows, two for A and one for B. A closed node asks
  // the viewer for none.
  const int rows = viewer.input_rows;
  ui.frame(draw);
  EXPECT_EQ(viewer.input_rows, rows + 1);  // only B's input row is drawn now
  EXPECT_LT(painter.frame_of(0)->rect.GetHeight(), moved.rect.GetHeight());
  EXPECT_FLOAT_EQ(graph.placement(0).position.x, 150);  // a toggle is no drag
}

}  // namespace
}  // namespace tavelu::ui::node_graph
