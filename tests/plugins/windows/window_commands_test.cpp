/*
 * Checks the window commands that add_window_commands() appends to a manifest, and that
 * window_command_title() splits a generated title into command and panel. The first test compares
 * the actions with a table in the order they are made; the last reads generated titles back and
 * then tries hand-written pairs of id and title, some of them to be refused. Order, ids and titles
 * in the tables must change together with the generator.
 */
#include "plugins/windows/window_commands.h"

#include <gtest/gtest.h>

namespace tavelu::plugins {
namespace {

using json::Value;

TEST(WindowCommands, EachPanelGainsItsNineteenCommandsAfterTheDeclaredActions) {
  Manifest manifest;
  manifest.actions.resize(1);
  manifest.actions[0].id = "own.action";
  manifest.panels = {PanelDefinition{"x", "X", std::nullopt, {}}, PanelDefinition{"layers", "Layers", "layers", {}}};
  add_window_commands(manifest);
  ASSERT_EQ(manifest.actions.size(), 1u + 2 * 19);
  EXPECT_EQ(manifest.actions[0].id, "own.action");

  // The command and the id suffix differ for a group: dock_left_group still sends dock_left, and
  // the scope argument tells the two apart.
  struct Expected {
    const char* command;
    const char* id_suffix;
    const char* title;
    bool group;
  };
  const Expected expected[] = {
      {"show", "show", "Show Window", false},
      {"hide", "hide", "Hide Window", false},
      {"focus", "focus", "Focus Window", false},
      {"float", "float", "Float Window", false},
      {"dock_left", "dock_left", "Dock Left", false},
      {"dock_right", "dock_right", "Dock Right", false},
      {"dock_top", "dock_top", "Dock Top", false},
      {"dock_bottom", "dock_bottom", "Dock Bottom", false},
      {"tab", "tab", "Group as Tabs", false},
      {"minimize", "minimize", "Minimize Window", false},
      {"maximize", "maximize", "Maximize Window", false},
      {"restore", "restore", "Restore Window", false},
      {"float", "float_group", "Float Panel Group", true},
      {"hide", "hide_group", "Hide Panel Group", true},
      {"dock_left", "dock_left_group", "Dock Group Left", true},
      {"dock_right", "dock_right_group", "Dock Group Right", true},
      {"dock_top", "dock_top_group", "Dock Group Top", true},
      {"dock_bottom", "dock_bottom_group", "Dock Group Bottom", true},
      {"tab", "tab_group", "Merge Panel Group as Tabs", true},
  };
  const Value plain_schema = Value::parse(R"({"type":"object","additionalProperties":false})");
  const Value tab_schema = Value::parse(
      R"({"type":"object","required":["target"],"properties":{"target":{"type":"string"}},"additionalProperties":false})");
  for (std::size_t panel = 0; panel < 2; ++panel) {
    const PanelDefinition& definition = manifest.panels[panel];
    for (std::size_t i = 0; i < 19; ++i) {
      // The one declared action comes first, then 19 for each panel in turn. The last one for the
      // second panel sits at 1 + 19 + 18 = 38, the final index of 39.
      const ActionDefinition& action = manifest.actions[1 + panel * 19 + i];
      const Expected& e = expected[i];
      const bool tab = std::string_view(e.command) == "tab";
      EXPECT_EQ(action.id, "window." + definition.id + "." + e.id_suffix);
      EXPECT_EQ(action.title, std::string(e.title) + ": " + definition.title);
      Value args = {{"panel", definition.id}, {"operation", e.command}};
      // The target is not known when the command is made, so this refers to the target argument,
      // which tab_schema requires of the caller.
      if (tab) args["target"] = Value::parse(R"({"$arg":"target"})");
      if (e.group) args["scope"] = "group";
      ASSERT_EQ(action.steps.size(), 1u) << action.id;
      EXPECT_EQ(action.steps[0], (Action{"window.command", args, std::nullopt})) << action.id;
      EXPECT_EQ(action.input_schema, tab ? tab_schema : plain_schema) << action.id;
      // Only the steps are set, which makes each command a macro of one step.
      EXPECT_FALSE(action.operation || action.native || action.output_schema || action.pixel_access) << action.id;
      EXPECT_FALSE(action.read_only || action.document_atomic || action.requires_idle) << action.id;
    }
  }
}

TEST(WindowCommands, APluginWithoutPanelsGainsNothing) {
  Manifest manifest;
  add_window_commands(manifest);
  EXPECT_TRUE(manifest.actions.empty());
}

// Every generated title reads back as its two parts; titles and ids that
// add_window_commands would not make read as nothing.
TEST(WindowCommands, AGeneratedTitleReadsBackAsItsTwoParts) {
  Manifest manifest;
  // The id has a dot and the title a colon of its own, so splitting the title at its last colon
  // would go wrong: Show Window: Native Plugin: Extra must give Show Window and Native Plugin:
  // Extra.
  manifest.panels = {PanelDefinition{"a.b", "Native Plugin: Extra", std::nullopt, {}}};
  add_window_commands(manifest);
  for (const ActionDefinition& action : manifest.actions) {
    const auto parts = window_command_title(action.id, action.title);
    ASSERT_TRUE(parts) << action.id;
    EXPECT_EQ(std::string(parts->command) + ": " + std::string(parts->panel), action.title);
    EXPECT_EQ(parts->panel, "Native Plugin: Extra");
  }
  struct Case {
    const char* id;
    const char* title;
    const char* command;  // null: not a window command
  };
  // Id and title must name the same command: dock_left does not go with Dock Group Left. restore
  // has no group form, and undo is no window command. An empty or absent panel id, another prefix,
  // an empty panel title and a separator other than a colon and a space are refused too.
  const Case cases[] = {
      {"window.x.dock_left_group", "Dock Group Left: X", "Dock Group Left"},
      {"window.x.restore", "Restore Window: X", "Restore Window"},
      {"window.x.dock_left", "Dock Group Left: X", nullptr},
      {"window.x.restore_group", "Restore Window: X", nullptr},
      {"window.x.undo", "Undo: X", nullptr},
      {"window..show", "Show Window: X", nullptr},
      {"window.show", "Show Window: X", nullptr},
      {"layers.show", "Show Window: X", nullptr},
      {"window.x.show", "Show Window: ", nullptr},
      {"window.x.show", "Show Window", nullptr},
      {"window.x.show", "Show Window - X", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.title);
    const auto parts = window_command_title(c.id, c.title);
    // Ends the test on a mismatch, so the comparison below is reached only with a command that is
    // not null.
    ASSERT_EQ(parts.has_value(), c.command != nullptr);
    if (parts) {
      EXPECT_EQ(parts->command, c.command);
      EXPECT_EQ(parts->panel, "X");
    }
  }
}

}  // namespace
}  // namespace tavelu::plugins
