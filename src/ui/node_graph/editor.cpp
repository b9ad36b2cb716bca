/*
 * Draws a graph of nodes and wires in a child window and turns pointer input into view changes,
 * selection, node moves and calls to the caller's viewer. What outlives a frame sits in a
 * GraphMemory found by widget id, and show_node_graph puts a short-lived GraphFrame over it, whose
 * run() does the work. run() matches the memory to the graph, settles the view, draws the nodes,
 * tests the pointer against the pins and frames just drawn, and draws the wires last. A draw list
 * splitter sets the stacking apart from that call order: grid, wires, nodes from bottom to top,
 * then the wire being dragged. Viewer callbacks may remove nodes midway, so indexes are checked
 * against the graph again after them.
 */
#include "ui/node_graph/editor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "ui/widgets/widget_memory.h"
#include "ui/fonts/silent_font.h"

namespace tavelu::ui::node_graph {
namespace {

// At most one gesture runs at a time. It lives in the memory from the click that starts it to the
// release or cancel that ends it, and the canvas is Dear ImGui's active item meanwhile.
enum class Gesture : std::uint8_t { none, pan, drag_nodes, drag_wire };

// What the last frame drew of one node, for the next frame's hit tests and
// for the pins of a closed node.
struct NodeCache {
  // False until the node has been drawn once. Hit tests skip such an entry, and the outputs then
  // start from the left edge instead of a kept one.
  bool valid = false;
  ImRect hit;                 // screen: the frame and its outside pins
  // Graph units from the node's left edge: the right edge of what the
  // node holds, the outputs standing only as far as they must.
  float inner_right = 0;
  // The width of the widest output row. Subtracted from inner_right, it gives the place where the
  // outputs start in the next frame.
  float outputs_width = 0;    // graph units
  ImVec2 position{0, 0};      // graph units: where the frame was drawn
  ImVec2 size{0, 0};          // graph units: the frame's size
  ImRect frame;               // screen: the frame
  std::vector<ImU32> input_fills;
  std::vector<ImU32> output_fills;
};

// What one graph widget keeps between frames. The vectors by node index grow to the graph's slot
// count in sync_with_graph, which has to run before they are indexed with the graph's nodes.
struct GraphMemory {
  bool placed = false;
  ViewTransform view;  // offset relative to the widget's top-left corner
  // Drawing order, bottom to top: hit tests walk it backwards, and raise() moves a node to its
  // end.
  std::vector<NodeIndex> order;
  std::vector<NodeIndex> selected;  // ascending
  std::vector<NodeCache> cache;     // by node index
  std::vector<std::uint64_t> generations;  // by node index: the node the entries are of
  Gesture gesture = Gesture::none;
  ImGuiMouseButton pan_button = ImGuiMouseButton_Left;
  PinRef wire_source;
  std::optional<PinRef> hovered_pin;  // last frame's, for the highlight
  NodeIndex menu_node = 0;
  ImVec2 menu_point{0, 0};
  // Kept here so that its channel buffers are reused from frame to frame.
  ImDrawListSplitter splitter;
};

// One pin as drawn in this frame.
struct DrawnPin {
  PinRef pin;
  ImVec2 centre;
  ImU32 fill = 0;
};

// A node that was drawn to the end in this frame. The pins stand at their index, which find_pin
// relies on.
struct DrawnNode {
  NodeIndex node = 0;
  ImRect frame;
  std::vector<DrawnPin> inputs;
  std::vector<DrawnPin> outputs;
};

ImVec2 add(ImVec2 a, ImVec2 b) { return ImVec2(a.x + b.x, a.y + b.y); }
ImVec2 sub(ImVec2 a, ImVec2 b) { return ImVec2(a.x - b.x, a.y - b.y); }
float distance(ImVec2 a, ImVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool is_selected(const GraphMemory& memory, NodeIndex node) {
  return std::binary_search(memory.selected.begin(), memory.selected.end(), node);
}

// Inserts at the lower bound to keep the list ascending, as the binary search in is_selected
// requires. Selecting twice or clearing an unselected node changes nothing.
void set_selected(GraphMemory& memory, NodeIndex node, bool selected) {
  const auto at = std::lower_bound(memory.selected.begin(), memory.selected.end(), node);
  const bool present = at != memory.selected.end() && *at == node;
  if (selected && !present) memory.selected.insert(at, node);
  if (!selected && present) memory.selected.erase(at);
}

// Rotating keeps the order of the others: raising b in a, b, c, d gives a, c, d, b.
void raise(GraphMemory& memory, NodeIndex node) {
  const auto at = std::find(memory.order.begin(), memory.order.end(), node);
  if (at != memory.order.end()) std::rotate(at, at + 1, memory.order.end());
}

// Drops what the memory keeps of removed nodes (a node in a reused slot is
// another node) and puts new nodes on top, in slot order.
void sync_with_graph(GraphMemory& memory, const NodeSlots& graph) {
  const std::size_t slots = graph.slot_count();
  if (memory.cache.size() < slots) memory.cache.resize(slots);
  if (memory.generations.size() < slots) memory.generations.resize(slots, 0);
  // The generation tells a reused slot from the node that was there before. Both lists must be
  // purged before the loop below stores the new generations, or a new node would inherit the old
  // one's selection.
  const auto gone = [&](NodeIndex node) {
    return !graph.contains(node) || memory.generations[node] != graph.generation(node);
  };
  std::erase_if(memory.order, gone);
  std::erase_if(memory.selected, gone);
  // What is left in the order is alive and listed once, so equal counts mean that no node is
  // missing and the scan can be skipped.
  if (memory.order.size() == graph.size()) return;
  std::vector<bool> listed(slots, false);
  for (NodeIndex node : memory.order) listed[node] = true;
  for (NodeIndex node : graph.indexes()) {
    if (listed[node]) continue;
    memory.order.push_back(node);
    memory.generations[node] = graph.generation(node);
    // Clears the boxes and pin colours of the slot's former node.
    memory.cache[node] = NodeCache{};
  }
}

// A colour of 0 means not chosen, so fully transparent black cannot be asked for. The alpha
// applies to the fallback alone.
ImU32 style_colour(ImU32 chosen, ImGuiCol fallback, float alpha = 1.0f) {
  return chosen != 0 ? chosen : ImGui::GetColorU32(fallback, alpha);
}

// Raises each colour channel by 0.06, capped at 1, so 0.97 becomes 1.0 and not 1.03. The result is
// opaque whatever the alpha was.
ImU32 lighter(ImU32 colour) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  c.x = std::min(1.0f, c.x + 0.06f);
  c.y = std::min(1.0f, c.y + 0.06f);
  c.z = std::min(1.0f, c.z + 0.06f);
  c.w = 1.0f;
  return ImGui::ColorConvertFloat4ToU32(c);
}

// Hides the pointer from Dear ImGui while a node other than the topmost one
// under it is drawn, so that the widgets of a covered node never take the
// pointer from the node above them.
class PointerShield {
 public:
  explicit PointerShield(bool hide) : io_(ImGui::GetIO()), saved_(io_.MousePos), hidden_(hide) {
    // Dear ImGui's own value for no mouse position, so hover tests fail while it is set. The
    // destructor puts the real position back before the next node or the canvas reads it.
    if (hidden_) io_.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  ~PointerShield() {
    if (hidden_) io_.MousePos = saved_;
  }
  PointerShield(const PointerShield&) = delete;
  PointerShield& operator=(const PointerShield&) = delete;

 private:
  ImGuiIO& io_;
  ImVec2 saved_;
  bool hidden_;
};

// The work of one frame. It takes the current window and its draw list when constructed, so it
// must be created and used between BeginChild and EndChild of the widget.
class GraphFrame {
 public:
  GraphFrame(NodeSlots& graph, NodeGraphViewer& viewer, const NodeGraphStyle& style,
             NodeGraphPainter& painter, GraphMemory& memory)
      : graph_(graph), viewer_(viewer), style_(style), painter_(painter), memory_(memory),
        io_(ImGui::GetIO()), window_(ImGui::GetCurrentWindow()), draw_(*window_->DrawList),
        canvas_(window_->InnerRect) {}

