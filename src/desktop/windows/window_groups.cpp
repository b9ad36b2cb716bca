/*
 * Works out what moving a tab group would do to the window layout and returns the result as a
 * plan, leaving the caller's layouts untouched. The request is checked first, then the group is
 * cut out of a working copy, put back where the operation says, focused, and the finished layout
 * validated. A refusal at any point abandons the copy, so no step has to be undone.
 */
#include "desktop/windows/window_groups.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/windows/command_values.h"
#include "desktop/windows/float_placement.h"

namespace tavelu::desktop {

namespace {

// Between them the bounds leave either half of a split at least 5 percent of its length.
constexpr float least_share = 0.05f;
constexpr float most_share = 0.95f;

// The plan carries no layout, so the caller gets a reason and no half-edited result.
WindowCommandPlan refused(std::string_view message) {
  WindowCommandPlan plan;
  plan.failure = std::string(message);
  return plan;
}

// The group taken out of the layout: its nodes in relative heap order (its
// root first) and, for a whole window, that window's state.
struct GroupTree {
  std::vector<DockNode> nodes;
  std::optional<FloatingWindowState> window;
};

}  // namespace

WindowCommandPlan plan_group_operation(const WindowCommandFacts& facts, const json::Value& command, PanelTab anchor) {
  const std::string* operation_text = string_member(command, "operation");
  if (operation_text == nullptr) return refused(missing_group_operation);
  const std::string_view operation = *operation_text;

  DockLayout working = facts.held != nullptr ? *facts.held : facts.live;
  const auto at = find_tab(working, anchor);
  if (!at) return refused(open_group_before_moving);
  const std::size_t surface = at->surface;
  const std::string* scope = string_member(command, "scope");
  const bool whole_window = surface != 0 && (scope == nullptr || *scope != "tabs");

  // `home` refers into `working`, so the member tabs are copied out before the removal below
  // changes that tree.
  const DockTree& home = *surface_tree(working, surface);
  // In node order, the order they are appended in by "tab".
  const std::vector<PanelTab> members =
      whole_window ? surface_tabs(home) : leaf_of(home.nodes[at->node])->tabs;

  std::optional<PanelTab> target;
  if (const std::string* id = string_member(command, "target")) {
    target = registered_tab(facts.panels, *id);
    if (!target) return refused(target_window_unavailable);
    if (std::find(members.begin(), members.end(), *target) != members.end())
      return refused(choose_target_outside_group);
  }

  const std::optional<SplitSide> side = dock_side(operation);
  if (operation != "tab" && operation != "hide" && operation != "float" && !side)
    return refused(unsupported_group_operation);

  // Take the group out.
  GroupTree group;
  if (!whole_window) {
    group.nodes.push_back(*leaf_of(home.nodes[at->node]));
    remove_leaf(working, surface, at->node);
  } else if (operation == "float") {
    // The window keeps its slot and goes back into it.
    auto& window = std::get<WindowSurface>(working.surfaces[surface]);
    group.nodes = window.tree.nodes;
    group.window = window.window;
  } else {
    // Hiding, merging and docking give up the window itself, so its surface goes and its tree is
    // carried along.
    std::optional<WindowSurface> window = remove_window_surface(working, surface);
    group.nodes = std::move(window->tree.nodes);
    group.window = window->window;
  }

  if (operation == "float") {
    // A single strip has no window rectangle of its own to start from; a whole window passes on
    // the one it had.
    const std::optional<DockRect> previous = group.window ? group.window->screen_rect : std::nullopt;
    std::size_t slot = surface;
    FloatingWindowState state = group.window.value_or(FloatingWindowState{});
    if (!whole_window) slot = add_window_surface(working, {});
    place_floated_window(state, command, anchor.kind, facts.float_placement, previous);
    auto& window = std::get<WindowSurface>(working.surfaces[slot]);
    window.tree.nodes = std::move(group.nodes);
    // The old focus is dropped here and set from the anchor once the layout is complete.
    window.tree.focused_node.reset();
    window.window = std::move(state);
  } else if (operation != "hide") {
    // Looked up after the removal, so the default comes from what is left without the group.
    const std::optional<PanelTab> destination = target ? target : default_target_tab(working);
    if (!destination) {
      if (operation == "tab") return refused(open_target_before_grouping);
      // With no tab to dock against, the group becomes the whole main tree, and side and fraction
      // play no part.
      DockTree& main = main_tree(working);
      main.nodes = std::move(group.nodes);
      main.focused_node.reset();
    } else {
      const auto into = find_tab(working, *destination);
      if (!into) return refused(open_target_before_moving_group);
      DockTree& tree = *surface_tree(working, into->surface);
      if (operation == "tab") {
        DockLeaf& leaf = *leaf_of(tree.nodes[into->node]);
        // Tabs alone are merged, so splits inside a floating group are not kept. Each tab becomes
        // active in turn: three joining a strip of two end with index 4 active.
        for (const PanelTab& tab : members) {
          leaf.tabs.push_back(tab);
          leaf.active = leaf.tabs.size() - 1;
        }
      } else {
        const float share =
            std::clamp(number_member(command, "fraction").value_or(default_group_dock_share), least_share, most_share);
        const bool group_first = *side == SplitSide::left || *side == SplitSide::above;
        // The share passed on is that of the left or upper half: with a fraction of 0.3, a group
        // docked left passes 0.3 and one docked right 0.7. The anchor fills the new half until the
        // group's nodes are placed there.
        auto halves = split_node(tree, into->node, *side, group_first ? share : 1.0f - share, {anchor});
        if (!halves.ok()) return refused(window_layout_limit_reached);
        // The group keeps its own shape below the new half.
        place_subtree(tree.nodes, halves->new_node, std::move(group.nodes));
      }
    }
  }

  WindowCommandPlan plan;
  if (operation != "hide")
    if (const auto found = find_tab(working, anchor); found && leaf_at(working, found->surface, found->node))
      set_focus(working, found->surface, found->node);

  if (!validate_saved_dock_layout(working.surfaces)) return refused(window_layout_limit_reached);
  plan.interrupt_canvas = true;
  plan.live = std::move(working);
  // The copy began from the held layout if there was one, so its content is now in `live` and the
  // held one is dropped.
  plan.held_change = facts.held != nullptr ? HeldLayoutChange::drop : HeldLayoutChange::keep;
  plan.layout_changed = true;
  plan.canvas_moved = true;
  if (operation == "float" && true_member(command, "drag")) plan.dragged = anchor;
  return plan;
}

}  // namespace tavelu::desktop
