/*
 * Draws a tree of splits and tabbed leaves in the current ImGui window and handles the pointer on
 * it, for one frame per call. show_dock_area builds a short-lived DockArea, whose show lays out
 * the tree, runs the separators and then the leaves, and returns the events gathered on the way.
 * Dragged fractions and active tabs are written straight into the caller's tree; focus and
 * ejection are only reported, for the caller to act on. Titles, tab ids, menus and contents come
 * from the DockViewer.
 */
#include "ui/dock/dock_area.h"

#include <algorithm>
#include <string>

#include <imgui_internal.h>

#include "ui/dock/button_clicks.h"

namespace tavelu::ui::dock {

namespace {

// Widened to 64 bits first, so the hash covers the same number of bytes whatever the size of
// size_t.
ImGuiID mixed_id(ImGuiID seed, std::size_t value) {
  const std::uint64_t wide = value;
  return ImHashData(&wide, sizeof wide, seed);
}

// Climbs from a child window to its parents until it meets the host. A popup has a parent too but
// lacks the child flag, so the climb ends there and the popup does not count as part of the host.
// A null window gives false.
bool within(ImGuiWindow* window, const ImGuiWindow* host) {
  for (; window != nullptr; window = window->ParentWindow) {
    if (window == host) return true;
    if ((window->Flags & ImGuiWindowFlags_ChildWindow) == 0) return false;
  }
  return false;
}

// A horizontal split has an upright bar, so it grows in x; the other axis grows in y. The bar's
// length stays as it is.
Rect grown_across(const Rect& rect, SplitAxis axis, float margin) {
  Rect grown = rect;
  if (axis == SplitAxis::horizontal) {
    grown.min.x -= margin;
    grown.max.x += margin;
  } else {
    grown.min.y -= margin;
    grown.max.y += margin;
  }
  return grown;
}

// Not clamped: a body narrower than its margins gives an inverted content
// rectangle, from which the tab body's edges still follow.
Rect shrunk(const Rect& rect, const Margin& margin) {
  return Rect{ImVec2(rect.min.x + margin.left, rect.min.y + margin.top),
              ImVec2(rect.max.x - margin.right, rect.max.y - margin.bottom)};
}

void fill(ImDrawList& painter, const Rect& rect, Rgba colour, const CornerRadii& radii) {
  if (colour.a == 0) return;
  const Rounding rounding = rounding_of(radii);
  painter.AddRectFilled(rect.min, rect.max, packed(colour), rounding.radius, rounding.corners);
}

// The negated comparison also turns away a NaN width.
void outline(ImDrawList& painter, const Rect& rect, Rgba colour, float width, const CornerRadii& radii) {
  if (colour.a == 0 || !(width > 0.0f)) return;
  const Rounding rounding = rounding_of(radii);
  painter.AddRect(rect.min, rect.max, packed(colour), rounding.radius, rounding.corners, width);
}

// Lives for one call: it keeps references to the caller's tree, styles and viewer, and must be
// built while the window that hosts the area is current.
class DockArea {
 public:
  DockArea(ImGuiID id, Tree& tree, std::optional<std::size_t> focused, const DockStyle& style,
           const DockOptions& options, const DockMenuTexts& texts, DockViewer& viewer)
      : id_(id), tree_(tree), focused_(focused), style_(style), options_(options), texts_(texts), viewer_(viewer),
        host_(ImGui::GetCurrentWindow()) {}

  DockAreaEvents show() {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const Rect area{ImVec2(origin.x + style_.padding.left, origin.y + style_.padding.top),
                    ImVec2(origin.x + available.x - style_.padding.right,
                           origin.y + available.y - style_.padding.bottom)};
    // An empty tree or an empty root draws nothing, but the space is still claimed below.
    if (!tree_.empty() && tree_[0].kind != NodeKind::empty) {
      lay_out(tree_, area, style_.separator_width, style_.tab_bar_height, style_.separator_drag_limit);
      reached_ = reached_nodes(tree_);
      note_press_focus();
      // Separators run before the leaves so that they win the pointer where their grab margin
      // overlaps tabs, and so that the leaves are drawn with the rectangles a drag has just
      // changed. Ascending order puts a parent before its children, whose bars then follow its
      // drag in the same frame.
      for (const std::size_t node : reached_)
        if (tree_[node].kind == NodeKind::split) separator(node);
      // Summed before any leaf is shown, since each tab's menu needs the total for the whole tree.
      for (const std::size_t node : reached_)
        if (tree_[node].kind == NodeKind::leaf) tabs_in_tree_ += tree_[node].tab_count;
      for (const std::size_t node : reached_)
        if (tree_[node].kind == NodeKind::leaf && tree_[node].tab_count > 0) leaf(node);
    }
    // The leaves have moved the cursor. It goes back to the start, and one item covers the whole
    // area so that the host window counts its size. The space left may be negative, hence the
    // clamp.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(std::max(available.x, 0.0f), std::max(available.y, 0.0f)));
    return events_;
  }