  NodeGraphResponse run();

 private:
  void apply_view_gestures();
  void draw_nodes();
  bool draw_node(std::size_t layer, NodeIndex node);
  std::optional<DrawnPin> pin_at(ImVec2 point) const;
  std::optional<NodeIndex> node_at(ImVec2 point) const;
  std::optional<Wire> wire_at(ImVec2 point) const;
  const DrawnPin* find_pin(const PinRef& pin) const;
  std::vector<OutPin> sources_of(InPin pin);
  void handle_pointer();
  void finish_wire_drag();
  void show_menus();
  void draw_wires();
  void start_gesture(Gesture gesture);
  void end_gesture();

  NodeSlots& graph_;
  NodeGraphViewer& viewer_;
  const NodeGraphStyle& style_;
  NodeGraphPainter& painter_;
  GraphMemory& memory_;
  ImGuiIO& io_;
  ImGuiWindow* window_;
  ImDrawList& draw_;
  ImRect canvas_;
  // The view with its offset in screen coordinates, while the memory's copy is relative to the
  // canvas corner. run() converts on the way in and out, so the graph moves along with its window.
  ViewTransform view_;
  bool hovered_ = false;
  ImGuiID canvas_item_ = 0;
  std::vector<DrawnNode> drawn_;
  // Lets find_pin reach a node's pins without a search. A node removed while it was being drawn
  // keeps -1.
  std::vector<int> drawn_at_;  // by node index: position in drawn_, or -1
  std::optional<Wire> hovered_wire_;
  // The wires into each node, by node index, for the input rows; rebuilt
  // when a callback changed the wires.
  std::vector<std::vector<Wire>> incoming_;
  std::uint64_t incoming_version_ = 0;
  bool incoming_built_ = false;
  int wire_channel_ = 1;
  int top_channel_ = 2;
};

NodeGraphResponse GraphFrame::run() {
  canvas_item_ = window_->GetID("##canvas");
  // Dear ImGui answers false here while an item is active, and that includes the canvas during its
  // own gestures.
  hovered_ = ImGui::IsWindowHovered();
  if (!memory_.placed) {
    memory_.placed = true;
    memory_.view = ViewTransform{};
  }
  sync_with_graph(memory_, graph_);
  view_ = ViewTransform{add(memory_.view.offset, canvas_.Min), memory_.view.zoom};
  // Gestures come before the callback, so the caller sees the moved view and has the last word on
  // it.
  apply_view_gestures();
  // Kept to fall back on: a zoom of zero, below zero or not finite, or an offset that is not
  // finite, discards the callback's whole view. The divisions by zoom further on depend on this.
  const ViewTransform before_callback = view_;
  viewer_.current_transform(view_, graph_);
  if (!std::isfinite(view_.zoom) || !(view_.zoom > 0) || !std::isfinite(view_.offset.x) ||
      !std::isfinite(view_.offset.y))
    view_ = before_callback;
  memory_.view = ViewTransform{sub(view_.offset, canvas_.Min), view_.zoom};
  sync_with_graph(memory_, graph_);  // the callback may have changed the graph

  wire_channel_ = 1;
  // Channel 0 holds the grid, 1 the wires, then two per node, one for its frame and one for its
  // contents. With 3 nodes the nodes use 2 to 7 and the top channel is 8, so 9 channels are split.
  // The memory's order is not synced again in this frame, so its layers stay below the top.
  top_channel_ = 2 + 2 * static_cast<int>(memory_.order.size());
  memory_.splitter.Split(&draw_, top_channel_ + 1);
  memory_.splitter.SetCurrentChannel(&draw_, 0);
  if (style_.grid_spacing > 0) {
    painter_.grid(draw_, GridShape{canvas_, view_.offset, style_.grid_spacing * view_.zoom,
                                   style_colour(style_.grid_line, ImGuiCol_Border, 0.35f)});
  }
  draw_nodes();
  memory_.splitter.SetCurrentChannel(&draw_, top_channel_);
  // Needs the pins and frames that draw_nodes has just collected, and the hover state that the
  // nodes' widgets left behind. Raising a node here shows in the next frame.
  handle_pointer();
  show_menus();
  // Runs after the callbacks of the pointer and the menus, so a wire made or cut by them shows at
  // once. The channel still puts the wires under the nodes.
  draw_wires();
  memory_.splitter.Merge(&draw_);
  return NodeGraphResponse{canvas_, hovered_};
}

void GraphFrame::apply_view_gestures() {
  if (hovered_ && io_.MouseWheel != 0 && ImGui::GetActiveID() == 0) {
    // The exponent makes turns cancel out: with a step of 1.1, two notches give 1.21, and two
    // notches back give 1/1.21.
    const float factor = std::pow(style_.wheel_zoom_step, io_.MouseWheel);
    view_ = zoom_view_at(view_, io_.MousePos, factor, style_.zoom);
  }
  if (memory_.gesture == Gesture::pan) {
    if (io_.MouseDown[memory_.pan_button]) {
      view_.offset = add(view_.offset, io_.MouseDelta);
    } else {
      end_gesture();
    }
  }
  if (memory_.gesture == Gesture::drag_nodes) {
    if (io_.MouseDown[ImGuiMouseButton_Left]) {
      // Pointer travel is in pixels and positions are in graph units: 10 pixels at zoom 2 move a
      // node by 5. The wheel is handled first, so this is the frame's final gesture zoom.
      const ImVec2 step(io_.MouseDelta.x / view_.zoom, io_.MouseDelta.y / view_.zoom);
      for (NodeIndex node : memory_.selected) {
        NodePlacement& placement = graph_.placement(node);
        placement.position = add(placement.position, step);
      }
    } else {
      end_gesture();
    }
  }
  // Dear ImGui drops an active item that is not claimed during a frame. Without this the canvas
  // would lose the pointer in the middle of a gesture.
  if (memory_.gesture != Gesture::none) ImGui::KeepAliveID(canvas_item_);
}

void GraphFrame::draw_nodes() {
  drawn_.clear();
  drawn_.reserve(memory_.order.size());
  drawn_at_.assign(graph_.slot_count(), -1);

  // The topmost node under the pointer, by the last frame's boxes.
  std::optional<NodeIndex> top;
  // This frame's boxes are not known until the nodes are drawn, and their widgets need the answer
  // while being drawn. A node without a cached box is passed over.
  if (hovered_) {
    for (auto at = memory_.order.rbegin(); at != memory_.order.rend(); ++at) {
      const NodeCache& cache = memory_.cache[*at];
      if (cache.valid && cache.hit.Contains(io_.MousePos)) {
        top = *at;
        break;
      }
    }
  }

  const float zoom = view_.zoom;
  const ImGuiStyle& base = ImGui::GetStyle();
  ImGui::SetWindowFontScale(zoom);
  // The atlas's glyphs shrunk much below their size lose thin strokes
  // (letters vanish): there the nodes' text keeps its room but is not drawn.
  const bool silent = zoom < style_.text_min_zoom;
  if (silent) ImGui::PushFont(silent_font(ImGui::GetFont()));
  // The style reference is the live one that these pushes change. It works because a variable is
  // read before its own push and not again after it. The pop below must match the count of six.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(base.FramePadding.x * zoom, base.FramePadding.y * zoom));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(base.ItemSpacing.x * zoom, base.ItemSpacing.y * zoom));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing,
                      ImVec2(base.ItemInnerSpacing.x * zoom, base.ItemInnerSpacing.y * zoom));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, base.FrameRounding * zoom);
  ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, base.GrabMinSize * zoom);
  ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, base.IndentSpacing * zoom);

  const std::vector<NodeIndex> order = memory_.order;  // callbacks may remove nodes
  // The loop index is also the node's channel layer, so a removed node leaves its two channels
  // empty and does not shift the rest.
  for (std::size_t layer = 0; layer < order.size(); ++layer) {
    const NodeIndex node = order[layer];
    if (!graph_.contains(node)) continue;
    // While a widget is active nothing is hidden, so a slider being dragged keeps the pointer even
    // when it passes over a node above.
    const bool shield = top.has_value() && *top != node && ImGui::GetActiveID() == 0;
    PointerShield pointer(shield);
    draw_node(layer, node);
  }

  ImGui::PopStyleVar(6);
  if (silent) ImGui::PopFont();
  ImGui::SetWindowFontScale(1.0f);
}

