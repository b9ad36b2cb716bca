/*
 * Works out a window command as a plan and touches nothing outside it: the facts are read only,
 * and edits go to copies. plan_window_command checks the panel and operation, then branches.
 * Maximize, restore and minimize go to maximize_in_main or window_state_order, and tab or group
 * scopes go to plan_group_operation. The other operations edit one working copy, make the panel
 * active and focused unless it was hidden, and check the result before it becomes the live layout.
 * Errors leave through failed, which strips the plan of its changes.
 */
#include "desktop/windows/window_command_plan.h"

#include <algorithm>
#include <utility>

#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/windows/command_values.h"
#include "desktop/windows/float_placement.h"
#include "desktop/windows/window_groups.h"

namespace tavelu::desktop {

namespace {

// Where a missing tab opens for "show" and "focus".
constexpr float tools_above_canvas = 0.15f;
// In this split Tools is the first half, and the fraction is the first half's share: Tools keeps
// 0.3 of the width and the new tab gets 0.7. Likewise canvas_below_tools leaves Tools 0.15 and
// gives the canvas 0.85.
constexpr float tool_options_beside_tools = 0.3f;
constexpr float tool_options_above_canvas = 0.12f;
constexpr float canvas_below_tools = 0.15f;
constexpr float graph_below_canvas = 0.5f;

constexpr float tools_side_share = 0.12f;
constexpr float panel_side_share = 0.3f;
// Limits for Tools docked above or below, where the share comes from a height ratio that could
// otherwise squeeze out either half.
constexpr float tools_stacked_min = 0.1f;
constexpr float tools_stacked_max = 0.5f;

// Clears what the plan had gathered but leaves interrupt_canvas as it was, so a command that fails
// after setting it still interrupts the canvas, while one refused for a bad panel or operation
// does not.
WindowCommandPlan failed(WindowCommandPlan plan, std::string_view message) {
  plan.failure = std::string(message);
  plan.live.reset();
  plan.held_change = HeldLayoutChange::keep;
  plan.held.reset();
  plan.viewport_orders.clear();
  plan.layout_changed = false;
  plan.canvas_moved = false;
  plan.dragged.reset();
  return plan;
}

// Splits the node that holds `anchor` with a new leaf of `tab`; false when
// the anchor is not in the layout.
bool split_beside(DockLayout& layout, PanelTab anchor, SplitSide side, float fraction, PanelTab tab) {
  const auto found = find_tab(layout, anchor);
  if (!found) return false;
  DockTree* tree = surface_tree(layout, found->surface);
  if (tree == nullptr) return false;
  // A refused split returns false just as a missing anchor does, and insert_shown_tab then falls
  // back to the focused leaf.
  auto halves = split_node(*tree, found->node, side, fraction, {tab});
  if (!halves.ok()) return false;
  set_focus(layout, found->surface, halves->new_node);
  return true;
}

// "show" and "focus" of a panel that has no tab yet: where each kind opens.
void insert_shown_tab(DockLayout& layout, PanelTab tab) {
  const PanelTab canvas = builtin_tab(PanelKind::canvas);
  const PanelTab tools = builtin_tab(PanelKind::tools);
  bool placed = false;
  switch (tab.kind) {
    case PanelKind::tools: placed = split_beside(layout, canvas, SplitSide::above, tools_above_canvas, tab); break;
    case PanelKind::tool_options:
      // Tool options prefer a place beside Tools; with no Tools tab they open above the canvas.
      placed = find_tab(layout, tools)
                   ? split_beside(layout, tools, SplitSide::right, tool_options_beside_tools, tab)
                   : split_beside(layout, canvas, SplitSide::above, tool_options_above_canvas, tab);
      break;
    case PanelKind::canvas: placed = split_beside(layout, tools, SplitSide::below, canvas_below_tools, tab); break;
    case PanelKind::nodes:
    case PanelKind::workflow: placed = split_beside(layout, canvas, SplitSide::below, graph_below_canvas, tab); break;
    default: {
      // Other kinds join the leaf of Layers, or of Navigator when Layers is closed. This case only
      // moves the focus there and leaves `placed` false, so the push below adds the tab to that
      // leaf. With neither open, the focus stays where it was.
      auto anchor = find_tab(layout, builtin_tab(PanelKind::layers));
      if (!anchor) anchor = find_tab(layout, builtin_tab(PanelKind::navigator));
      if (anchor) set_focus(layout, anchor->surface, anchor->node);
      break;
    }
  }
  // Also the way out for the kinds above when their anchor is closed or the split is refused.
  if (!placed) push_to_focused_leaf(layout, tab);
}

float node_height(const DockTree& tree, std::size_t node) {
  const DockNode& content = tree.nodes[node];
  // Leaves and splits both carry a rect; a node that is not a leaf is taken to be a split.
  const DockRect rect = leaf_of(content) != nullptr ? leaf_of(content)->rect : split_of(content)->rect;
  return rect.max.y - rect.min.y;
}

// "maximize" and "restore" of a panel in the main window.
WindowCommandPlan maximize_in_main(const WindowCommandFacts& facts, PanelTab tab, std::string_view operation) {
  WindowCommandPlan plan;
  plan.interrupt_canvas = true;
  if (operation == "restore") {
    // Restoring with nothing held succeeds and leaves the live layout as it is. The panel itself
    // is not looked at, since the whole held layout comes back.
    if (facts.held != nullptr) {
      plan.live = *facts.held;
      plan.held_change = HeldLayoutChange::drop;
    }
    plan.layout_changed = true;
    return plan;
  }
  // Starts from the held layout when there is one, so maximizing a second panel while one is
  // maximized keeps the full layout aside and not the reduced one.
  DockLayout base = facts.held != nullptr ? *facts.held : facts.live;
  const auto found = find_tab(base, tab);
  if (!found) return failed(std::move(plan), open_the_group_first);
  // The whole leaf is copied, so tabs grouped with the panel stay beside it while maximized.
  DockLeaf kept = *leaf_at(base, found->surface, found->node);
  DockLayout maximized = base;
  DockTree& tree = main_tree(maximized);
  // The main tree shrinks to this one leaf, which makes index 0 the only valid node to focus. The
  // other surfaces stay as they are in the copy.
  tree.nodes.assign(1, std::move(kept));
  tree.focused_node = 0;
  maximized.focused_surface = 0;
  plan.live = std::move(maximized);
  plan.held = std::move(base);
  plan.held_change = HeldLayoutChange::replace;
  plan.layout_changed = true;
  return plan;
}

// "minimize", "maximize" and "restore" of a panel in a floating window: the
// window changes, the layout does not.
WindowCommandPlan window_state_order(const WindowCommandFacts& facts, PanelTab tab, std::string_view operation) {
  WindowCommandPlan plan;
  plan.interrupt_canvas = true;
  // Looks in the live layout and not the held one, because the surface index found here picks the
  // native window.
  const auto found = find_tab(facts.live, tab);
  if (!found) return failed(std::move(plan), open_the_window_first);
  if (!facts.native_windows.contains(found->surface)) return failed(std::move(plan), float_the_window_first);
  if (operation == "minimize") {
    plan.viewport_orders.push_back({found->surface, ViewportCommand::minimize});
  } else if (operation == "maximize") {
    plan.viewport_orders.push_back({found->surface, ViewportCommand::maximize});
  } else {
    // Both orders are sent because the plan does not look at which state the window is in.
    plan.viewport_orders.push_back({found->surface, ViewportCommand::unminimize});
    plan.viewport_orders.push_back({found->surface, ViewportCommand::unmaximize});
  }
  return plan;
}

}  // namespace

std::optional<PanelTab> first_main_tab(const DockLayout& layout) {
  const DockTree* tree = surface_tree(layout, 0);
  if (tree == nullptr) return std::nullopt;
  // Goes by the order of the nodes in the tree's storage, which need not be their order on screen,
  // and skips leaves without tabs.
  for (const DockNode& node : tree->nodes)
    if (const DockLeaf* leaf = leaf_of(node); leaf != nullptr && !leaf->tabs.empty()) return leaf->tabs.front();
  return std::nullopt;
}

std::optional<PanelTab> default_target_tab(const DockLayout& layout) {
  const PanelTab canvas = builtin_tab(PanelKind::canvas);
  if (find_tab(layout, canvas)) return canvas;
  return first_main_tab(layout);
}

std::optional<SplitSide> dock_side(std::string_view operation) {
  if (operation == "dock_left") return SplitSide::left;
  if (operation == "dock_right") return SplitSide::right;
  if (operation == "dock_top") return SplitSide::above;
  if (operation == "dock_bottom") return SplitSide::below;
  return std::nullopt;
}

float default_dock_fraction(PanelKind moved, bool vertical, float toolbox_height, float target_height) {
  if (moved == PanelKind::tools && vertical)
    return std::clamp(toolbox_height / std::max(1.0f, target_height), tools_stacked_min, tools_stacked_max);
  return moved == PanelKind::tools ? tools_side_share : panel_side_share;
}

WindowCommandPlan plan_window_command(const WindowCommandFacts& facts, const json::Value& command) {
  WindowCommandPlan plan;
  const std::string* panel = string_member(command, "panel");
  if (panel == nullptr) return failed(std::move(plan), missing_window_id);
  const std::optional<PanelTab> tab = registered_tab(facts.panels, *panel);
  if (!tab) return failed(std::move(plan), window_plugin_unavailable);
  const std::string* operation_text = string_member(command, "operation");
  if (operation_text == nullptr) return failed(std::move(plan), missing_window_operation);
  const std::string_view operation = *operation_text;

  if (operation == "maximize" || operation == "restore" || operation == "minimize") {
    // Only a panel docked in the main surface is maximized or restored by changing layouts.
    // Minimizing it goes on to window_state_order, which needs a native window for the surface.
    const auto found = find_tab(facts.live, *tab);
    if (found && found->surface == 0 && operation != "minimize") return maximize_in_main(facts, *tab, operation);
    return window_state_order(facts, *tab, operation);
  }

  // Focus and show act on the single panel even when the request names a scope.
  if (const std::string* scope = string_member(command, "scope");
      scope != nullptr && (*scope == "tabs" || *scope == "group") && operation != "focus" && operation != "show")
    return plan_group_operation(facts, command, *tab);

  std::optional<PanelTab> target;
  // A target that is absent or not a string counts as not named, and the default is used later; a
  // string that names no registered panel fails the command.
  if (const auto found = command.find("target"); found != command.end() && found->is_string()) {
    target = registered_tab(facts.panels, found->get_ref<const std::string&>());
    if (!target) return failed(std::move(plan), target_window_unavailable);
  }

  plan.interrupt_canvas = true;
  // Editing the held layout means the command applies to the full arrangement, not to the
  // maximized one on screen. The hold is dropped at the end for the same reason.
  DockLayout working = facts.held != nullptr ? *facts.held : facts.live;

  if (operation == "hide") {
    // Hiding a panel that has no tab is no error: the plan succeeds with the layout unchanged.
    if (const auto found = find_tab(working, *tab)) remove_tab(working, *found);
  } else if (operation == "show" || operation == "focus") {
    if (!find_tab(working, *tab)) insert_shown_tab(working, *tab);
  } else if (operation == "float") {
    // Taken out first so that the panel does not end up with two tabs; one that was closed simply
    // opens in the new window.
    if (const auto found = find_tab(working, *tab)) remove_tab(working, *found);
    const std::size_t surface = add_window_surface(working, {*tab});
    place_floated_window(std::get<WindowSurface>(working.surfaces[surface]).window, command, tab->kind,
                         facts.float_placement, std::nullopt);
  } else {
    const std::optional<SplitSide> side = dock_side(operation);
    if (operation != "tab" && !side) return failed(std::move(plan), unknown_window_operation);
    // The removal comes before the anchor is chosen. A canvas being moved is then not its own
    // default target, and a request that names the panel itself as target fails below.
    if (const auto found = find_tab(working, *tab)) remove_tab(working, *found);
    const std::optional<PanelTab> anchor = target ? target : default_target_tab(working);
    // No anchor means the main surface has no tab left, for example when its only panel is the one
    // being moved. Docking can still place it in the focused leaf, but "tab" needs a group to
    // join.
    if (!anchor) {
      if (operation == "tab") return failed(std::move(plan), open_target_before_grouping);
      push_to_focused_leaf(working, *tab);
    } else {
      const auto at = find_tab(working, *anchor);
      if (!at) return failed(std::move(plan), open_target_before_docking);
      DockTree& tree = *surface_tree(working, at->surface);
      if (operation == "tab") {
        set_focus(working, at->surface, at->node);
        DockLeaf& leaf = *leaf_of(tree.nodes[at->node]);
        // A missing index appends, and one past the end is cut to the end: with 2 tabs, index 9
        // becomes 2.
        const std::size_t position =
            static_cast<std::size_t>(std::min<std::uint64_t>(index_member(command, "index").value_or(leaf.tabs.size()),
                                                              leaf.tabs.size()));
        leaf.tabs.insert(leaf.tabs.begin() + static_cast<std::ptrdiff_t>(position), *tab);
        // Inserting at or before the active tab shifts that tab by one: with active 1 and an
        // insert at 0, it moves to 2. In a leaf that was empty there is nothing to shift.
        if (position <= leaf.active && leaf.tabs.size() > 1) ++leaf.active;
      } else {
        const bool vertical = *side == SplitSide::above || *side == SplitSide::below;
        const float share = number_member(command, "fraction")
                                .value_or(default_dock_fraction(tab->kind, vertical, facts.toolbox_height,
                                                                node_height(tree, at->node)));
        // The share is meant for the moved panel, but split_node takes that of the first half. A
        // share of 0.3 is passed as 0.3 for left or above, and as 0.7 for right or below.
        const bool moved_first = *side == SplitSide::left || *side == SplitSide::above;
        // Refused fractions (outside 0..1) leave the tab out; the check
        // below then keeps the old layout only when the result is broken.
        auto halves = split_node(tree, at->node, *side, moved_first ? share : 1.0f - share, {*tab});
        if (!halves.ok()) return failed(std::move(plan), window_layout_limit_reached);
      }
    }
  }

  if (operation != "hide") {
    // Looked up again because the edits above may have moved or created the tab. This also brings
    // an already open panel to the front for show and focus.
    if (const auto found = find_tab(working, *tab)) {
      leaf_at(working, found->surface, found->node)->active = found->tab;
      set_focus(working, found->surface, found->node);
      if (found->surface != 0 && facts.native_windows.contains(found->surface))
        plan.viewport_orders.push_back({found->surface, ViewportCommand::focus});
    }
  }

  // The last gate: the copy reaches the plan only after passing, so a broken result leaves the
  // live and held layouts alone.
  if (!validate_saved_dock_layout(working.surfaces)) return failed(std::move(plan), window_layout_limit_reached);
  plan.live = std::move(working);
  // The working copy came from the held layout and now replaces the live one, so keeping the hold
  // would let a later restore undo this command.
  plan.held_change = facts.held != nullptr ? HeldLayoutChange::drop : HeldLayoutChange::keep;
  plan.layout_changed = true;
  plan.canvas_moved = true;
  if (operation == "float" && true_member(command, "drag")) plan.dragged = *tab;
  return plan;
}

}  // namespace tavelu::desktop