 private:
  // A primary press on a leaf, in this window or one of its regions (not in
  // a popup above them), focuses the leaf.
  void note_press_focus() {
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return;
    ImGuiContext& g = *GImGui;
    if (!within(g.HoveredWindow, host_)) return;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // Leaves without tabs can be focused this way too. A tab clicked later in the frame overwrites
    // the result.
    for (const std::size_t node : reached_)
      if (tree_[node].kind == NodeKind::leaf && tree_[node].rect.contains(pointer)) events_.focused_leaf = node;
  }

  void separator(std::size_t index) {
    Node& node = tree_[index];
    const float shown = shown_fraction(node.rect, node.axis, node.fraction, style_.separator_drag_limit);
    const Rect bar = separator_rect(node.rect, node.axis, shown, style_.separator_width);
    const Rect grab = grown_across(bar, node.axis, style_.separator_grab_margin);
    const ImGuiID id = mixed_id(ImHashStr("dock-separator", 0, id_), index);
    // The grab margin reaches over the leaves' own regions: they count as
    // this window for the separator, which is placed before them.
    ImGuiContext& g = *GImGui;
    ImGuiWindow* const hovered_window = g.HoveredWindow;
    // ImGui lets an item be hovered only if its own window is the hovered one. A popup fails the
    // test and goes on shielding the separator beneath it.
    if (within(hovered_window, host_)) g.HoveredWindow = host_;
    bool hovered = false;
    bool held = false;
    const ImRect bb(grab.min, grab.max);
    ImGui::KeepAliveID(id);
    if (ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav))
      ImGui::ButtonBehavior(bb, id, &hovered, &held, ImGuiButtonFlags_None);
    // Put back before the leaves run, or their child windows would not see the pointer as theirs.
    g.HoveredWindow = hovered_window;
    if (hovered || held)
      ImGui::SetMouseCursor(node.axis == SplitAxis::horizontal ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);
    if (held) {
      const bool across_x = node.axis == SplitAxis::horizontal;
      const float pointer = across_x ? g.IO.MousePos.x : g.IO.MousePos.y;
      const float offset = across_x ? g.ActiveIdClickOffset.x : g.ActiveIdClickOffset.y;
      const float thickness = across_x ? grab.width() : grab.height();
      // The offset is where the press fell within the grab rectangle, so the bar does not jump to
      // the pointer. With a grab 10 wide starting at 100 and pressed at 103, the offset is 3; a
      // pointer at 123 gives 123 - 3 + 5 = 125, which is 20 past the old midline of 105.
      const float midline = pointer - offset + thickness * 0.5f;
      const float fraction =
          dragged_fraction(node.rect, node.axis, midline, style_.separator_drag_limit, node.fraction);
      // A press that leaves the fraction as it was reports no change. Otherwise only this node's
      // subtree is laid out again, as its own rectangle stays the same.
      if (fraction != node.fraction) {
        node.fraction = fraction;
        events_.changed = true;
        lay_out_subtree(tree_, index, node.rect, style_.separator_width, style_.tab_bar_height,
                        style_.separator_drag_limit);
      }
    }
    const Rgba colour = held ? style_.separator_dragged : hovered ? style_.separator_hovered : style_.separator_idle;
    // Computed afresh, because a drag may have moved the bar since the first rectangle was taken.
    const Rect drawn = separator_rect(node.rect, node.axis,
                                      shown_fraction(node.rect, node.axis, node.fraction, style_.separator_drag_limit),
                                      style_.separator_width);
    if (colour.a != 0) host_->DrawList->AddRectFilled(drawn.min, drawn.max, packed(colour));
  }

  // Active comes before hovered, so an active tab shows no hover look; focus makes a difference to
  // the active tab alone.
  const TabButtonStyle& button_style(bool active, bool focused, bool hovered) const {
    if (active && focused) return style_.tab_focused;
    if (active) return style_.tab_active;
    if (hovered) return style_.tab_hovered;
    return style_.tab_inactive;
  }