// Contents are laid out first, into the upper of the node's two channels, because the frame's size
// follows from them. The frame is then painted into the lower one. Returns false when a callback
// removed the node, which is then missing from drawn_ and leaves its cache untouched.
bool GraphFrame::draw_node(std::size_t layer, NodeIndex node) {
  const auto alive = [&] { return graph_.contains(node); };
  const float zoom = view_.zoom;
  const float pad = style_.node_padding * zoom;
  const float radius = style_.pin_radius * zoom;
  const bool inside = style_.pin_placement == PinPlacement::inside;
  const float pin_room = inside ? (2 * style_.pin_radius + 4) * zoom : 0.0f;
  const float gap = style_.column_gap * zoom;
  // A copy, so the node is drawn with one position and one open state throughout. The toggle below
  // writes to the graph and shows in the next frame.
  NodePlacement placement = graph_.placement(node);
  // The reference holds through the callbacks because the vector is resized in sync_with_graph,
  // which does not run while nodes are drawn.
  NodeCache& cache = memory_.cache[node];
  const ImVec2 origin = view_.to_screen(placement.position);
  const int frame_channel = 2 + 2 * static_cast<int>(layer);
  memory_.splitter.SetCurrentChannel(&draw_, frame_channel + 1);

  ImGui::PushID(static_cast<int>(node));
  DrawnNode drawn;
  drawn.node = node;

  // Header: the open/close toggle, then the caller's contents.
  ImGui::SetCursorScreenPos(ImVec2(origin.x + pad + pin_room, origin.y + pad));
  ImGui::BeginGroup();
  if (style_.collapsible) {
    const float side = ImGui::GetFontSize();
    if (ImGui::InvisibleButton("##open", ImVec2(side, side))) {
      graph_.placement(node).open = !placement.open;
    }
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::RenderArrow(&draw_, at, ImGui::GetColorU32(ImGuiCol_Text), placement.open ? ImGuiDir_Down : ImGuiDir_Right,
                       0.8f);
    ImGui::SameLine();
  }
  viewer_.show_header(node);
  ImGui::EndGroup();
  const ImRect header(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  const float header_bottom = header.Max.y + pad / 2;
  float content_right = header.Max.x;
  float content_bottom = header.Max.y;
  // A closed node lays out no rows, so the kept widths pass through unchanged and the outputs are
  // in place when it opens again.
  float outputs_width = cache.outputs_width;
  float inner_right_kept = cache.inner_right;

  const std::size_t input_count = alive() ? viewer_.inputs(node) : 0;
  const std::size_t output_count = alive() ? viewer_.outputs(node) : 0;
  // The middle of the header is where the pins of a closed node sit. An open node overwrites the
  // entry of a pin once its row is laid out.
  std::vector<float> input_rows(input_count, (header.Min.y + header.Max.y) / 2);
  std::vector<float> output_rows(output_count, (header.Min.y + header.Max.y) / 2);
  // The viewer gives pin colours while showing rows, so a closed node reuses the last ones. A pin
  // that was not shown yet gets 0 and later the default fill.
  std::vector<ImU32> input_fills = cache.input_fills;
  std::vector<ImU32> output_fills = cache.output_fills;
  input_fills.resize(input_count, 0);
  output_fills.resize(output_count, 0);

  if (placement.open && alive()) {
    const float left = origin.x + pad + pin_room;
    const float rows_top = header_bottom + pad / 2;
    // Contents in a group at `at`, a pin row under the id of its pin;
    // the group's rectangle.
    const auto group_at = [&](ImVec2 at, std::optional<std::size_t> id, auto&& contents) {
      ImGui::SetCursorScreenPos(at);
      // Inputs use their index and outputs the index plus the input count, so with 3 inputs the
      // first output has id 3 and no two rows of a node collide.
      if (id) ImGui::PushID(static_cast<int>(*id));
      ImGui::BeginGroup();
      contents();
      ImGui::EndGroup();
      if (id) ImGui::PopID();
      const ImRect row(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
      // The frame's right edge takes in the outputs where they were really drawn, unlike
      // inner_right, which is tracked separately.
      content_right = std::max(content_right, row.Max.x);
      content_bottom = std::max(content_bottom, row.Max.y);
      return row;
    };
    const auto show_input = [&](std::size_t i) {
      const InPin pin{node, static_cast<std::uint32_t>(i)};
      const std::vector<OutPin> sources = sources_of(pin);
      input_fills[i] = viewer_.show_input(pin, sources).fill;
    };
    const auto show_output = [&](std::size_t i) {
      const OutPin pin{node, static_cast<std::uint32_t>(i)};
      const std::vector<InPin> targets = graph_.wires().targets_of(pin);
      output_fills[i] = viewer_.show_output(pin, targets).fill;
    };
    // Outputs keep to the right edge of what the node held in the last
    // frame besides them, and never push that edge out themselves.
    const float kept_right = cache.valid ? origin.x + (cache.inner_right - cache.outputs_width) * zoom : left;
    float inner_right = header.Max.x;
    float widest_output = 0;
    if (style_.layout == NodeLayout::stacked) {
      // Pin rows first, inputs at the left and outputs at the right of the
      // same rows, then the body below them across the node's width.
      float y = rows_top;
      const std::size_t rows = std::max(input_count, output_count);
      // Tested again on each turn, as showing a row may remove the node.
      for (std::size_t i = 0; i < rows && alive(); ++i) {
        float bottom = y;
        float out_x = left;
        if (i < input_count) {
          const ImRect row = group_at(ImVec2(left, y), i, [&] { show_input(i); });
          input_rows[i] = (row.Min.y + row.Max.y) / 2;
          bottom = std::max(bottom, row.Max.y);
          out_x = row.Max.x + gap;
          inner_right = std::max(inner_right, row.Max.x);
        }
        if (i < output_count && alive()) {
          const ImRect row =
              group_at(ImVec2(std::max(out_x, kept_right), y), input_count + i, [&] { show_output(i); });
          output_rows[i] = (row.Min.y + row.Max.y) / 2;
          bottom = std::max(bottom, row.Max.y);
          widest_output = std::max(widest_output, row.GetWidth());
          // Counts the output from out_x, the leftmost place it could take, and not from where it
          // was drawn. Say the body ends at 200 and an output 40 wide could start at 100: the edge
          // stays 200, and the output starts at 160 in the next frame. If the body shrinks to 120,
          // the edge falls to 140. Counting the drawn place would hold it at 200 and the node
          // could not shrink.
          inner_right = std::max(inner_right, out_x + row.GetWidth());
        }
        y = bottom + ImGui::GetStyle().ItemSpacing.y;
      }
      if (alive() && viewer_.has_body(node)) {
        const ImRect body = group_at(ImVec2(left, rows > 0 ? y : rows_top), std::nullopt,
                                    [&] { viewer_.show_body(node); });
        inner_right = std::max(inner_right, body.Max.x);
      }
    } else {
      // Inputs, body and outputs side by side.
      float x = left;
      if (input_count > 0) {
        ImGui::SetCursorScreenPos(ImVec2(x, rows_top));
        ImGui::BeginGroup();
        for (std::size_t i = 0; i < input_count && alive(); ++i) {
          // The cursor already stands below the previous row, so passing it back keeps the group's
          // normal flow. The outer group gives the right edge of the whole column.
          const ImRect row = group_at(ImGui::GetCursorScreenPos(), i, [&] { show_input(i); });
          input_rows[i] = (row.Min.y + row.Max.y) / 2;
        }
        ImGui::EndGroup();
        x = ImGui::GetItemRectMax().x + gap;
        inner_right = std::max(inner_right, ImGui::GetItemRectMax().x);
      }
      if (alive() && viewer_.has_body(node)) {
        const ImRect body = group_at(ImVec2(x, rows_top), std::nullopt, [&] { viewer_.show_body(node); });
        x = body.Max.x + gap;
        inner_right = std::max(inner_right, body.Max.x);
      }
      if (alive() && output_count > 0) {
        ImGui::SetCursorScreenPos(ImVec2(std::max(x, kept_right), rows_top));
        ImGui::BeginGroup();
        for (std::size_t i = 0; i < output_count && alive(); ++i) {
          const ImRect row = group_at(ImGui::GetCursorScreenPos(), input_count + i, [&] { show_output(i); });
          output_rows[i] = (row.Min.y + row.Max.y) / 2;
          widest_output = std::max(widest_output, row.GetWidth());
        }
        ImGui::EndGroup();
        // The same rule as for stacked rows: the column counts from x, its leftmost place.
        inner_right = std::max(inner_right, x + widest_output);
      }
    }
    // Stored in graph units, so the kept edge still fits when the zoom changes before the next
    // frame.
    outputs_width = widest_output / zoom;
    inner_right_kept = (inner_right - origin.x) / zoom;
  }
  // Popped before the check for a removed node, so the early return leaves the id stack balanced.
  ImGui::PopID();
  if (!alive()) return false;

  const ImRect frame(origin, ImVec2(content_right + pad + pin_room, std::max(content_bottom, header.Max.y) + pad));
  drawn.frame = frame;
  const ImU32 default_fill = style_colour(style_.pin_fill, ImGuiCol_Text);
  // Outside pins have their centre one margin and one radius off the frame: a margin of 2 and a
  // radius of 4 at zoom 1.5 put it 9 pixels to the left of the edge.
  const float input_x = inside ? frame.Min.x + pad + radius : frame.Min.x - (style_.pin_margin + style_.pin_radius) * zoom;
  const float output_x = inside ? frame.Max.x - pad - radius : frame.Max.x + (style_.pin_margin + style_.pin_radius) * zoom;
  for (std::size_t i = 0; i < input_count; ++i) {
    drawn.inputs.push_back(DrawnPin{PinRef{node, static_cast<std::uint32_t>(i), PinSide::input},
                                    ImVec2(input_x, input_rows[i]), input_fills[i] != 0 ? input_fills[i] : default_fill});
  }
  for (std::size_t i = 0; i < output_count; ++i) {
    drawn.outputs.push_back(DrawnPin{PinRef{node, static_cast<std::uint32_t>(i), PinSide::output},
                                     ImVec2(output_x, output_rows[i]), output_fills[i] != 0 ? output_fills[i] : default_fill});
  }

  memory_.splitter.SetCurrentChannel(&draw_, frame_channel);
  const ImU32 base_fill = style_colour(style_.node_fill, ImGuiCol_WindowBg);
  FrameShape shape;
  shape.node = node;
  shape.rect = frame;
  // A closed node is header all the way down.
  shape.header_bottom = placement.open ? header_bottom : frame.Max.y;
  shape.open = placement.open;
  shape.selected = is_selected(memory_, node);
  shape.rounding = style_.node_rounding * zoom;
  // A chosen fill is used as it is. The fallback is the window background, which is lightened and
  // made opaque.
  shape.fill = style_.node_fill != 0 ? base_fill : lighter(base_fill);
  shape.header_fill = style_colour(style_.header_fill, ImGuiCol_TitleBg);
  shape.outline = shape.selected ? style_colour(style_.selected_outline, ImGuiCol_NavHighlight)
                                 : style_colour(style_.node_outline, ImGuiCol_Border);
  painter_.frame(draw_, shape);
  memory_.splitter.SetCurrentChannel(&draw_, frame_channel + 1);
  for (const std::vector<DrawnPin>* pins : {&drawn.inputs, &drawn.outputs}) {
    for (const DrawnPin& pin : *pins) {
      const bool lit = memory_.hovered_pin.has_value() && *memory_.hovered_pin == pin.pin;
      painter_.pin(draw_, PinShape{pin.pin, pin.centre, radius, pin.fill, lit});
    }
  }

  // Matches the reach of pin_at: with margin 2, radius 4 and slack 3 the centre is 6 out and takes
  // hits within 7, so the box extends by 13. Inside pins need no extension.
  const float reach = inside ? 0.0f : (style_.pin_margin + 2 * style_.pin_radius + style_.pin_hit_slack) * zoom;
  cache.valid = true;
  cache.hit = ImRect(frame.Min.x - reach, frame.Min.y, frame.Max.x + reach, frame.Max.y);
  cache.inner_right = inner_right_kept;
  cache.outputs_width = outputs_width;
  cache.position = placement.position;
  cache.size = ImVec2(frame.GetWidth() / zoom, frame.GetHeight() / zoom);
  cache.frame = frame;
  cache.input_fills = std::move(input_fills);
  cache.output_fills = std::move(output_fills);
  // Must be read before the push, when the size is still the index this node will get.
  drawn_at_[node] = static_cast<int>(drawn_.size());
  drawn_.push_back(std::move(drawn));
  return true;
}

// Groups all wires by target node once and reuses that until the set's version changes, so showing
// many inputs does not scan all wires for each. A node beyond the grouped slots is looked up in
// the wire set itself.
std::vector<OutPin> GraphFrame::sources_of(InPin pin) {
  const WireSet& wires = graph_.wires();
  if (!incoming_built_ || incoming_version_ != wires.version()) {
    incoming_.assign(graph_.slot_count(), {});
    for (const Wire& wire : wires)
      if (wire.in.node < incoming_.size()) incoming_[wire.in.node].push_back(wire);
    incoming_version_ = wires.version();
    incoming_built_ = true;
  }
  std::vector<OutPin> sources;
  if (pin.node >= incoming_.size()) return graph_.wires().sources_of(pin);
  for (const Wire& wire : incoming_[pin.node])
    if (wire.in == pin) sources.push_back(wire.out);
  return sources;
}

// Walks the drawn nodes from the top down, so of two overlapping pins the one of the upper node
// wins. The reach grows and shrinks with the zoom.
std::optional<DrawnPin> GraphFrame::pin_at(ImVec2 point) const {
  const float reach = (style_.pin_radius + style_.pin_hit_slack) * view_.zoom;
  for (auto node = drawn_.rbegin(); node != drawn_.rend(); ++node) {
    for (const std::vector<DrawnPin>* pins : {&node->inputs, &node->outputs}) {
      for (const DrawnPin& pin : *pins)
        if (distance(pin.centre, point) <= reach) return pin;
    }
  }
  return std::nullopt;
}

std::optional<NodeIndex> GraphFrame::node_at(ImVec2 point) const {
  for (auto node = drawn_.rbegin(); node != drawn_.rend(); ++node)
    if (node->frame.Contains(point)) return node->node;
  return std::nullopt;
}

// The pointer leads into drawn_ and holds until draw_nodes fills it again. Null means that the
// node was not drawn in this frame or has no pin at that index.
const DrawnPin* GraphFrame::find_pin(const PinRef& pin) const {
  if (pin.node >= drawn_at_.size() || drawn_at_[pin.node] < 0) return nullptr;
  const DrawnNode& node = drawn_[static_cast<std::size_t>(drawn_at_[pin.node])];
  const std::vector<DrawnPin>& pins = pin.side == PinSide::input ? node.inputs : node.outputs;
  return pin.index < pins.size() ? &pins[pin.index] : nullptr;
}

std::optional<Wire> GraphFrame::wire_at(ImVec2 point) const {
  // Half the drawn width scales with the zoom, the extra distance is in screen pixels: width 3 at
  // zoom 2 with a distance of 4 gives 7.
  const float reach = style_.wire_width * view_.zoom / 2 + style_.wire_hit_distance;
  std::optional<Wire> best;
  float best_distance = reach;
  for (const Wire& wire : graph_.wires()) {
    const DrawnPin* from = find_pin(PinRef{wire.out.node, wire.out.output, PinSide::output});
    const DrawnPin* to = find_pin(PinRef{wire.in.node, wire.in.input, PinSide::input});
    if (from == nullptr || to == nullptr) continue;
    const std::array<ImVec2, 4> curve = wire_curve(from->centre, to->centre, view_.zoom);
    // The curve lies within the hull of its control points.
    ImRect hull(curve[0], curve[0]);
    for (const ImVec2& p : curve) hull.Add(p);
    // The margin shrinks with the best distance so far, so a wire that cannot beat it is dropped
    // before the costlier curve test.
    hull.Expand(best_distance);
    if (!hull.Contains(point)) continue;
    const float d = distance_to_curve(curve, point);
    // On a tie the later wire wins, which is the one draw_wires paints over the other.
    if (d <= best_distance) {
      best_distance = d;
      best = wire;
    }
  }
  return best;
}

void GraphFrame::start_gesture(Gesture gesture) {
  memory_.gesture = gesture;
  // Makes the canvas the active item, so widgets inside nodes do not react to the pointer while
  // the gesture lasts.
  ImGui::SetActiveID(canvas_item_, window_);
  ImGui::SetFocusID(canvas_item_, window_);
}

void GraphFrame::end_gesture() {
  memory_.gesture = Gesture::none;
  // The active item may have changed hands meanwhile, and another widget's hold must not be
  // released.
  if (ImGui::GetActiveID() == canvas_item_) ImGui::ClearActiveID();
}

void GraphFrame::handle_pointer() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  // A widget inside a node has the pointer: the widget's gestures wait.
  const bool content_has_pointer = g.HoveredId != 0 || (g.ActiveId != 0 && g.ActiveId != canvas_item_);
  // Comes after the content test above, since making the canvas hoverable sets the hovered id to
  // the canvas itself and would pass for a widget inside a node.
  ImGui::ItemAdd(canvas_, canvas_item_);
  const bool free = hovered_ && !content_has_pointer;
  if (free) ImGui::ItemHoverable(canvas_, canvas_item_);

  const ImVec2 mouse = io_.MousePos;
  std::optional<DrawnPin> pin;
  std::optional<NodeIndex> node;
  std::optional<Wire> wire;
  // A wire drag needs the pin under the pointer for its highlight, yet the canvas does not count
  // as free while it is active. A pin goes before a node and a node before a wire.
  if (free || memory_.gesture == Gesture::drag_wire) {
    pin = pin_at(mouse);
    if (!pin) node = node_at(mouse);
    if (!pin && !node) wire = wire_at(mouse);
  }
  memory_.hovered_pin = pin ? std::optional<PinRef>(pin->pin) : std::nullopt;

  if (memory_.gesture == Gesture::drag_wire) {
    // A right click cancels the drag, and no connection is tried even when the pointer is over a
    // pin.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
      end_gesture();
    } else if (!io_.MouseDown[ImGuiMouseButton_Left]) {
      finish_wire_drag();
    }
  }
  if (!free || memory_.gesture != Gesture::none) {
    if (memory_.gesture == Gesture::drag_wire) {
      // The wire follows the pointer.
      if (const DrawnPin* source = find_pin(memory_.wire_source)) {
        // The curve runs from output to input whichever end was grabbed, so for a drag from an
        // input the pointer takes the output's place.
        const bool from_output = source->pin.side == PinSide::output;
        const ImVec2 a = from_output ? source->centre : mouse;
        const ImVec2 b = from_output ? mouse : source->centre;
        painter_.wire(draw_, WireShape{std::nullopt, wire_curve(a, b, view_.zoom), style_.wire_width * view_.zoom,
                                       source->fill, false});
      }
    }
    hovered_wire_ = std::nullopt;
    return;
  }
  hovered_wire_ = wire;

  const bool ctrl = io_.KeyCtrl;
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    if (pin) {
      memory_.wire_source = pin->pin;
      start_gesture(Gesture::drag_wire);
    } else if (node) {
      if (ctrl) {
        // A plain click on a node that is already selected leaves the selection alone, so a group
        // can be dragged by any of its members.
        set_selected(memory_, *node, !is_selected(memory_, *node));
      } else if (!is_selected(memory_, *node)) {
        memory_.selected.assign(1, *node);
      }
      raise(memory_, *node);
      // A Ctrl click that has just deselected the node starts no drag.
      if (is_selected(memory_, *node)) start_gesture(Gesture::drag_nodes);
    } else {
      // Reached over a wire as well as over empty canvas. Holding Ctrl keeps the selection while
      // panning.
      if (!ctrl) memory_.selected.clear();
      memory_.pan_button = ImGuiMouseButton_Left;
      start_gesture(Gesture::pan);
    }
  } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) {
    memory_.pan_button = ImGuiMouseButton_Middle;
    start_gesture(Gesture::pan);
  } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
    if (pin) {
      if (pin->pin.side == PinSide::input) {
        // Cutting wires is left to the viewer, which is handed the graph. The editor changes no
        // wires itself.
        viewer_.drop_input_wires(InPin{pin->pin.node, pin->pin.index}, graph_);
      } else {
        viewer_.drop_output_wires(OutPin{pin->pin.node, pin->pin.index}, graph_);
      }
    } else if (node) {
      if (viewer_.has_node_menu(*node)) {
        memory_.menu_node = *node;
        ImGui::OpenPopup("##node-menu");
      }
    } else if (wire) {
      viewer_.disconnect(wire->out, wire->in, graph_);
      hovered_wire_ = std::nullopt;
    } else if (viewer_.has_graph_menu()) {
      // Kept in graph units, so the point stays at its place in the graph if the view changes
      // while the menu is open.
      memory_.menu_point = view_.to_graph(mouse);
      ImGui::OpenPopup("##graph-menu");
    }
  }
}