  void leaf(std::size_t index) {
    Node& node = tree_[index];
    // The tree may hold an active index past the end: 5 with three tabs becomes 2. There must be
    // at least one tab, which show checks before it calls this.
    node.active = std::min(node.active, node.tab_count - 1);
    ImDrawList& painter = *host_->DrawList;
    // In a leaf shorter than its tab bar the body would start below the leaf, so the bar stops at
    // the leaf's edge.
    const Rect bar{node.rect.min, ImVec2(node.rect.max.x, std::min(node.rect.max.y, node.body.min.y))};
    fill(painter, bar, style_.tab_bar_background, style_.tab_bar_radii);
    if (style_.tab_bar_line.a != 0)
      painter.AddLine(ImVec2(bar.min.x, bar.max.y - 0.5f), ImVec2(bar.max.x, bar.max.y - 0.5f),
                      packed(style_.tab_bar_line));

    // This is the focus the caller passed in. One gained in this frame shows once the caller hands
    // it back.
    const bool focused = focused_ == index;
    TabBodyStyle body_style = style_.tab_body;
    // Tabs are as wide as their titles and do not shrink; those past the bar's right edge are cut
    // off, for drawing and for the pointer.
    ImGui::PushClipRect(bar.min, bar.max, true);
    float x = bar.min.x;
    for (std::size_t t = 0; t < node.tab_count; ++t) {
      const TabRef tab{index, t};
      TabBodyStyle styled = viewer_.body_style(tab, style_.tab_body);
      if (t == node.active) body_style = styled;
      const std::string title = viewer_.title(tab);
      const float text_width = title.empty() ? 0.0f : ImGui::CalcTextSize(title.c_str()).x;
      const Rect rect{ImVec2(x, bar.min.y),
                      ImVec2(x + style_.tab_padding.left + text_width + style_.tab_padding.right, bar.max.y)};
      // Built from the viewer's tab id, not the position, so a press or an open menu stays with
      // its tab when the order changes. Two tabs with equal ids in one area would clash.
      const ImGuiID tab_id = mixed_id(ImHashStr("dock-tab", 0, id_), viewer_.tab_id(tab));
      const ButtonClicks clicks = button_clicks(tab_id, rect);
      const bool closeable = viewer_.closeable(tab);
      const TabButtonStyle& look = button_style(t == node.active, focused, clicks.hovered);
      if (look.background.a != 0) painter.AddRectFilled(rect.min, rect.max, packed(look.background), look.rounding);
      if (look.outline.a != 0) painter.AddRect(rect.min, rect.max, packed(look.outline), look.rounding);
      if (!title.empty())
        painter.AddText(ImVec2(rect.min.x + style_.tab_padding.left,
                               (rect.min.y + rect.max.y - ImGui::GetFontSize()) * 0.5f),
                        packed(look.text), title.c_str());
      // A click on the tab that is already active focuses the leaf but is not a change.
      if (clicks.clicked) {
        if (node.active != t) events_.changed = true;
        node.active = t;
        events_.focused_leaf = index;
      }
      if (options_.tab_menus) menu(tab, tab_id, clicks.secondary_clicked, closeable);
      viewer_.tab_button(tab, TabButtonResponse{clicks.clicked, clicks.double_clicked, clicks.hovered});
      x = rect.max.x;
    }
    ImGui::PopClipRect();

    const TabRef shown{index, node.active};
    LeafFrame frame{node.rect, bar, node.body, shrunk(node.body, body_style.inner_margin)};
    // Called after the bar's clip is popped, so the overlay is not cut to the bar, and before the
    // body is begun.
    viewer_.strip_overlay(shown, frame);
    body(shown, frame, body_style);
  }

  // Runs for every tab in every frame, not just on the secondary click, because an open popup must
  // be submitted again each frame.
  void menu(TabRef tab, ImGuiID tab_id, bool open, bool closeable) {
    const ImGuiID menu_id = ImHashStr("dock-tab-menu", 0, tab_id);
    if (open) ImGui::OpenPopupEx(menu_id);
    if (!ImGui::BeginPopupEx(menu_id, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                          ImGuiWindowFlags_NoSavedSettings))
      return;
    viewer_.tab_menu(tab);
    // A floating surface with a single tab in the whole tree offers no ejection; with two or more,
    // or when not floating, the viewer decides.
    const bool ejectable = !options_.floating_surface || tabs_in_tree_ > 1;
    if (ejectable && viewer_.may_eject(tab) && ImGui::MenuItem(texts_.eject)) events_.eject = tab;
    if (options_.close_entry && closeable && ImGui::MenuItem(texts_.close)) viewer_.close(tab);
    ImGui::EndPopup();
  }

  void body(TabRef tab, const LeafFrame& frame, const TabBodyStyle& look) {
    const Rect& area = frame.tab_body;
    // The child window's id depends on the area and the tab, not on the leaf, so ImGui keeps its
    // state when the tab moves to another leaf.
    const ImGuiID body_id = mixed_id(id_, viewer_.tab_id(tab));
    ImGui::SetCursorScreenPos(area.min);
    // ImGui uses one padding for left and right and one for top and bottom, so the right and
    // bottom margins reach the viewer only through the frame's rectangles.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(look.inner_margin.left, look.inner_margin.top));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 0.0f);
    // BeginChild reads a size of zero or less as relative to the space left, so a collapsed body
    // is held at one pixel.
    const ImVec2 size(std::max(area.width(), 1.0f), std::max(area.height(), 1.0f));
    const bool open = ImGui::BeginChild(body_id, size, false,
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                            ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                            ImGuiWindowFlags_AlwaysUseWindowPadding);
    // Popped as soon as the child has taken them, so that windows opened by the viewer inside it
    // do not inherit them.
    ImGui::PopStyleVar(3);
    if (open) {
      if (viewer_.fill_background(tab)) {
        ImDrawList& painter = *ImGui::GetWindowDrawList();
        // Replaces the child's own clip instead of narrowing it, so the background and outline
        // reach the body's edges.
        painter.PushClipRect(area.min, area.max, false);
        fill(painter, area, look.background, look.radii);
        outline(painter, area, look.outline, look.outline_width, look.radii);
        painter.PopClipRect();
      }
      viewer_.body(tab, frame);
    }
    // ImGui requires this call even when BeginChild returned false.
    ImGui::EndChild();
  }

  ImGuiID id_;
  Tree& tree_;
  std::optional<std::size_t> focused_;
  const DockStyle& style_;
  const DockOptions& options_;
  const DockMenuTexts& texts_;
  DockViewer& viewer_;
  ImGuiWindow* host_;
  std::vector<std::size_t> reached_;
  std::size_t tabs_in_tree_ = 0;
  DockAreaEvents events_;
};

}  // namespace

// The tree is stored as a binary heap: the children of node n are 2n + 1 and 2n + 2. Only a split
// is followed downwards, so entries left beneath a leaf or an empty node are not listed, and a
// child index past the end is skipped.
std::vector<std::size_t> reached_nodes(const Tree& tree) {
  std::vector<std::size_t> reached;
  if (tree.empty()) return reached;
  std::vector<std::size_t> stack{0};
  std::vector<bool> seen(tree.size(), false);
  while (!stack.empty()) {
    const std::size_t node = stack.back();
    stack.pop_back();
    if (node >= tree.size() || seen[node] || tree[node].kind == NodeKind::empty) continue;
    seen[node] = true;
    reached.push_back(node);
    if (tree[node].kind == NodeKind::split) {
      stack.push_back(2 * node + 1);
      stack.push_back(2 * node + 2);
    }
  }
  // The stack yields the right branch first: splits at 0 and 2 with leaves at 1, 5 and 6 come out
  // as 0, 2, 6, 5, 1. Sorting puts parents before their children, which the separators rely on.
  std::sort(reached.begin(), reached.end());
  return reached;
}

// ImGui draws a rectangle with one radius, so the largest is used for every rounded corner: nw 4
// and ne 6 with square lower corners give radius 6 on the top two.
Rounding rounding_of(const CornerRadii& radii) {
  Rounding rounding;
  const std::pair<float, ImDrawFlags> corners[] = {{radii.nw, ImDrawFlags_RoundCornersTopLeft},
                                                    {radii.ne, ImDrawFlags_RoundCornersTopRight},
                                                    {radii.sw, ImDrawFlags_RoundCornersBottomLeft},
                                                    {radii.se, ImDrawFlags_RoundCornersBottomRight}};
  ImDrawFlags flags = 0;
  for (const auto& [radius, corner] : corners) {
    if (radius > 0.0f) {
      rounding.radius = std::max(rounding.radius, radius);
      flags |= corner;
    }
  }
  // To ImGui, no corner flags at all means all corners, so having none must be said explicitly.
  rounding.corners = flags != 0 ? flags : ImDrawFlags_RoundCornersNone;
  return rounding;
}

DockAreaEvents show_dock_area(ImGuiID id, Tree& tree, std::optional<std::size_t> focused_leaf, const DockStyle& style,
                              const DockOptions& options, const DockMenuTexts& texts, DockViewer& viewer) {
  DockArea area(id, tree, focused_leaf, style, options, texts, viewer);
  return area.show();
}

}  // namespace tavelu::ui::dock