void GraphFrame::finish_wire_drag() {
  const PinRef source = memory_.wire_source;
  // Ends the gesture before the viewer is called, so the drag is over whatever the release lands
  // on.
  end_gesture();
  const std::optional<DrawnPin> target = pin_at(io_.MousePos);
  // Nothing happens on empty space or on a pin of the same side, which includes a release on the
  // pin the drag began at.
  if (!target || target->pin.side == source.side) return;
  // The drawn pins may belong to nodes that a callback removed later in this frame.
  if (!graph_.contains(source.node) || !graph_.contains(target->pin.node)) return;
  const PinRef& out = source.side == PinSide::output ? source : target->pin;
  const PinRef& in = source.side == PinSide::input ? source : target->pin;
  viewer_.connect(OutPin{out.node, out.index}, InPin{in.node, in.index}, graph_);
}

void GraphFrame::show_menus() {
  if (ImGui::BeginPopup("##node-menu")) {
    // The node can vanish while its menu is open. The popup is then closed instead of asking the
    // viewer about a missing node.
    if (graph_.contains(memory_.menu_node)) {
      viewer_.show_node_menu(memory_.menu_node);
    } else {
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  if (ImGui::BeginPopup("##graph-menu")) {
    viewer_.show_graph_menu(memory_.menu_point);
    ImGui::EndPopup();
  }
}

void GraphFrame::draw_wires() {
  memory_.splitter.SetCurrentChannel(&draw_, wire_channel_);
  const float width = style_.wire_width * view_.zoom;
  for (const Wire& wire : graph_.wires()) {
    const DrawnPin* from = find_pin(PinRef{wire.out.node, wire.out.output, PinSide::output});
    const DrawnPin* to = find_pin(PinRef{wire.in.node, wire.in.input, PinSide::input});
    // A wire needs both of its pins drawn in this frame. The graph is asked too, since a pointer
    // or menu callback may have removed a node after it was drawn.
    if (from == nullptr || to == nullptr || !graph_.contains(wire.out.node) || !graph_.contains(wire.in.node)) continue;
    const bool lit = hovered_wire_.has_value() && *hovered_wire_ == wire;
    painter_.wire(draw_, WireShape{wire, wire_curve(from->centre, to->centre, view_.zoom), width, from->fill, lit});
  }
}

}  // namespace

NodeGraphResponse show_node_graph(ImGuiID id, NodeSlots& graph, NodeGraphViewer& viewer, const NodeGraphStyle& style,
                                  NodeGraphPainter* painter, ImVec2 size) {
  NodeGraphPainter default_painter;
  NodeGraphResponse response;
  // The wheel is left for zooming, and dragging the empty canvas pans the graph instead of moving
  // the window.
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                 ImGuiWindowFlags_NoMove;
  // When the child is not visible no callback runs and the default response is returned. EndChild
  // is due in either case.
  if (ImGui::BeginChild(id, size, false, flags)) {
    GraphMemory& memory = widget_state<GraphMemory>(id);
    GraphFrame frame(graph, viewer, style, painter != nullptr ? *painter : default_painter, memory);
    response = frame.run();
  }
  ImGui::EndChild();
  return response;
}

// Absent until the widget's first drawn frame. The offset is relative to the widget's corner, not
// to the screen.
std::optional<ViewTransform> node_graph_view(ImGuiID id) {
  const GraphMemory* memory = find_widget_state<GraphMemory>(id);
  if (memory == nullptr || !memory->placed) return std::nullopt;
  return memory->view;
}

std::vector<NodeIndex> node_graph_selection(ImGuiID id) {
  const GraphMemory* memory = find_widget_state<GraphMemory>(id);
  return memory != nullptr ? memory->selected : std::vector<NodeIndex>{};
}

std::vector<NodeIndex> node_graph_order(ImGuiID id) {
  const GraphMemory* memory = find_widget_state<GraphMemory>(id);
  return memory != nullptr ? memory->order : std::vector<NodeIndex>{};
}

std::vector<DrawnFrame> node_graph_frames(ImGuiID id) {
  std::vector<DrawnFrame> frames;
  const GraphMemory* memory = find_widget_state<GraphMemory>(id);
  if (memory == nullptr) return frames;
  for (const NodeIndex node : memory->order) {
    // Nodes not drawn yet are left out, so the result can be shorter than the order. The boxes are
    // those of the last time a node was drawn.
    if (node >= memory->cache.size() || !memory->cache[node].valid) continue;
    const NodeCache& cache = memory->cache[node];
    frames.push_back(DrawnFrame{node, cache.position, cache.size, cache.frame});
  }
  return frames;
}

}  // namespace tavelu::ui::node_graph
